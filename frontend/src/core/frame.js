// The page frame: header with the id-range box and the tab bar, the current page's body, the
// footer. Rebuilt whole from AppState after every change, then bound again.
import { html, markupText } from "./html.js";
import { AppState, addStateSlice } from "./state.js";
import { setRenderer } from "./render.js";
import { PAGES, pageByKey } from "../pages/index.js";
import { openGrfContentsBrowser } from "../grf/index.js";

function header(page) {
  return html`<header class="app-header">
    <div class="header-top"><img class="tovik-logo" src="/Tovik.png" alt="Emberhall"></div>
    <nav class="page-selector">${PAGES.map(
      (p) => html`<button class="page-btn${p.key === page.key ? " active" : ""}" data-page="${p.key}">${p.label}</button>`,
    )}</nav>
  </header>`;
}

function footer() {
  return html`<footer class="app-footer">
    <span class="status" id="status">Ready</span>
    <div class="footer-actions">
      <button id="btnGrfRenamer" class="btn btn-primary" title="GRF Content Renamer">GRF Content Renamer</button>
      <button id="btnSettings" class="footer-icon-btn" title="Settings">⚙</button>
      <button id="btnHelp" class="footer-icon-btn" title="Tutorial">?</button>
    </div>
  </footer>`;
}

export function renderApp() {
  const page = pageByKey(AppState.currentPage) ?? PAGES[0];
  page.beforeRender?.();
  const layout = page.layoutClass ? `main-layout ${page.layoutClass}` : "main-layout";
  const app = document.getElementById("app");
  app.innerHTML = markupText(html`${header(page)}<div class="${layout}">${page.render()}</div>${footer()}`);
  bindPageEvents(app, page);
  page.afterRender?.();
}

function bindPageEvents(app, page) {
  for (const button of app.querySelectorAll(".page-btn[data-page]")) {
    button.addEventListener("click", () => {
      AppState.currentPage = button.dataset.page;
      renderApp();
    });
  }
  app.querySelector("#btnGrfRenamer")?.addEventListener("click", () => openGrfContentsBrowser());
  page.bind(app);
}

export function startFrame() {
  for (const page of PAGES) addStateSlice(page.state());
  setRenderer(renderApp);
  renderApp();
}
