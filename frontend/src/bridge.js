// The page side of the shell's script interface: one function per back-end command, in one object
// per command family, back-end events, asset URLs. The commands, their families and their argument
// keys come from the back end's command table, which the build lists (tovik-command-list), as it
// lists the refusal codes.
import commandListText from "tovik-generated/commands.tsv";
import refusalCodesText from "tovik-generated/refusal_codes.tsv";
import { tsvRows } from "./core/tsv.js";

// Every command of the back end: { family, name, keys } in the table's order.
export const COMMANDS = Object.freeze(
  tsvRows(commandListText).map(([family, name, keys]) =>
    Object.freeze({ family, name, keys: Object.freeze(keys ? keys.split(",") : []) }),
  ),
);

// The codes of the refusals a page tells apart (a refusal's `code`), each named by the code in
// capitals (REFUSAL_CODES.MODIFIED_EXTERNALLY).
export const REFUSAL_CODES = Object.freeze(
  Object.fromEntries(tsvRows(refusalCodesText).map(([code]) => [code.toUpperCase(), code])),
);

// A command's function name: its name less its family's prefix, in camel case
// (grf_save_changes is grf.saveChanges, grf_list_all_sprites is sprite.grfListAllSprites).
export function functionName(family, name) {
  const bare = name.startsWith(`${family}_`) ? name.slice(family.length + 1) : name;
  return bare.replace(/_([a-z0-9])/g, (_, letter) => letter.toUpperCase());
}

function shellBridge() {
  const bridge = typeof window !== "undefined" ? window.tovik : undefined;
  if (!bridge) throw "The desktop shell's script bridge is not available";
  return bridge;
}

// Resolves with the command's decoded JSON result; rejects with its refusal (the error text, or
// { code, text } for one the page tells apart).
function send(name, args) {
  try {
    return shellBridge().invokeCommand(name, args);
  } catch (error) {
    return Promise.reject(typeof error === "string" ? error : String(error));
  }
}

// Only the keys the command declares are sent.
function declaredArgs(keys, args) {
  const sent = {};
  for (const key of keys) if (args && Object.hasOwn(args, key)) sent[key] = args[key];
  return sent;
}

function familyClient(family) {
  const client = {};
  for (const { name, keys } of COMMANDS.filter((command) => command.family === family))
    client[functionName(family, name)] = (args) => send(name, declaredArgs(keys, args));
  return Object.freeze(client);
}

export const shell = familyClient("shell");
export const update = familyClient("update");
export const importer = familyClient("import");
export const lookup = familyClient("lookup");
// The pages generate through core/unsaved.js, which marks a list generated when its run succeeds.
export const generate = familyClient("generate");
export const grf = familyClient("grf");
export const sprite = familyClient("sprite");

// The family objects by the back end's family names.
export const FAMILIES = Object.freeze({ shell, update, import: importer, lookup, generate, grf, sprite });

// Subscribes to a back-end event; resolves with a function that ends the subscription.
export function listen(event, callback) {
  try {
    return shellBridge().listen(event, callback);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function toAssetUrl(path) {
  return "asset://localhost/" + encodeURIComponent(path);
}

// The calling page's own window (full screen, size, close).
export function currentWindow() {
  return shellBridge().currentWindow;
}
