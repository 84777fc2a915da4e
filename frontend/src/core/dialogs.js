// Named dialogs that one module provides and another opens (Settings opens the Mob Defaults
// dialog of the monster page and the combo loader of the item pages). A dialog registers when its
// module loads; opening a name nobody registered says so instead of failing silently.

const dialogs = new Map();

export function registerDialog(name, fn) {
  dialogs.set(name, fn);
}

// Resolves with what the dialog returns; rejects with a text when no module registered it.
export async function openDialog(name, ...args) {
  const fn = dialogs.get(name);
  if (!fn) throw `The dialog "${name}" is not available`;
  return fn(...args);
}
