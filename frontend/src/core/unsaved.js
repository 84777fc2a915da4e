// What closing the window would lose: the rows of each list not generated since they last
// changed, and an open editor. A list counts as generated when its generate command answered
// success for exactly its present contents.
import { COMMANDS, functionName, generate as untracked } from "../bridge.js";
import { AppState } from "./state.js";
import { PAGE_TABLE } from "../page-table/table.js";

// Each list: the AppState fields it is generated from, the command that writes it, its noun.
export const UNSAVED_LISTS = PAGE_TABLE.filter((page) => page.generate).map(({ fields, generate, noun }) => ({
  fields: [fields.rows, fields.descriptions].filter(Boolean),
  command: generate,
  noun,
}));

// Parsed sprites and file contents do not change without a field that names them changing too.
const SKIPPED = new Set(["spr", "act", "spr_data", "act_data", "data"]);

// The list's contents as text, for telling whether it changed since it was generated.
export function listSignature(state, list) {
  return JSON.stringify(
    list.fields.map((name) => state[name]),
    (key, value) => {
      if (SKIPPED.has(key)) return undefined;
      if (value instanceof Map) return [...value];
      if (value instanceof Set) return [...value];
      return value;
    },
  );
}

function listLength(state, list) {
  const rows = state[list.fields[0]];
  return Array.isArray(rows) ? rows.length : 0;
}

const generated = new Map(); // command -> signature of the contents it last wrote

// Wraps a command call: a generate command that succeeds marks its list generated as it was sent.
export function trackGenerated(name, call, state = AppState) {
  const list = UNSAVED_LISTS.find((l) => l.command === name);
  if (!list) return call();
  const sent = listSignature(state, list);
  return call().then((value) => {
    generated.set(name, sent);
    return value;
  });
}

// The generate client the pages call: each command of the family, its run tracked.
export const generate = Object.freeze(
  Object.fromEntries(
    COMMANDS.filter((command) => command.family === "generate").map(({ name }) => {
      const fn = functionName("generate", name);
      return [fn, (args) => trackGenerated(name, () => untracked[fn](args))];
    }),
  ),
);

// The generate function of a page, whose entry in the page table names its command.
export const generateFunction = (page) => generate[functionName("generate", page.generate)];

// { lists: [{ noun, count }], editorOpen } of the work closing would lose.
export function unsavedWork(state = AppState, doc = globalThis.document) {
  const lists = [];
  for (const list of UNSAVED_LISTS) {
    const count = listLength(state, list);
    if (count === 0 || generated.get(list.command) === listSignature(state, list)) continue;
    lists.push({ noun: list.noun[count === 1 ? 0 : 1], count });
  }
  const editorOpen = Boolean(doc?.querySelector("[data-floating-modal]"));
  return { lists, editorOpen };
}

function joined(parts) {
  return parts.length < 2
    ? parts.join("")
    : parts.slice(0, -1).join(", ") + " and " + parts[parts.length - 1];
}

// The question, or null when nothing would be lost.
export function closeQuestion({ lists, editorOpen }) {
  const named = joined(lists.map((l) => `${l.count} ${l.noun}`));
  if (named && editorOpen)
    return `You have ${named} that are not generated, and an editor open. Close anyway?`;
  if (named)
    return `You have ${named} that ${lists.length === 1 && lists[0].count === 1 ? "is" : "are"} not generated. Close anyway?`;
  if (editorOpen) return "You have an editor open. Close anyway?";
  return null;
}
