// Weapon row rules that need no page: the status column, the reset defaults, the jobs choice.
import { displayNameFromSprite } from "../../core/rows.js";
import { weaponJobs } from "../../item-editor/weapon-tables.js";

export function weaponStatus(sprite, { jobsVisited, optionsVisited, resetRows }) {
  if (resetRows.has(sprite)) return { text: "Value Reset", className: "status-reset" };
  const jobs = jobsVisited.has(sprite);
  const options = optionsVisited.has(sprite);
  if (jobs && options) return { text: "Complete", className: "status-complete" };
  if (jobs || options) return { text: "In-Progress", className: "" };
  return { text: "—", className: "" };
}

// In place: the editor and the dialogs hold the row object itself.
export function resetWeaponRow(row) {
  Object.assign(row, {
    display_name: displayNameFromSprite(row.sprite_name),
    weapon_name_table: "",
    weapon_type: "WEAPONTYPE_SWORD",
    weapon_subtype: "1hSword",
    weapon_location: "Right_Hand",
    weapon_level: "1",
    slot: "0",
    attack: "0",
    range: "1",
    weight: "0",
    refineable: "0",
    costume_weapon: false,
    jobs: "",
  });
  return row;
}

// The jobs ticked when the dialog opens.
export function initialJobs(jobs) {
  const text = String(jobs ?? "").trim();
  if (text === "" || text === "All") return new Set(["All"]);
  return new Set(
    text
      .split(",")
      .map((job) => job.trim())
      .filter((job) => job !== "" && weaponJobs.includes(job)),
  );
}

// The jobs text of the ticked boxes (list order); nothing ticked means everyone.
export function jobsText(ticked) {
  if (ticked.includes("All") || ticked.length === 0) return "All";
  return weaponJobs.filter((job) => ticked.includes(job)).join(",");
}

// Empty dialog values fall back to the defaults.
export function optionsFromDialog(values) {
  const or = (text, fallback) => (String(text ?? "").trim() === "" ? fallback : String(text).trim());
  return {
    weapon_type: or(values.type, "WEAPONTYPE_SWORD"),
    weapon_subtype: or(values.subtype, "1hSword"),
    weapon_location: or(values.location, "Right_Hand"),
    weapon_level: or(values.level, "1"),
    refineable: or(values.refine, "0"),
    costume_weapon: Boolean(values.costume),
    slot: String(values.slot ?? "").trim(),
    attack: String(values.attack ?? "").trim(),
    range: String(values.range ?? "").trim(),
    weight: String(values.weight ?? "").trim(),
  };
}
