// The GRF windows' drop shadow as an image, written by the front end's build: a box-shadow of
// 0 20px 60px in the theme's deep shadow under a window with 10 px corners and a 1 px border.
// Without a GPU the web engine compiles its blur the first time a session draws one, which held
// the first open of a browser for seconds; an image it draws as it draws any other.
//
// The image is the shadow of a large box as a nine-slice: the corners drawn as they are, the
// edges stretched (a blurred edge is the same all along it), and nothing under the window's own
// box, as a box-shadow draws nothing under its box. grf.css draws it with the geometry below.
import { png } from "./png.mjs";

export const WINDOW_SHADOW = {
  offsetY: 20,
  blur: 60,
  radius: 10,
  border: 1,
  colour: [0, 0, 0],
  opacity: 0.6,
};

// The shadow's reach beyond its box and into it, in standard deviations of the blur: past it the
// shadow is within a fifth of a step of 0 or of its full shade.
const REACH_SIGMAS = 3;

// erf to about 1.5e-7 (Abramowitz and Stegun 7.1.26).
function erf(x) {
  const sign = x < 0 ? -1 : 1;
  const a = Math.abs(x);
  const t = 1 / (1 + 0.3275911 * a);
  const poly =
    t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
  return sign * (1 - poly * Math.exp(-a * a));
}

const normalCdf = (x) => 0.5 * (1 + erf(x / Math.SQRT2));

// The share of the pixel at (x, y) inside a round corner centred at (cx, cy), from 4 x 4 samples.
function cornerCoverage(x, y, cx, cy, radius) {
  let inside = 0;
  for (let i = 0; i < 4; i++) {
    const dx = x + (i + 0.5) / 4 - cx;
    for (let j = 0; j < 4; j++) {
      const dy = y + (j + 0.5) / 4 - cy;
      if (dx * dx + dy * dy <= radius * radius) inside++;
    }
  }
  return inside / 16;
}

// The nine-slice: `size` pixels square, `slice` the corners' size, `inset` where the element that
// draws it stands against the window's padding box (top, right, bottom, left, in px; negative is
// outside), and `alpha` the shadow's opacity (0-255) for every pixel.
export function shadowSlices({ offsetY, blur, radius, border, opacity }) {
  const sigma = blur / 2;
  const reach = Math.ceil(REACH_SIGMAS * sigma);
  const slice = 2 * reach;
  const size = 2 * slice + 1;
  // How far the blurred edge of the shadow's box has risen at each pixel's centre, from the edge
  // nearer to it: the box is taken as larger than the image, so its middle is flat, and as square
  // (its 10 px round corners, blurred by 30, would change the shade by under a step).
  const rise = new Float64Array(size);
  for (let i = 0; i < size; i++) {
    const centre = i + 0.5;
    rise[i] = normalCdf(Math.min(centre - reach, size - reach - centre) / sigma);
  }
  // The window's own box, above the shadow's by the offset. Its edges lie on whole pixels; only
  // the pixels of its round corners are partly inside it.
  const [left, right, top, bottom] = [reach, size - reach, reach - offsetY, size - reach - offsetY];
  const alpha = new Uint8Array(size * size);
  for (let y = 0; y < size; y++) {
    const inRows = y >= top && y < bottom;
    const cornerY = y < top + radius ? top + radius : y >= bottom - radius ? bottom - radius : -1;
    for (let x = 0; x < size; x++) {
      let outside = 1;
      if (inRows && x >= left && x < right) {
        const cornerX = x < left + radius ? left + radius : x >= right - radius ? right - radius : -1;
        outside = cornerX < 0 || cornerY < 0 ? 0 : 1 - cornerCoverage(x, y, cornerX, cornerY, radius);
      }
      alpha[y * size + x] = Math.round(255 * opacity * rise[x] * rise[y] * outside);
    }
  }
  const inset = [offsetY - reach, -reach, -offsetY - reach, -reach].map((n) => n - border);
  return { size, slice, inset, alpha };
}

export function windowShadowPng(shadow = WINDOW_SHADOW) {
  const { size, alpha } = shadowSlices(shadow);
  const rgba = new Uint8Array(size * size * 4);
  for (let i = 0; i < alpha.length; i++) rgba.set([...shadow.colour, alpha[i]], i * 4);
  return png(size, size, rgba);
}
