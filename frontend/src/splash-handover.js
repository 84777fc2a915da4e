// Asks the shell to close the splash window once the main page has rendered. Until then the main
// window draws off the screen; where the display cannot place it there it is hidden, and a hidden
// web view never gets animation frames, so a timer stands in when no frame comes.

export const FRAME_DELAY_MS = 50;
export const NO_FRAME_FALLBACK_MS = 1000;

// Calls request() once: 50 ms after the next animation frame, or after the fallback timer.
export function afterNextRender(request, timers = globalThis) {
  let done = false;
  const fire = () => {
    if (done) return;
    done = true;
    request();
  };
  if (typeof timers.requestAnimationFrame === "function") {
    timers.requestAnimationFrame(() => timers.setTimeout(fire, FRAME_DELAY_MS));
  }
  timers.setTimeout(fire, NO_FRAME_FALLBACK_MS);
}
