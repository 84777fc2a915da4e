// The page side of the shell's script interface: one client function per back-end command
// family, back-end events, asset URLs. Each family names its commands as the back end's tables do
// (tests/frontend/core/bridge-commands.test.mjs checks both), so a misspelt name is refused here.
import { trackGenerated } from "./core/unsaved.js";

export const COMMAND_FAMILIES = Object.freeze({
  shell: [
    "splash_ready",
    "close_splashscreen",
    "write_clipboard",
    "api_key_read",
    "api_key_store",
    "api_key_delete",
  ],
  update: ["check_for_update", "install_update"],
  import: [
    "import_items",
    "import_weapons",
    "import_garments",
    "import_etc",
    "pick_folder",
    "load_item_db",
    "load_item_combos",
    "load_bonus_templates",
    "get_bonus_templates_path",
    "open_bonus_templates_file",
  ],
  lookup: ["fetch_npc_sprite", "fetch_divine_pride_item", "fetch_divine_pride_item_icon"],
  generate: [
    "generate_all",
    "generate_etc",
    "read_last_ids",
    "clear_generated_files",
    "generate_package",
    "generate_weapons",
    "generate_mob",
    "generate_npc",
    "generate_garments",
    "generate_shop_npc",
  ],
  grf: [
    "pick_grf_file",
    "grf_list_all_files",
    "grf_get_mtime",
    "grf_read_file",
    "grf_extract_files",
    "grf_save_changes",
  ],
  sprite: [
    "grf_list_all_sprites",
    "grf_list_npc_sprites",
    "grf_list_mob_sprites",
    "grf_extract_sprite",
    "grf_extract_all_sprites",
    "pick_spr_file",
    "pick_and_read_spr",
    "pick_and_read_act",
    "pick_and_read_spr_act",
    "pick_and_read_spr_act_bulk",
  ],
});

export const unknownCommandText = (family, name) => `"${name}" is not a command of the ${family} family`;

function shell() {
  const bridge = typeof window !== "undefined" ? window.tovik : undefined;
  if (!bridge) throw "The desktop shell's script bridge is not available";
  return bridge;
}

// Resolves with the command's decoded JSON result; rejects with its error text (a string).
function invokeCommand(name, args = {}) {
  try {
    const bridge = shell();
    return trackGenerated(name, () => bridge.invokeCommand(name, args));
  } catch (error) {
    return Promise.reject(typeof error === "string" ? error : String(error));
  }
}

function family(familyName) {
  const names = new Set(COMMAND_FAMILIES[familyName]);
  return (name, args) =>
    names.has(name) ? invokeCommand(name, args) : Promise.reject(unknownCommandText(familyName, name));
}

export const shellCommand = family("shell");
export const updateCommand = family("update");
export const importCommand = family("import");
export const lookupCommand = family("lookup");
export const generateCommand = family("generate");
export const grfCommand = family("grf");
export const spriteCommand = family("sprite");

// Subscribes to a back-end event; resolves with a function that ends the subscription.
export function listen(event, callback) {
  try {
    return shell().listen(event, callback);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function toAssetUrl(path) {
  return "asset://localhost/" + encodeURIComponent(path);
}

// The calling page's own window (full screen, size, close).
export function currentWindow() {
  return shell().currentWindow;
}
