// Named dialogs and services that one module provides and another uses (Settings opens the Mob
// Defaults dialog of the monster page and the combo loader of the item pages; the frame opens
// the GRF content browser, loads the bonus templates through the preview translator and stops
// the sprite thumbnails before each binding pass). A provider registers when its module loads;
// asking for a name nobody registered says so instead of failing silently.

const providers = new Map();

export function registerProvider(name, fn) {
  providers.set(name, fn);
}

export function hasProvider(name) {
  return providers.has(name);
}

// Resolves with what the provider returns; rejects with a text when no provider is there.
export async function callProvider(name, ...args) {
  const fn = providers.get(name);
  if (!fn) throw `The dialog "${name}" is not available`;
  return fn(...args);
}

// The names the dialogs use.
export const registerDialog = registerProvider;
export const hasDialog = hasProvider;
export const openDialog = callProvider;
