// The main page's script module: the update notice, the page frame and the splash hand-over.
import "./style.css";
import { listen, update } from "./bridge.js";
import { PENDING_UPDATE_KEY, showPendingUpdateNotice } from "./update-notice.js";
import { startFrame } from "./app/frame.js";
import { installWindowGuards } from "./core/window-close.js";
import { AppState } from "./core/state.js";
import { renderApp } from "./core/render.js";
import { makeFloatingModal, openBulkProgress, showSuccess, showToast } from "./core/widgets.js";
import { openModal } from "./core/modal.js";
import { setStatus } from "./core/status.js";
import { html } from "lit-html";
import { PAGES } from "./pages/index.js";
import { closeQuestion, unsavedWork } from "./core/unsaved.js";

export { listen };
export { toAssetUrl } from "./bridge.js";
export { loadYaml } from "./vendor-yaml.js";

const noticeEnv = {
  doc: document,
  storage: window.sessionStorage,
  installUpdate: update.installUpdate,
  alert: (text) => window.alert(text),
};
showPendingUpdateNotice(noticeEnv);
// The splash page's check may answer after this script ran; the shell then hands its record over.
window.addEventListener("tovik-session-shared", (event) => {
  if (event.detail && event.detail.key === PENDING_UPDATE_KEY) showPendingUpdateNotice(noticeEnv);
});

startFrame();
installWindowGuards();

// Started for automation only: the page's state and a few functions for real-window tests.
if (window.tovik?.automation) {
  Object.defineProperty(window, "__tovikTest", {
    value: Object.freeze({
      AppState,
      renderApp,
      showToast,
      showSuccess,
      setStatus,
      openModal,
      openBulkProgress,
      makeFloatingModal,
      html,
      PAGES,
      closeQuestion: () => closeQuestion(unsavedWork()),
    }),
  });
}
