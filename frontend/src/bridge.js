// The page side of the shell's script interface: command calls, back-end events, asset URLs.
import { trackGenerated } from "./core/unsaved.js";

function shell() {
  const bridge = typeof window !== "undefined" ? window.tovik : undefined;
  if (!bridge) throw "The desktop shell's script bridge is not available";
  return bridge;
}

// Resolves with the command's decoded JSON result; rejects with its error text (a string).
export function invokeCommand(name, args = {}) {
  try {
    const bridge = shell();
    return trackGenerated(name, () => bridge.invokeCommand(name, args));
  } catch (error) {
    return Promise.reject(typeof error === "string" ? error : String(error));
  }
}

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
