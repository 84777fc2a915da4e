// The page bridge (frontend/page-bridge.js) over a fake message handler: what each call posts,
// how replies and refusals come back, events, and the automation hooks.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

const source = fs.readFileSync(path.resolve(import.meta.dirname, "../../../frontend/page-bridge.js"), "utf8");

// A page with the bridge installed; `answer(message)` gives the handler's reply promise.
function page({ automation = false, answer = () => Promise.resolve(JSON.stringify([true, null])) } = {}) {
  const posted = [];
  const events = [];
  const window = {
    webkit: {
      messageHandlers: {
        tovik: {
          postMessage: (text) => {
            // A header, and for a call its arguments after the first line break.
            const cut = text.indexOf("\n");
            const message = JSON.parse(cut < 0 ? text : text.slice(0, cut));
            if (cut >= 0) message.args = JSON.parse(text.slice(cut + 1));
            posted.push(message);
            return answer(message);
          },
        },
      },
    },
    sessionStorage: new Map(),
    dispatchEvent: (event) => events.push(event),
  };
  window.sessionStorage.setItem = window.sessionStorage.set;
  const installBridge = new Function("window", `${source}\nreturn installBridge;`)(window);
  installBridge("tok-1", { npcList: "npc.example" }, automation);
  return { window, posted, events };
}

const reply = (ok, value) => Promise.resolve(JSON.stringify([ok, value]));

test("a command call posts the token, the name and the arguments", async () => {
  const { window, posted } = page({ answer: () => reply(true, { rows: 2 }) });
  assert.deepEqual(await window.tovik.invokeCommand("import_etc", { path: "/x" }), { rows: 2 });
  await window.tovik.invokeCommand("pick_folder");
  // A line break inside the arguments stays escaped: the first one in the text ends the header.
  await window.tovik.invokeCommand("save_text", { "a\nb": "c\nd" });
  assert.deepEqual(posted, [
    { token: "tok-1", kind: "call", name: "import_etc", bytes: false, args: { path: "/x" } },
    { token: "tok-1", kind: "call", name: "pick_folder", bytes: false, args: {} },
    { token: "tok-1", kind: "call", name: "save_text", bytes: false, args: { "a\nb": "c\nd" } },
  ]);
});

test("every refusal reaches the page as a plain text", async () => {
  const cases = [
    ["the command's error", () => reply(false, "Cannot read a.grf"), "Cannot read a.grf"],
    ["the shell's rejection", () => Promise.reject(new Error("handler gone")), "handler gone"],
    ["a bare rejection", () => Promise.reject("refused"), "refused"],
  ];
  for (const [what, answer, text] of cases) {
    const { window } = page({ answer });
    await assert.rejects(window.tovik.invokeCommand("grf_read_file", {}), (error) => error === text, what);
  }
  // Arguments that cannot be sent are refused before anything is posted.
  const { window, posted } = page();
  const loop = {};
  loop.self = loop;
  await assert.rejects(window.tovik.invokeCommand("grf_read_file", loop), (e) => typeof e === "string");
  assert.deepEqual(posted, []);
});

test("window and sharing calls post their own kinds", async () => {
  const { window, posted } = page();
  await window.tovik.currentWindow.setSize("1280", 720);
  await window.tovik.currentWindow.setFullscreen(1);
  await window.tovik.shareSession("k", 5);
  assert.deepEqual(posted, [
    { token: "tok-1", kind: "window", op: "set_size", args: { width: 1280, height: 720 } },
    { token: "tok-1", kind: "window", op: "set_fullscreen", args: { fullscreen: true } },
    { token: "tok-1", kind: "share", key: "k", value: "5" },
  ]);
  assert.equal(window.tovik.toAssetUrl("/a b/c.png"), "asset://localhost/%2Fa%20b%2Fc.png");
  assert.deepEqual(window.tovik.hosts, { npcList: "npc.example" });
  assert.ok(Object.isFrozen(window.tovik) && Object.isFrozen(window.tovik.hosts));
});

test("events reach each listener until it ends its subscription; one that throws stops no other", async () => {
  const { window } = page();
  const got = [];
  const logged = [];
  const error = console.error;
  console.error = (e) => logged.push(String(e));
  try {
    await window.tovik.listen("news", () => {
      throw new Error("broken listener");
    });
    const stop = await window.tovik.listen("news", (e) => got.push(e));
    window.__tovikDeliver("news", 1);
    window.__tovikDeliver("other", 2);
    stop();
    window.__tovikDeliver("news", 3);
  } finally {
    console.error = error;
  }
  assert.deepEqual(got, [{ event: "news", payload: 1 }]);
  assert.deepEqual(logged, ["Error: broken listener", "Error: broken listener"]);
});

test("a shared value is stored and announced", () => {
  const { window, events } = page();
  window.__tovikTakeShared("tovik_pending_update", "{}");
  assert.equal(window.sessionStorage.get("tovik_pending_update"), "{}");
  assert.deepEqual(
    events.map((e) => [e.type, e.detail]),
    [["tovik-session-shared", { key: "tovik_pending_update" }]],
  );
});

test("the test hooks are there only for automation", async () => {
  assert.equal(page().window.tovik.automation, undefined);
  const { window, posted } = page({ automation: true });
  await window.tovik.automation.queuePicks(["/a", 7]);
  await window.tovik.automation.pressCloseButton();
  assert.deepEqual(posted, [
    { token: "tok-1", kind: "automation", op: "queue_picks", args: { paths: ["/a", "7"] } },
    { token: "tok-1", kind: "automation", op: "press_close_button", args: {} },
  ]);
});
