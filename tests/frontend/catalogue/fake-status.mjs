// A status line for page logic run under node: setStatus writes here.
export function fakeStatusLine() {
  const line = { text: "Ready", error: false };
  globalThis.document = {
    getElementById: (id) =>
      id === "status"
        ? {
            set textContent(text) {
              line.text = text;
            },
            classList: { toggle: (_name, on) => (line.error = on) },
          }
        : null,
  };
  return line;
}
