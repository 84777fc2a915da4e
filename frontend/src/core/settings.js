// The user's preferences in local storage (keys beginning "wendral-") and the item service API
// key, which lives in the desktop's secret store behind three shell commands and never in
// local storage, a file, the console or the status line.
import { currentWindow, shell } from "../bridge.js";

export const KEYS = {
  fullscreen: "wendral-fullscreen",
  resolution: "wendral-resolution",
  costumePrefix: "wendral-costume-prefix",
  costumePrefixCustom: "wendral-costume-prefix-custom",
  spacingPrefix: "wendral-spacing-prefix",
  descPlaceholder: "wendral-desc-placeholder",
  legacyApiKey: "wendral-divine-pride-api-key",
};

export const DEFAULT_COSTUME_PREFIX = "[C] : ";
export const DEFAULT_DESCRIPTION_TEXT = "Effects will be added soon";

export const windowSizes = [
  { width: 1280, height: 720, label: "1280 × 720" },
  { width: 1366, height: 768, label: "1366 × 768" },
  { width: 1500, height: 980, label: "1500 × 980" },
  { width: 1920, height: 1080, label: "1920 × 1080" },
];

export const costumePrefixChoices = [
  { value: DEFAULT_COSTUME_PREFIX, label: "[C] :" },
  { value: "C. ", label: "C." },
  { value: "Costume ", label: "Costume" },
  { value: "__custom__", label: "Custom" },
];

export const spacingPrefixChoices = [
  { value: " ", label: "Space ( )" },
  { value: "-".repeat(24), label: "Dashes (---)" },
  { value: "_".repeat(24), label: "Underscores (___)" },
];

// Storage failures never reach the caller: readers see null, writers leave the old value.
let storage = () => globalThis.localStorage;
export function useStorage(get) {
  storage = get;
}

export function readKey(key) {
  try {
    return storage().getItem(key);
  } catch (_) {
    return null;
  }
}

export function writeKey(key, value) {
  try {
    storage().setItem(key, value);
  } catch (_) {
    // the old value stays
  }
}

export function removeKey(key) {
  try {
    storage().removeItem(key);
  } catch (_) {
    // the old value stays
  }
}

// "1366,768" -> [1366, 768]; null unless two non-zero numbers.
export function parseWindowSize(text) {
  if (typeof text !== "string") return null;
  const parts = text.split(",");
  if (parts.length !== 2) return null;
  const [width, height] = parts.map((p) => Number(p.trim()));
  if (!Number.isFinite(width) || !Number.isFinite(height) || width === 0 || height === 0) return null;
  if (parts.some((p) => p.trim() === "")) return null;
  return [width, height];
}

export function readStoredWindowMode() {
  return { fullscreen: readKey(KEYS.fullscreen) === "1", size: parseWindowSize(readKey(KEYS.resolution)) };
}

const trimStart = (text) => String(text ?? "").replace(/^\s+/, "");

export const SettingsStore = {
  defaultDescriptionText() {
    return readKey(KEYS.descPlaceholder) ?? DEFAULT_DESCRIPTION_TEXT;
  },

  costumePrefix() {
    const choice = readKey(KEYS.costumePrefix) ?? DEFAULT_COSTUME_PREFIX;
    if (choice === "__custom__") {
      const custom = trimStart(readKey(KEYS.costumePrefixCustom) ?? "");
      if (!custom) return DEFAULT_COSTUME_PREFIX;
      return custom.endsWith(" ") ? custom : custom + " ";
    }
    return choice === "" ? DEFAULT_COSTUME_PREFIX : choice;
  },

  spacingPrefix() {
    return readKey(KEYS.spacingPrefix) ?? " ";
  },

  async enterFullscreen() {
    await currentWindow().setFullscreen(true);
    writeKey(KEYS.fullscreen, "1");
    removeKey(KEYS.resolution);
  },

  async applyWindowSize(width, height) {
    await currentWindow().setFullscreen(false);
    try {
      await currentWindow().unmaximize();
    } catch (_) {
      // a window that cannot unmaximize still takes the size
    }
    await currentWindow().setSize(width, height);
    writeKey(KEYS.resolution, `${width},${height}`);
    removeKey(KEYS.fullscreen);
  },

  // The stored key, "" when none. Each lookup asks the store afresh.
  async itemServiceApiKey() {
    await migrateLegacyApiKey();
    const state = await shell.apiKeyRead();
    return state?.key ?? "";
  },

  // Stores the key (trimmed); an empty key deletes it. Resolves with { persistent }.
  async setItemServiceApiKey(key) {
    const text = String(key ?? "").trim();
    if (!text) return shell.apiKeyDelete();
    return shell.apiKeyStore({ key: text });
  },

  // { key, persistent }: persistent is false when no secret service answered and the key only
  // lasts for this session.
  async itemServiceKeyState() {
    await migrateLegacyApiKey();
    return shell.apiKeyRead();
  },
};

let migration = null;

// A key an older installation left in local storage moves to the secret store once; the local
// entry goes only after the store confirms it keeps the key.
export function migrateLegacyApiKey() {
  if (!migration) {
    migration = (async () => {
      const legacy = readKey(KEYS.legacyApiKey);
      if (legacy === null) return;
      const key = legacy.trim();
      if (!key) {
        removeKey(KEYS.legacyApiKey);
        return;
      }
      try {
        const state = await shell.apiKeyRead();
        if (state?.key && state.persistent) {
          removeKey(KEYS.legacyApiKey);
          return;
        }
        const stored = await shell.apiKeyStore({ key });
        if (stored?.persistent) removeKey(KEYS.legacyApiKey);
      } catch (_) {
        // the entry stays for the next start
      }
    })();
  }
  return migration;
}
