// The GM commands page in the real window: choosing, searching, the groups.yml entry shown
// and copied, the tooltip.
//   TOVIK_BINARY_DIR=build node tests/e2e/pages-gm.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { after, before, test } from "node:test";

import { openApp, sleep } from "./app-session.mjs";
import { hasProgram } from "./webdriver.mjs";

let app;
before(async () => {
  app = await openApp();
  await app.click(".page-btn[data-page='add-gm-commands']");
});
after(() => app?.close());

const tick = (attribute, name) => app.click(`.gm-cmd-item:has([${attribute}="${name}"])`);
const badge = (card) => app.text(`.${card} .gm-cmd-badge`);
const fill = (card) => app.run(`return document.querySelector(".${card} .gm-cmd-progress-fill").style.width`);

test("with nothing chosen the output is a hint and Generate reports the error", async () => {
  assert.equal(await app.exists(".gm-cmd-hint-box"), true);
  assert.equal(await app.exists("#gmCmdCopyOutput"), false);
  assert.equal(await app.count("#gmCmdCommandList .gm-cmd-item"), 299);
  assert.equal(await app.count("#gmCmdPermList .gm-cmd-item"), 31);
  await app.click("#gmCmdGenerate");
  assert.equal(await app.text("#status"), "Please select at least one command or permission.");
  assert.equal(await app.run("return document.getElementById('status').classList.contains('error')"), true);
});

test("ticking updates the counts at once, Generate shows the entry in name order", async () => {
  await tick("data-gm-cmd", "warp");
  await tick("data-gm-cmd", "go");
  await tick("data-gm-perm", "can_trade");
  assert.equal(await badge("gm-cmd-commands-card"), "2 / 299");
  assert.equal(await badge("gm-cmd-perms-card"), "1 / 31");
  assert.equal(await fill("gm-cmd-perms-card"), "3%");
  assert.deepEqual(
    await app.run(
      "return [...document.querySelectorAll('.gm-cmd-summary-val')].map((e) => [e.textContent, e.classList.contains('gm-cmd-summary-active')])",
    ),
    [
      ["2", true],
      ["1", true],
    ],
  );
  assert.equal(await app.exists("#gmCmdOutput"), false, "a tick does not render the page");
  await app.click("#gmCmdGenerate");
  assert.equal(await app.text("#status"), "groups.yml section generated!");
  assert.equal(
    await app.text("#gmCmdOutput"),
    "  - Id: 99\n    Name: Admin\n    Level: 99\n    Inherit:\n      Support: true\n      Law Enforcement: true\n" +
      "    LogCommands: true\n    Commands:\n      go: true\n      warp: true\n    Permissions:\n      can_trade: true\n",
  );
  await app.screenshot("pages-gm-output");
});

test("the group changes at once for Copy, the output keeps the old one until a render", async () => {
  await app.run(
    `const s = document.getElementById("gmCmdGroupSelect"); s.value = "1"; s.dispatchEvent(new Event("change"));`,
  );
  assert.equal(await app.value("#gmCmdGroupId"), "1");
  assert.match(await app.text("#gmCmdOutput"), /Id: 99\n {4}Name: Admin/);
  const clipboard = hasProgram("xclip");
  await app.click("#gmCmdCopyOutput");
  await app.waitFor("return document.getElementById('status').textContent === 'Copied to clipboard!'");
  assert.equal(await app.text("#gmCmdCopyOutput .gm-cmd-copy-text"), "Copied!");
  if (clipboard) {
    const read = spawnSync("xclip", ["-o", "-selection", "clipboard"], {
      env: app.parts.display.env,
      encoding: "utf8",
      timeout: 5000,
    });
    assert.equal(
      read.stdout,
      "  - Id: 1\n    Name: Super Player\n    Level: 0\n    Inherit:\n      Player: true\n" +
        "    Commands:\n      go: true\n      warp: true\n    Permissions:\n      can_trade: true\n",
    );
  }
  await app.waitFor(
    "return document.querySelector('#gmCmdCopyOutput .gm-cmd-copy-text')?.textContent === 'Copy'",
    { timeoutMs: 4000 },
  );
  assert.match(await app.text("#gmCmdOutput"), /Id: 1\n {4}Name: Super Player/);
});

test("search in any letter case, the clear button, Select All past the search", async () => {
  await app.type("#gmCmdCommandSearch", "KAMI", { commit: false });
  assert.deepEqual(
    await app.run(
      "return [...document.querySelectorAll('#gmCmdCommandList .gm-cmd-label')].map((e) => e.textContent)",
    ),
    ["kami", "kamib", "kamic", "lkami"],
  );
  assert.equal(await app.exists("#gmCmdCommandSearchClear"), true);
  await app.click("#gmCmdSelectAllCmds");
  assert.equal(await badge("gm-cmd-commands-card"), "299 / 299");
  assert.equal(await app.value("#gmCmdCommandSearch"), "KAMI");
  await app.type("#gmCmdPermSearch", "nothing-like-this", { commit: false });
  assert.equal(await app.text("#gmCmdPermList .gm-cmd-empty"), "No items match your search.");
  await app.click("#gmCmdCommandSearchClear");
  assert.equal(await app.value("#gmCmdCommandSearch"), "");
  assert.equal(await app.exists("#gmCmdCommandSearchClear"), false);
  await app.click("#gmCmdClearCmds");
  assert.equal(await badge("gm-cmd-commands-card"), "0 / 299");
});

test("the tooltip shows the description, one element however often the page renders", async () => {
  await app.click("#gmCmdReset");
  for (let i = 0; i < 3; i++) await app.click(".page-btn[data-page='add-gm-commands']");
  const [x, y] = await app.run(`const e = document.querySelector('.gm-cmd-item:has([data-gm-cmd="me"])');
    e.scrollIntoView({ block: "center" }); const r = e.getBoundingClientRect();
    return [Math.round(r.left + 10), Math.round(r.top + r.height / 2)];`);
  await app.pointer([{ type: "pointerMove", x, y, origin: "viewport" }]);
  await app.waitFor(
    "return document.getElementById('gm-cmd-tooltip')?.classList.contains('gm-cmd-tooltip-visible')",
  );
  assert.equal(
    await app.text("#gm-cmd-tooltip"),
    'Description: Display the text as a normal message with the format "*name <message>*".',
  );
  assert.equal(await app.count("#gm-cmd-tooltip"), 1);
  const box = await app.run(
    "const r = document.getElementById('gm-cmd-tooltip').getBoundingClientRect(); return [r.top, r.right, innerWidth];",
  );
  assert.ok(box[0] >= 8 && box[1] <= box[2] - 8, JSON.stringify(box));
  await app.screenshot("pages-gm-tooltip");
  await app.click("#gmCmdReset");
  await sleep(10);
  assert.equal(await app.value("#gmCmdGroupId"), "99");
});
