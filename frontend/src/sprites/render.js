// Sprite drawing on canvases and the list thumbnails' timers (one per canvas).
import {
  PLACEHOLDER_SIZE,
  composeLayout,
  frameHasColours,
  isDrawableFrame,
  thumbnailPlan,
  writeFramePixels,
} from "./geometry.js";

export { paletteToArgb } from "./geometry.js";

// The mark's colour is the theme's; a canvas takes no custom property, so it is read here.
const placeholderColour = () =>
  getComputedStyle(document.documentElement).getPropertyValue("--sprite-placeholder").trim();

function placeholder(canvas) {
  canvas.width = PLACEHOLDER_SIZE;
  canvas.height = PLACEHOLDER_SIZE;
  const ctx = canvas.getContext("2d");
  ctx.clearRect(0, 0, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE);
  ctx.fillStyle = placeholderColour();
  ctx.font = "14px sans-serif";
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText("?", PLACEHOLDER_SIZE / 2, PLACEHOLDER_SIZE / 2);
}

export function drawSprFrame(spr, index, canvas) {
  const frame = spr?.frames?.[index];
  if (!isDrawableFrame(frame)) {
    placeholder(canvas);
    return;
  }
  canvas.width = frame.width;
  canvas.height = frame.height;
  if (!frameHasColours(spr, frame)) return;
  const ctx = canvas.getContext("2d");
  // Written straight into the canvas's image, no copy between.
  const image = ctx.createImageData(frame.width, frame.height);
  writeFramePixels(spr, index, image.data);
  ctx.putImageData(image, 0, 0);
}

export function composeActFrame(spr, act, actionIndex, frameIndex, canvas) {
  const layout = composeLayout(spr, act, actionIndex, frameIndex);
  if (!layout) return;
  canvas.width = layout.width;
  canvas.height = layout.height;
  const ctx = canvas.getContext("2d");
  ctx.clearRect(0, 0, layout.width, layout.height);
  for (const place of layout.placements)
    ctx.drawImage(
      framePicture(spr, place.sprIndex, canvas.ownerDocument),
      place.left,
      place.top,
      place.width,
      place.height,
    );
}

// Each SPR frame drawn once onto its own canvas, kept while the SprFile lives.
const pictures = new WeakMap();

function framePicture(spr, index, doc) {
  let byIndex = pictures.get(spr);
  if (!byIndex) pictures.set(spr, (byIndex = new Map()));
  let picture = byIndex.get(index);
  if (!picture) {
    picture = doc.createElement("canvas");
    drawSprFrame(spr, index, picture);
    byIndex.set(index, picture);
  }
  return picture;
}

const timers = new Map();

export function stopSpriteAnimation(canvas) {
  const timer = timers.get(canvas);
  if (timer === undefined) return;
  clearInterval(timer);
  timers.delete(canvas);
}

export function stopAllSpriteAnimations() {
  for (const timer of timers.values()) clearInterval(timer);
  timers.clear();
}

export function animateSpriteThumbnail(canvas, spr, act) {
  stopSpriteAnimation(canvas);
  const plan = thumbnailPlan(spr, act);
  const draw = (frame) => {
    if (plan.action === null) drawSprFrame(spr, frame, canvas);
    else composeActFrame(spr, act, plan.action, frame, canvas);
  };
  draw(0);
  if (plan.count <= 1) return;
  let frame = 0;
  timers.set(
    canvas,
    setInterval(() => {
      frame = (frame + 1) % plan.count;
      draw(frame);
    }, plan.stepMs),
  );
}

// How many thumbnails are animating; for tests.
export function runningSpriteAnimations() {
  return timers.size;
}
