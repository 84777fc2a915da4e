// The user's monster defaults: the field texts every new monster row starts with, kept in
// local storage. A missing or unreadable entry gives the built-in ("Poring") values.
import { builtinMobDefaults } from "./fields.js";

export const MOB_DEFAULTS_KEY = "wendral-mob-defaults";

function localStore() {
  try {
    return globalThis.localStorage ?? null;
  } catch (_) {
    return null;
  }
}

// A new object: the stored members laid over the built-in texts.
export function readMobDefaults(storage = localStore()) {
  const defaults = { ...builtinMobDefaults };
  try {
    const stored = JSON.parse(storage?.getItem(MOB_DEFAULTS_KEY) ?? "null");
    if (stored && typeof stored === "object" && !Array.isArray(stored)) {
      for (const key of Object.keys(defaults)) {
        const value = stored[key];
        if (typeof value === "string" || typeof value === "number") defaults[key] = String(value);
      }
    }
  } catch (_) {
    // unreadable storage or text that is not JSON: the built-in values
  }
  return defaults;
}

// Only the Mob Defaults dialog's Save writes; a failing write keeps the earlier defaults.
export function writeMobDefaults(values, storage = localStore()) {
  try {
    storage?.setItem(MOB_DEFAULTS_KEY, JSON.stringify(values));
  } catch (_) {
    // nothing to tell the user: the earlier defaults stay in force
  }
}
