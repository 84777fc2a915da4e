// The shop page's background loaders, started after every render and never awaited: the NPC
// sprite preview of the chosen shop and the item icons of its rows. Both fill caches that live
// until the window closes. Failures stay out of the status line, except a preview that could not
// reach the sprite site at all.
import { lookup } from "../../bridge.js";
import { AppState } from "../../core/state.js";
import { serviceHosts } from "../../catalogue/hosts.js";
import { imageDataUrl, itemIconUrl, npcSpriteUrl, spritePreviewFailure } from "./model.js";
import { shopItemId } from "./names.js";
import { redrawApp } from "../../core/render.js";
import { setStatus } from "../../core/status.js";
import { spriteName } from "../../core/names.js";

export function spriteUrlOf(spriteId) {
  return npcSpriteUrl(serviceHosts().npcList, spriteId, spriteName);
}

const inShell = () => typeof window !== "undefined" && Boolean(window.tovik);

const reportedFailures = new Set();

// The shop the page shows, if the shop page is the one shown: the loaders run after every render.
const shownShop = () =>
  AppState.currentPage === "add-shop-npc" ? AppState.shops[AppState.selectedShop] : null;

// What the preview box shows for one sprite address: the picture, the line under it, the line
// for a picture that will not draw, whether it drew and whether there is none to show.
const blankPreview = (url) => ({ url, src: null, text: "", failText: "", loaded: false, failed: false });

export function spritePreviewOf(url) {
  const preview = AppState.spritePreview;
  return preview?.url === url ? preview : blankPreview(url);
}

// Changes the preview of `url` if it is still the one shown, and draws it.
function updatePreview(url, change) {
  if (AppState.spritePreview?.url !== url) return;
  Object.assign(AppState.spritePreview, change);
  console.log("[sprite-preview]", AppState.spritePreview.text);
  redrawApp();
}

// The image element's own answers, bound in the template.
export const spriteDrawn = (url) => updatePreview(url, { loaded: true, text: "OK" });
export const spriteNotDrawn = (url) => updatePreview(url, { text: spritePreviewOf(url).failText });

const showPicture = (url, src, failText) => updatePreview(url, { src, failText });

export async function loadShopSpritePreview() {
  const shop = shownShop();
  if (!shop) return;
  const url = spriteUrlOf(shop.spriteId);
  // Once per address shown: the loader runs after every render, its own included.
  if (AppState.spritePreview?.url === url) return;
  AppState.spritePreview = blankPreview(url);
  const say = (text) => updatePreview(url, { text });
  say("Loading: " + url);
  const cached = AppState.npcSpriteCache.get(url);
  if (cached) {
    say("From cache");
    showPicture(url, cached, "The cached image failed to load");
    return;
  }
  try {
    say("Asking the back end...");
    const gif = imageDataUrl(await lookup.fetchNpcSprite({ url }), "gif");
    if (!gif) throw "the answer is not a GIF image";
    AppState.npcSpriteCache.set(url, gif);
    showPicture(url, gif, "The image from the back end failed to load");
  } catch (error) {
    const failure = spritePreviewFailure(error);
    updatePreview(url, { text: failure.shown, failed: inShell() });
    // Once per address, so that later statuses are not buried.
    if (failure.status && !reportedFailures.has(url)) {
      reportedFailures.add(url);
      setStatus(failure.status, true);
    }
    if (!inShell()) await fetchInBrowser(url, say);
  }
}

// Front-end development without the shell: the page fetches the picture itself.
async function fetchInBrowser(url, say) {
  try {
    say("Trying fetch...");
    const response = await fetch(url, { referrerPolicy: "no-referrer" });
    say("Fetch: " + response.status);
    if (!response.ok) {
      updatePreview(url, { text: "Fetch failed", failed: true });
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
    showPicture(url, dataUrl, "Fetch: img onerror");
  } catch (error) {
    updatePreview(url, { text: "Fetch err: " + (error?.message ?? error), failed: true });
  }
}

export async function itemIcon(id) {
  const cached = AppState.itemIconCache.get(id);
  if (cached) return cached;
  const png = imageDataUrl(await lookup.fetchDivinePrideItemIcon({ itemId: id }), "png");
  if (!png) throw "the answer is not a PNG image";
  AppState.itemIconCache.set(id, png);
  return png;
}

const BATCH = 6;
const PAUSE_MS = 20;

// The icon a row shows: the fetched picture, else the service's direct address; none once
// that address failed to draw and no picture came.
export function shopIconOf(id, imageHost) {
  const png = AppState.itemIconCache.get(id);
  if (png) return { src: png, hidden: false };
  return { src: itemIconUrl(imageHost, id), hidden: AppState.itemIconBroken.has(id) };
}

export function shopIconNotDrawn(id) {
  if (AppState.itemIconCache.has(id) || AppState.itemIconBroken.has(id)) return;
  AppState.itemIconBroken.add(id);
  redrawApp();
}

// Each id is asked for once; the rows are drawn again when a batch brought any picture.
export async function loadShopItemIcons() {
  const shop = shownShop();
  const ids = [...new Set((shop?.items ?? []).map(shopItemId))].filter(
    (id) => id > 0 && !AppState.itemIconAsked.has(id),
  );
  for (const id of ids) AppState.itemIconAsked.add(id);
  for (let at = 0; at < ids.length; at += BATCH) {
    const got = await Promise.all(
      ids.slice(at, at + BATCH).map((id) =>
        itemIcon(id).then(
          () => true,
          () => false,
        ),
      ),
    );
    if (got.some(Boolean)) redrawApp();
    if (at + BATCH < ids.length) await new Promise((resolve) => setTimeout(resolve, PAUSE_MS));
  }
}
