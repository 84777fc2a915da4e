// The window keeps painting and answering while a slow command runs: a web lookup whose host
// answers after 3 s. Commands run one after another off the window's thread, in arrival order.
import assert from "node:assert/strict";
import test from "node:test";

import { openWithLoopback } from "./catalogue-loopback.mjs";

const SLOW_MS = 3000;
const { app } = await openWithLoopback((url) =>
  // What the answer holds does not matter here, only when it comes.
  url.startsWith("/images/") ? { delayMs: SLOW_MS, type: "image/png", body: "png" } : null,
);

test("a slow lookup leaves the window painting and answering", async () => {
  // Under Xvfb the page's animation frames start once the window was first drawn for a snapshot.
  await app.screenshot("shell-busy-before-lookup");
  await app.run(`
    window.__busy = { frames: [], calls: [] };
    const tick = (t) => { window.__busy.frames.push(performance.now()); if (!window.__busy.end) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const call = (name, args) => {
      const entry = { name, start: performance.now() };
      window.__busy.calls.push(entry);
      window.tovik.invokeCommand(name, args).then(
        () => { entry.end = performance.now(); entry.ok = true; },
        (e) => { entry.end = performance.now(); entry.error = String(e); });
    };
    call("fetch_divine_pride_item_icon", { itemId: 501 });
    // Queued behind the slow call: answered after it, as calls keep their order.
    call("get_bonus_templates_path", {});`);
  // A script call from the driver reaches the page while the lookup is still out.
  const probe = await app.run("return performance.now()");
  await app.screenshot("shell-busy-during-lookup");
  await app.waitFor("return window.__busy.calls.every((c) => c.end !== undefined)", { timeoutMs: 20000 });
  const busy = await app.run("window.__busy.end = true; return window.__busy");
  const [slow, queued] = busy.calls;
  assert.ok(queued.ok, `the queued call answered: ${queued.error}`);
  assert.ok(slow.end - slow.start >= SLOW_MS - 100, "the lookup waited for its slow host");
  assert.ok(probe < slow.end - 500, "the driver's script ran while the lookup was out");
  assert.ok(queued.end >= slow.end, "the call made second answered after the first");
  const during = busy.frames.filter((t) => t > slow.start + 500 && t < slow.end - 500);
  assert.ok(during.length >= 5, `the page painted ${during.length} frames during the lookup`);
});
