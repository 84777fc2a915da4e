// Named dialogs that one module provides and another opens (Settings opens the Mob Defaults
// dialog of the monster page, the combo loader of the item pages). A provider registers when
// its module loads; opening a name nobody registered says so instead of failing silently.

const providers = new Map();

export function registerDialog(name, open) {
  providers.set(name, open);
}

export function hasDialog(name) {
  return providers.has(name);
}

// Resolves with what the provider returns; rejects with a text when no provider is there.
export async function openDialog(name, ...args) {
  const open = providers.get(name);
  if (!open) throw `The dialog "${name}" is not available`;
  return open(...args);
}
