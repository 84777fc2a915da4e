// Closing the window asks first when work would be lost (core/unsaved.js), whether the user
// pressed Exit Application or the window's close button: the shell asks the page through
// window.__tovikAskClose and closes at once when the page does not answer in time.
import { currentWindow, listen } from "../bridge.js";
import { html } from "lit-html";
import { setStatus } from "./status.js";
import { closeQuestion, unsavedWork } from "./unsaved.js";
import { openModal } from "./modal.js";

let asking = null;

function ask(question) {
  if (asking) return asking;
  const { result } = openModal({
    title: "Close Tovik",
    className: "modal-confirm",
    body: html`<p>${question}</p>`,
    buttons: [
      { label: "Cancel", value: false, id: "modalCloseCancel" },
      { label: "Close Anyway", value: true, id: "modalCloseOk", className: "btn btn-danger" },
    ],
  });
  asking = result.then((answer) => {
    asking = null;
    return answer === true;
  });
  return asking;
}

// Closes the window, asking first when something would be lost.
export async function closeWindow() {
  const question = closeQuestion(unsavedWork());
  if (question && !(await ask(question))) return;
  await currentWindow()
    .close()
    .catch(() => {});
}

export function installWindowGuards() {
  // The shell's question on the close button: "close" to close now, "asking" while the page asks.
  Object.defineProperty(window, "__tovikAskClose", {
    value: () => {
      if (!asking && !closeQuestion(unsavedWork())) return "close";
      closeWindow();
      return "asking";
    },
  });
  // The page's process ended and the shell loaded the page again: say what was lost.
  listen("web-process-ended", ({ payload }) => {
    const message = String(payload?.message ?? "");
    setStatus(message, true);
    openModal({
      title: "The page was reloaded",
      className: "modal-confirm",
      body: html`<p>${message}</p>`,
      buttons: [{ label: "OK", value: true, id: "modalReloadedOk", className: "btn btn-primary" }],
    });
  }).catch(() => {});
}
