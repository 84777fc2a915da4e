// The one guard for actions that write or open a dialog or a browser: a second press while the
// first is still at work is ignored (a double click must not merge a list twice, save an archive
// twice or stack two browsers). Keyed by action name, since a re-render replaces the button that
// started the call.

const running = new Set();
const watchers = new Set();

function changed() {
  for (const watch of watchers) watch();
}

// Runs `fn` unless the action is already running; resolves with its result, or undefined
// when the press was ignored.
export async function once(action, fn) {
  if (running.has(action)) return undefined;
  running.add(action);
  changed();
  try {
    return await fn();
  } finally {
    running.delete(action);
    changed();
  }
}

// The press handler of an action: `fn` runs through `once`.
export const guarded =
  (action, fn) =>
  (...args) =>
    once(action, () => fn(...args));

export function isPending(action) {
  return running.has(action);
}

// `watch()` runs whenever an action starts or ends (a view that disables its buttons while its
// action runs); returns the function that stops it.
export function watchPending(watch) {
  watchers.add(watch);
  return () => watchers.delete(watch);
}
