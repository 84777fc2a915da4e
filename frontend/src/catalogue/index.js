// The item catalogue: item database files held in memory for the item pickers of the package
// and shop pages. Filled from files the user picks (load_item_db) and from rAthena's public
// databases fetched by the page. It only grows: loads append, nothing replaces what is there.
import { importer } from "../bridge.js";
import { AppState } from "../core/state.js";
import { renderApp } from "../core/render.js";
import { setStatus } from "../core/status.js";
import { once } from "../core/pending.js";
import { loadYaml } from "../vendor-yaml.js";
import { serviceHosts } from "./hosts.js";
import {
  catalogueFileOf,
  RATHENA_FILES,
  RATHENA_TIMEOUT_MS,
  rathenaFileUrl,
  rathenaMode,
} from "./rathena.js";

export function appendCatalogueFiles(files) {
  for (const file of files) AppState.itemCatalogue.push(file);
}

// Files are only appended and never change, so the joined list is kept until a file is added.
let joined = { files: -1, last: null, entries: [], byAegis: new Map() };

function joinedCatalogue() {
  const files = AppState.itemCatalogue;
  const last = files[files.length - 1] ?? null;
  if (joined.files !== files.length || joined.last !== last) {
    const entries = files.flatMap((file) => file.entries);
    const byAegis = new Map();
    for (const entry of entries) if (!byAegis.has(entry.aegis_name)) byAegis.set(entry.aegis_name, entry);
    joined = { files: files.length, last, entries, byAegis };
  }
  return joined;
}

// Every entry of every file, file by file.
export function catalogueEntries() {
  return joinedCatalogue().entries;
}

// The first entry whose AegisName is exactly `aegis` (letter case counts), or undefined.
export function catalogueEntryByAegis(aegis) {
  return joinedCatalogue().byAegis.get(aegis);
}

// A second press while the file dialog or the reading runs would load the files twice.
export const loadItemDbFiles = (options = {}) => once("catalogue:load-item-db", () => loadFiles(options));

async function loadFiles({ invoke = importer.loadItemDb }) {
  setStatus("Loading item_db.yml...");
  let files;
  try {
    files = await invoke();
  } catch (error) {
    setStatus("Error: " + error, true);
    return;
  }
  if (!Array.isArray(files) || files.length === 0) {
    setStatus("Cancelled.");
    return;
  }
  const kept = files.filter((file) => Array.isArray(file?.entries) && file.entries.length > 0);
  appendCatalogueFiles(kept);
  const added = kept.reduce((sum, file) => sum + file.entries.length, 0);
  renderApp();
  setStatus(`Loaded ${added} items from ${files.length} file${files.length > 1 ? "s" : ""}`);
}

function timeoutError(host, file, timeoutMs) {
  return new Error(`No answer from ${host} within ${Math.round(timeoutMs / 1000)} s (${file})`);
}

// Fetches the three item files of one mode, one after the other, from the page itself. Any
// failure fails the whole fetch, so a load never adds part of a mode.
export async function fetchRathenaItemDb(
  preRenewal,
  {
    fetchImpl = (...a) => fetch(...a),
    host = serviceHosts().repositoryRaw,
    timeoutMs = RATHENA_TIMEOUT_MS,
    parse = loadYaml,
  } = {},
) {
  const { folder, label } = rathenaMode(preRenewal);
  const abort = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    abort.abort();
  }, timeoutMs);
  const made = [];
  try {
    for (const file of RATHENA_FILES) {
      // A network failure (or the time-out's abort) while asking or while reading the body.
      const reached = (promise) =>
        promise.catch((error) => {
          throw timedOut
            ? timeoutError(host, file, timeoutMs)
            : new Error(`Failed to fetch ${file}: ${error?.message ?? error}`);
        });
      const response = await reached(fetchImpl(rathenaFileUrl(host, folder, file), { signal: abort.signal }));
      if (!response.ok) throw new Error(`Failed to fetch ${file}: ${response.status}`);
      const text = await reached(response.text());
      let document;
      try {
        document = parse(text);
      } catch (error) {
        throw new Error(`${file} is not valid YAML: ${error?.reason ?? error?.message ?? error}`);
      }
      const catalogueFile = catalogueFileOf(document, label, file);
      if (catalogueFile) made.push(catalogueFile);
      if (timedOut) throw timeoutError(host, file, timeoutMs);
    }
  } finally {
    clearTimeout(timer);
  }
  return made;
}

export async function loadRathenaItemDb(preRenewal, options = {}) {
  const { label } = rathenaMode(preRenewal);
  setStatus(`Loading rAthena ${label} item_db...`);
  let files;
  try {
    files = await fetchRathenaItemDb(preRenewal, options);
  } catch (error) {
    setStatus("Error loading rAthena: " + String(error), true);
    return;
  }
  if (files.length === 0) {
    setStatus("No items loaded from rAthena.", true);
    return;
  }
  appendCatalogueFiles(files);
  const added = files.reduce((sum, file) => sum + file.entries.length, 0);
  renderApp();
  setStatus(`Loaded ${added} items from rAthena ${label}`);
}
