// The one way a handler asks for the page to show a change: `renderApp()` renders #app from
// AppState (lit-html touches only the parts whose values changed) and runs the page's binding
// pass again. The frame installs the renderer at start.

let renderer = () => {};

export function setRenderer(fn) {
  renderer = fn;
}

export function renderApp() {
  renderer();
}

// For background loaders: the page shows what they brought, and the status line keeps its text.
export function redrawApp() {
  renderer({ keepStatus: true });
}
