// The parameters of generate_npc from the page rows.
import { idStartError } from "../../sprite-list/id-ranges.js";

// Stock rAthena accepts custom NPC sprites only inside these ids; servers with raised limits take
// others.
export const NPC_ID_RANGES = [[10001, 19999]];

export function buildNpcParams({ npcRows, npcIdStart, npcAppend }) {
  const startError = idStartError("NPC ID Start", npcIdStart, npcRows.length);
  if (startError) return { error: startError };
  // An empty sprite would write the bare constant "JT_" into every NPC file.
  const blank = npcRows.findIndex((row) => String(row.sprite_name ?? "").trim() === "");
  if (blank >= 0) return { error: `NPC ${blank + 1}: the sprite name is empty.` };
  const npcs = npcRows.map((row, position) => ({
    sprite_name: row.sprite_name ?? "",
    npc_name: row.npc_name ? row.npc_name : (row.sprite_name ?? ""),
    npc_id: npcIdStart + position,
  }));
  return { params: { npc_id_start: npcIdStart, npcs, append: npcAppend } };
}
