// The shop page's background loaders, started after every render and never awaited: the NPC
// sprite preview of the chosen shop and the item icons of its rows. Both fill caches that live
// until the window closes. Failures stay out of the status line, except a preview that could not
// reach the sprite site at all.
import { lookupCommand } from "../../bridge.js";
import { AppState } from "../../core/state.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import { imageDataUrl, npcSpriteUrl, spritePreviewFailure } from "./model.js";
import { setStatus } from "../../core/status.js";
import { spriteName } from "../../core/names.js";

export function spriteUrlOf(spriteId) {
  return npcSpriteUrl(serviceHosts().npcList, spriteId, spriteName);
}

const inShell = () => typeof window !== "undefined" && Boolean(window.tovik);

const reportedFailures = new Set();

function showImage(img, dataUrl, onLoad, onFail) {
  img.onload = onLoad;
  img.onerror = onFail;
  img.src = dataUrl;
}

export async function loadShopSpritePreview() {
  const img = document.getElementById("shopSpritePreview");
  const debug = document.getElementById("shopSpriteDebug");
  const say = (text) => {
    if (debug) debug.textContent = text;
    console.log("[sprite-preview]", text);
  };
  const url = img?.dataset.spriteUrl;
  if (!img || !url) {
    say("No img or url");
    return;
  }
  say("Loading: " + url);
  const placeholder = document.getElementById("shopSpritePlaceholder");
  const show = (dataUrl, failText) =>
    showImage(
      img,
      dataUrl,
      () => {
        if (placeholder) placeholder.style.display = "none";
        say("OK");
      },
      () => say(failText),
    );
  const cached = AppState.npcSpriteCache.get(url);
  if (cached) {
    say("From cache");
    show(cached, "The cached image failed to load");
    return;
  }
  try {
    say("Asking the back end...");
    const gif = imageDataUrl(await lookupCommand("fetch_npc_sprite", { url }), "gif");
    if (!gif) throw "the answer is not a GIF image";
    AppState.npcSpriteCache.set(url, gif);
    show(gif, "The image from the back end failed to load");
  } catch (error) {
    const failure = spritePreviewFailure(error);
    say(failure.shown);
    // Once per address: the loader runs after every render and must not bury later statuses.
    if (failure.status && !reportedFailures.has(url)) {
      reportedFailures.add(url);
      setStatus(failure.status, true);
    }
    if (inShell()) {
      img.style.display = "none";
      return;
    }
    await fetchInBrowser(url, img, say, show);
  }
}

// Front-end development without the shell: the page fetches the picture itself.
async function fetchInBrowser(url, img, say, show) {
  try {
    say("Trying fetch...");
    const response = await fetch(url, { referrerPolicy: "no-referrer" });
    say("Fetch: " + response.status);
    if (!response.ok) {
      say("Fetch failed");
      img.style.display = "none";
      return;
    }
    const blob = await response.blob();
    const dataUrl = await new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(new Blob([blob], { type: "image/gif" }));
    });
    AppState.npcSpriteCache.set(url, dataUrl);
    show(dataUrl, "Fetch: img onerror");
  } catch (error) {
    say("Fetch err: " + (error?.message ?? error));
    img.style.display = "none";
  }
}

export async function itemIcon(id) {
  const cached = AppState.itemIconCache.get(id);
  if (cached) return cached;
  const png = imageDataUrl(await lookupCommand("fetch_divine_pride_item_icon", { itemId: id }), "png");
  if (!png) throw "the answer is not a PNG image";
  AppState.itemIconCache.set(id, png);
  return png;
}

const BATCH = 6;
const PAUSE_MS = 20;

export async function loadShopItemIcons() {
  const cells = [...document.querySelectorAll(".col-item-icon[data-item-id]")];
  for (let at = 0; at < cells.length; at += BATCH) {
    await Promise.all(
      cells.slice(at, at + BATCH).map(async (cell) => {
        const id = Number(cell.dataset.itemId) || 0;
        const img = cell.querySelector("img");
        if (!img || id === 0) return;
        try {
          img.src = await itemIcon(id);
          img.style.display = "";
        } catch (_) {
          // The row keeps the direct address (or stays hidden).
        }
      }),
    );
    if (at + BATCH < cells.length) await new Promise((resolve) => setTimeout(resolve, PAUSE_MS));
  }
}
