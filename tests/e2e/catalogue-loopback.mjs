// An HTTPS server on 127.0.0.1 for the catalogue and shop page tests: it stands in for the
// repository's raw-file host, the NPC sprite list site and the item service. Its certificate is
// made with openssl and named as ca_file in the TOVIK_SETTINGS file, which the back end's
// lookups trust and, under --automation, the web view trusts for the raw-file host.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { openApp, repoRoot, skipUnlessWindow } from "./app-session.mjs";

// Text that would build an element if a page put it into markup unescaped.
export const MARKUP = `"'><img id="injected" src=x>&`;

export async function startLoopbackHttps(route) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-loopback-"));
  const cert = path.join(dir, "cert.pem");
  const key = path.join(dir, "key.pem");
  const made = spawnSync(
    "openssl",
    [
      "req",
      "-x509",
      "-newkey",
      "ec",
      "-pkeyopt",
      "ec_paramgen_curve:prime256v1",
      "-nodes",
      "-days",
      "2",
      "-subj",
      "/CN=127.0.0.1",
      "-addext",
      "subjectAltName=IP:127.0.0.1",
      "-keyout",
      key,
      "-out",
      cert,
    ],
    { stdio: "ignore" },
  );
  if (made.status !== 0) throw new Error("openssl could not make a certificate");
  const requests = [];
  const server = https.createServer(
    { cert: fs.readFileSync(cert), key: fs.readFileSync(key) },
    (request, response) => {
      requests.push(request.url);
      const answer = route(request.url) ?? { status: 404, body: "not found" };
      const send = () => {
        response.writeHead(answer.status ?? 200, {
          "content-type": answer.type ?? "text/plain",
          // The page fetches the item databases across origins, as the real host allows.
          "access-control-allow-origin": "*",
        });
        response.end(answer.body ?? "");
      };
      // A slow host: the answer comes after `delayMs`.
      if (answer.delayMs) setTimeout(send, answer.delayMs);
      else send();
    },
  );
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const host = `127.0.0.1:${server.address().port}`;
  return {
    host,
    caFile: cert,
    requests,
    // A TOVIK_SETTINGS file pointing every web host at this server.
    settingsFile(extra = {}) {
      const file = path.join(dir, "settings.json");
      const settings = {
        repository_raw_host: host,
        npc_list_host: host,
        divine_pride_host: host,
        divine_pride_image_host: host,
        ca_file: cert,
        http_timeout_ms: 5000,
        ...extra,
      };
      fs.writeFileSync(file, JSON.stringify(settings));
      return file;
    },
    close() {
      server.closeAllConnections?.();
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The shared corpus's rAthena folder; skips the test file (77) without it or the window tools.
export function corpusRathenaOrSkip() {
  skipUnlessWindow();
  const shared = process.env.TOVIK_SHARED_DIR ?? path.join(repoRoot, "..", "shared");
  const dir = path.join(shared, "corpus", "rathena");
  if (!fs.existsSync(path.join(dir, "pre-re", "item_db_equip.yml"))) {
    console.log("SKIP: the shared corpus is not available");
    process.exit(77);
  }
  return dir;
}

// The window of this test file with every web host pointed at a loopback server answering
// `route`; both end with the file.
export async function openWithLoopback(route) {
  const server = await startLoopbackHttps(route);
  const app = await openApp({ env: { TOVIK_SETTINGS: server.settingsFile() } });
  test.after(async () => {
    await app.close();
    server.close();
  });
  return { app, server, status: () => app.text("#status") };
}
