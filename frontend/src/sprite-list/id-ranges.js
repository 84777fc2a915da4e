// The id checks of the monster and NPC lists before anything is sent: the id start the back end
// can take, and the ids stock servers drop (`kind` "mob" or "npc", the pages' prefix).
import { idSpans } from "../core/id-clash.js";
import { UINT32_MAX } from "./numbers.js";

function inRanges(id, ranges) {
  return ranges.some(([low, high]) => id >= low && id <= high);
}

export function rangesText(ranges) {
  return ranges.map(([low, high]) => `${low}-${high}`).join(" and ");
}

// The ids of a list that lie outside the ranges, as "first-last" spans for the question.
export function idsOutside(start, count, ranges) {
  const outside = [];
  for (let i = 0; i < count; i++) if (!inRanges(start + i, ranges)) outside.push(start + i);
  return outside;
}

export function idRangeQuestion(kind, outside, ranges) {
  const subject = kind === "mob" ? "Monster" : "NPC";
  const rule =
    kind === "mob"
      ? `stock rAthena only loads monster ids ${rangesText(ranges)} and drops the others as "Invalid monster ID"`
      : `stock rAthena only accepts custom NPC sprite ids ${rangesText(ranges)}`;
  const ids = outside.length === 1 ? `id ${outside[0]} lies` : `ids ${idSpans(outside)} lie`;
  return `${subject} ${ids} outside the range: ${rule}. Generate anyway? (Servers with raised limits can take them.)`;
}

// The id start must be sendable as an unsigned 32-bit number, and so must the last id.
export function idStartError(label, start, count) {
  if (start < 0 || start + Math.max(count - 1, 0) > UINT32_MAX)
    return `${label} ${start} must give ids from 0 to ${UINT32_MAX}.`;
  return null;
}
