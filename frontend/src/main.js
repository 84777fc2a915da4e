// The main page's script module: the update notice, the page frame and the splash hand-over.
import "./style.css";
import { invokeCommand, listen } from "./bridge.js";
import { afterNextRender } from "./splash-handover.js";
import { PENDING_UPDATE_KEY, showPendingUpdateNotice } from "./update-notice.js";

export { invokeCommand, listen };
export { toAssetUrl } from "./bridge.js";
export { loadYaml } from "./vendor-yaml.js";

const noticeEnv = {
  doc: document,
  storage: window.sessionStorage,
  invoke: invokeCommand,
  alert: (text) => window.alert(text),
};
showPendingUpdateNotice(noticeEnv);
// The splash page's check may answer after this script ran; the shell then hands its record over.
window.addEventListener("tovik-session-shared", (event) => {
  if (event.detail && event.detail.key === PENDING_UPDATE_KEY) showPendingUpdateNotice(noticeEnv);
});

function renderApp() {
  const app = document.getElementById("app");
  app.innerHTML =
    '<header class="app-header"><div class="header-top">' +
    '<img class="tovik-logo" src="/Tovik.png" alt="Emberhall"></div></header>' +
    '<div class="main-layout"></div>' +
    '<footer class="app-footer"><span class="status" id="status">Ready</span></footer>';
}

renderApp();
afterNextRender(() => {
  invokeCommand("close_splashscreen").catch(() => {});
});
