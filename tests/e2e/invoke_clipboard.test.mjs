// tovik-invoke write_clipboard under Xvfb puts the text on the real clipboard, where it stays
// readable after the runner exited, until another program takes the clipboard.
//   TOVIK_BINARY_DIR=build node tests/e2e/invoke_clipboard.test.mjs   (exit 77: skipped)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";

import { hasProgram, sleep, startDisplay } from "./webdriver.mjs";

const runner = path.join(path.resolve(process.env.TOVIK_BINARY_DIR ?? "build"), "tovik-invoke");
for (const program of ["Xvfb", "xclip"]) {
  if (!hasProgram(program)) {
    console.log(`SKIP: ${program} is not installed`);
    process.exit(77);
  }
}
if (!fs.existsSync(runner)) {
  console.log(`SKIP: ${runner} was not built`);
  process.exit(77);
}

test("write_clipboard places the text on the X clipboard", async (t) => {
  const display = await startDisplay({ windowManager: false });
  t.after(() => display.stop());
  const run = (args, input) =>
    spawnSync(args[0], args.slice(1), {
      env: display.env,
      input,
      encoding: "utf8",
      timeout: 20000,
      // xclip -i stays behind to serve its text: it must not hold our pipes.
      stdio: input === undefined ? "pipe" : ["pipe", "ignore", "ignore"],
    });

  const written = run([runner, "write_clipboard", JSON.stringify({ text: "Poring Card 한글" })]);
  assert.equal(written.status, 0, written.stderr);
  assert.equal(written.stdout, "null\n");
  assert.equal(run(["xclip", "-o", "-selection", "clipboard"]).stdout, "Poring Card 한글");

  // Another program takes the clipboard; the runner's helper steps aside.
  run(["xclip", "-i", "-selection", "clipboard"], "taken");
  await sleep(200);
  assert.equal(run(["xclip", "-o", "-selection", "clipboard"]).stdout, "taken");
});
