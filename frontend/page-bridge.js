// The script every page of the program gets before its own: window.tovik, the page side of the
// shell's message handler. The shell wraps this file and calls installBridge with this run's token
// (a message without it is refused), the web hosts the pages address, and whether tests drive it.

// The shell's message handler the page posts to (kMessageHandler in src/platform/gtk/shell.cpp).
const MESSAGE_HANDLER = "tovik";

const plainText = (error) => (error && typeof error.message === "string" ? error.message : String(error));

// A refusal the page tells apart by its code; it reads, and prints, as its text.
const codedRefusal = ({ code, text }) => Object.freeze({ code, text, toString: () => text });

// Every reply is [ok, value]; a refusal is the command's error text, a plain string, or
// { code, text } for one the page tells apart.
function replyValue(reply) {
  const [ok, value] = JSON.parse(reply);
  if (ok) return value;
  throw typeof value === "string" ? value : codedRefusal(value);
}

// Posts one message and resolves with its reply's value. A call's arguments follow its header
// after a line break, so the shell reads the short header on the window's thread and leaves the
// arguments, which may be megabytes, to the command's thread.
function poster(handler) {
  return (message, args) =>
    handler
      .postMessage(JSON.stringify(message) + (args === undefined ? "" : "\n" + JSON.stringify(args)))
      .then(replyValue, (error) => {
        throw plainText(error);
      });
}

// Resolves with the decoded result; rejects with the command's refusal.
function commandInvoker(post, token) {
  return (name, args) => {
    const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    try {
      return post(
        { token, kind: "call", name: String(name), bytes },
        bytes || args === undefined ? {} : args,
      );
    } catch (error) {
      return Promise.reject(plainText(error));
    }
  };
}

// The back end's events: listen(event, callback) subscribes, deliver(event, payload) is the shell's.
function eventListeners() {
  const listeners = new Map();
  let nextId = 1;
  const listen = (event, callback) => {
    const id = nextId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, callback);
    return Promise.resolve(() => {
      listeners.get(event)?.delete(id);
    });
  };
  const deliver = (event, payload) => {
    for (const callback of [...(listeners.get(event)?.values() ?? [])]) {
      try {
        callback({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };
  return { listen, deliver };
}

// A value another window shared: stored in this page's session storage, and announced.
function takeShared(key, value) {
  try {
    window.sessionStorage.setItem(key, value);
  } catch (_) {
    // Storage refused (full or disabled): the page is still told, and reads nothing.
  }
  window.dispatchEvent(new CustomEvent("tovik-session-shared", { detail: { key } }));
}

// Operations on the calling page's own window (the permission set's window commands).
function windowControls(post, token) {
  const windowOp = (op, args = {}) => post({ token, kind: "window", op, args });
  return Object.freeze({
    close: () => windowOp("close"),
    hide: () => windowOp("hide"),
    show: () => windowOp("show"),
    setFocus: () => windowOp("set_focus"),
    setFullscreen: (fullscreen) => windowOp("set_fullscreen", { fullscreen: Boolean(fullscreen) }),
    setSize: (width, height) => windowOp("set_size", { width: Number(width), height: Number(height) }),
    maximize: () => windowOp("maximize"),
    unmaximize: () => windowOp("unmaximize"),
  });
}

// Test hooks, present only when the program was started for automation.
function automationHooks(post, token) {
  const automationOp = (op, args = {}) => post({ token, kind: "automation", op, args });
  return Object.freeze({
    queuePicks: (paths) => automationOp("queue_picks", { paths: (paths ?? []).map(String) }),
    clearPicks: () => automationOp("clear_picks"),
    pendingPicks: () => automationOp("pending_picks"),
    pressCloseButton: () => automationOp("press_close_button"),
  });
}

// biome-ignore lint/correctness/noUnusedVariables: called by the shell's wrapper around this file
function installBridge(token, hostsConfig, automationOn) {
  const post = poster(window.webkit.messageHandlers[MESSAGE_HANDLER]);
  const { listen, deliver } = eventListeners();
  Object.defineProperty(window, "__tovikDeliver", { value: deliver });
  Object.defineProperty(window, "__tovikTakeShared", { value: takeShared });
  Object.defineProperty(window, "tovik", {
    value: Object.freeze({
      invokeCommand: commandInvoker(post, token),
      listen,
      shareSession: (key, value) => post({ token, kind: "share", key: String(key), value: String(value) }),
      toAssetUrl: (path) => "asset://localhost/" + encodeURIComponent(path),
      currentWindow: windowControls(post, token),
      hosts: Object.freeze(hostsConfig),
      automation: automationOn ? automationHooks(post, token) : undefined,
    }),
  });
}
