// "Load from GRF" of the monster and NPC pages, until the GRF sprite browser is part of the
// program.
import { setStatus } from "../../core/status.js";

export function loadFromGrf() {
  setStatus("Load from GRF is not available in this build.", true);
}
