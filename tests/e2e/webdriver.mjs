// A small W3C WebDriver client over fetch, and the X display the real window runs on.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export function hasProgram(name) {
  return spawnSync("sh", ["-c", `command -v ${name}`], { stdio: "ignore" }).status === 0;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Xvfb on a display of its choosing (-displayfd), with openbox as window manager when present,
// and a throw-away HOME and XDG folders so nothing of the user's desktop is read or written.
export async function startDisplay({ windowManager = true } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "tovik-e2e-"));
  for (const dir of ["config", "data", "cache", "runtime"])
    fs.mkdirSync(path.join(home, dir), { mode: 0o700 });
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    xvfb.once("exit", (code) => reject(new Error("Xvfb ended with " + code)));
  });
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_RUNTIME_DIR: path.join(home, "runtime"),
    GSETTINGS_BACKEND: "memory",
    NO_AT_BRIDGE: "1",
  };
  delete env.WAYLAND_DISPLAY;
  const children = [xvfb];
  if (windowManager && hasProgram("openbox")) {
    children.push(spawn("openbox", ["--sm-disable"], { env, stdio: "ignore" }));
    await sleep(300);
  }
  return {
    env,
    stop() {
      for (const child of children.reverse()) child.kill("SIGTERM");
      fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// `log`: a file that takes the driver's and so the program's standard error.
export async function startDriver(env, { log } = {}) {
  const port = await freePort();
  const stderr = log ? fs.openSync(log, "a") : "ignore";
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", stderr] });
  if (log) fs.closeSync(stderr);
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(base + "/status");
      break;
    } catch (_) {
      await sleep(50);
    }
  }
  return { base, stop: () => driver.kill("SIGTERM") };
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async start(base, binary, args = []) {
    const body = { capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } } };
    const reply = await request(base, "POST", "/session", body);
    return new Session(base, reply.sessionId);
  }

  call(method, route, body) {
    return request(this.base, method, `/session/${this.id}${route}`, body);
  }

  handles() {
    return this.call("GET", "/window/handles");
  }

  switchTo(handle) {
    return this.call("POST", "/window", { handle });
  }

  run(script, ...args) {
    return this.call("POST", "/execute/sync", { script, args });
  }

  // The script gets a callback as its last argument.
  runAsync(script, ...args) {
    return this.call("POST", "/execute/async", { script, args });
  }

  async screenshot(file) {
    const data = await this.call("GET", "/screenshot");
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  end() {
    return this.call("DELETE", "");
  }
}

async function request(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    // Longer than the driver's own 30 s script time-out, so a slow script is reported by the
    // driver (which then is free again) rather than abandoned here while it still runs.
    signal: AbortSignal.timeout(120000),
  }).catch((error) => {
    throw new Error(`${method} ${route}: ${error.message}`);
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(json.value)}`);
  return json.value;
}
