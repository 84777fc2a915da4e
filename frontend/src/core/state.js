// AppState: the working state of the main page, in memory only. The frame owns the shared
// fields below; each page module declares its own slice (`state()` in its page module), which
// the frame merges in once at start. Nothing here survives a restart.

export const AppState = {
  currentPage: "headgears",
  removeWithoutConfirm: false,
  skipSuccessModal: false,
  itemCombos: [],
  itemCatalogue: [],
};

// Merges a page's initial slice; a field that is already there is a programming error.
export function addStateSlice(slice) {
  for (const key of Object.keys(slice)) {
    if (Object.hasOwn(AppState, key)) throw new Error(`AppState.${key} is declared twice`);
    AppState[key] = slice[key];
  }
}
