#include "platform/gtk/bridge_script.hpp"

#include <utility>

namespace tovik::gtk {

namespace {

const char* const kScript = R"JS((() => {
  const token = "@TOKEN@";
  const hosts = Object.freeze(@HOSTS@);
  const handler = window.webkit.messageHandlers.tovik;
  const post = (message) => handler.postMessage(JSON.stringify(message));
  const unwrap = (reply) => {
    const [ok, value] = JSON.parse(reply);
    if (ok) return value;
    throw value;
  };
  const plainText = (error) => (error && typeof error.message === "string" ? error.message : String(error));

  // Resolves with the decoded result; rejects with the command's error text as a plain string.
  const invokeCommand = (name, args) => {
    const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    let text;
    try {
      text = { token, kind: "call", name: String(name), args: bytes || args === undefined ? {} : args, bytes };
      return post(text).then(unwrap, (error) => { throw plainText(error); });
    } catch (error) {
      return Promise.reject(plainText(error));
    }
  };

  const listeners = new Map();
  let nextId = 1;
  const listen = (event, callback) => {
    const id = nextId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, callback);
    return Promise.resolve(() => { listeners.get(event)?.delete(id); });
  };
  const deliver = (event, payload) => {
    for (const callback of [...(listeners.get(event)?.values() ?? [])]) {
      try { callback({ event, payload }); } catch (error) { console.error(error); }
    }
  };
  const takeShared = (key, value) => {
    try { window.sessionStorage.setItem(key, value); } catch (_) {}
    window.dispatchEvent(new CustomEvent("tovik-session-shared", { detail: { key } }));
  };
  const shareSession = (key, value) =>
    post({ token, kind: "share", key: String(key), value: String(value) }).then(unwrap, (e) => { throw plainText(e); });
  const toAssetUrl = (path) => "asset://localhost/" + encodeURIComponent(path);
  // Operations on the calling page's own window (the permission set's window commands).
  const windowOp = (op, args = {}) =>
    post({ token, kind: "window", op, args }).then(unwrap, (e) => { throw plainText(e); });
  const currentWindow = Object.freeze({
    close: () => windowOp("close"),
    hide: () => windowOp("hide"),
    show: () => windowOp("show"),
    setFocus: () => windowOp("set_focus"),
    setFullscreen: (fullscreen) => windowOp("set_fullscreen", { fullscreen: Boolean(fullscreen) }),
    setSize: (width, height) => windowOp("set_size", { width: Number(width), height: Number(height) }),
    maximize: () => windowOp("maximize"),
    unmaximize: () => windowOp("unmaximize"),
  });

  const automationOp = (op, args = {}) =>
    post({ token, kind: "automation", op, args }).then(unwrap, (e) => { throw plainText(e); });
  // Test hooks, present only when the program was started for automation.
  const automation = @AUTOMATION@
    ? Object.freeze({
        queuePicks: (paths) => automationOp("queue_picks", { paths: (paths ?? []).map(String) }),
        clearPicks: () => automationOp("clear_picks"),
        pendingPicks: () => automationOp("pending_picks"),
        pressCloseButton: () => automationOp("press_close_button"),
      })
    : undefined;

  Object.defineProperty(window, "__tovikDeliver", { value: deliver });
  Object.defineProperty(window, "__tovikTakeShared", { value: takeShared });
  Object.defineProperty(window, "tovik", {
    value: Object.freeze({ invokeCommand, listen, shareSession, toAssetUrl, currentWindow, hosts, automation }),
  });
})();
)JS";

}  // namespace

std::string bridge_script(const std::string& token, const std::string& hosts_json, bool automation) {
    std::string out = kScript;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@TOKEN@", token},
                                      {"@HOSTS@", hosts_json},
                                      {"@AUTOMATION@", automation ? "true" : "false"}})
        out.replace(out.find(mark), mark.size(), value);
    return out;
}

}  // namespace tovik::gtk
