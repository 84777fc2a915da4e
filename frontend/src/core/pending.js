// Writing commands run once at a time per action: a second click while the first call is
// pending is ignored (a double click must not merge a list twice). Keyed by action name, since
// a re-render replaces the button that started the call.

const running = new Set();

// Runs `fn` unless the action is already running; resolves with its result, or undefined
// when the click was ignored.
export async function once(action, fn) {
  if (running.has(action)) return undefined;
  running.add(action);
  try {
    return await fn();
  } finally {
    running.delete(action);
  }
}

export function isPending(action) {
  return running.has(action);
}
