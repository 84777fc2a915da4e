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

// How much slower than an idle machine this one runs now: the load per core, at least 1 and at
// most 8. A wait of `ms` on an idle machine is `patient(ms)` here, so a loaded machine gets the
// time it needs while a hang on an idle one still fails at once.
export function slowness() {
  const perCore = os.loadavg()[0] / Math.max(1, os.availableParallelism?.() ?? os.cpus().length);
  return Math.min(8, Math.max(1, perCore));
}
export const patient = (ms) => Math.round(ms * slowness());

// Resolves true once the child has exited, false when `ms` pass first.
export function exited(child, ms) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), ms);
    child.once("exit", () => {
      clearTimeout(timer);
      resolve(true);
    });
  });
}

// Asks a child to end, then makes it: SIGTERM, and SIGKILL when it is still there after `ms`.
// Resolves once it is gone, so nothing of it keeps this process alive.
export async function endChild(child, ms = 5000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill("SIGTERM");
  if (await exited(child, ms)) return;
  child.kill("SIGKILL");
  await exited(child, ms);
}

// Removes a test's work folder without making the test wait: a folder of 250,000 extracted files
// takes minutes to delete on a loaded disk, long after the test's checks are done. The folder is
// renamed aside at once and deleted by an rm of its own that outlives this process.
export function removeWhenDone(dir) {
  if (!fs.existsSync(dir)) return;
  const aside = `${dir}.removing`;
  try {
    fs.renameSync(dir, aside);
  } catch (_) {
    fs.rmSync(dir, { recursive: true, force: true });
    return;
  }
  spawn("rm", ["-rf", "--", aside], { detached: true, stdio: "ignore" }).unref();
}

// The ids of the processes whose parent is `pid` (the program the driver started).
export function childPids(pid) {
  const pids = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      // The parent id is the second field after the command name's closing parenthesis.
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid) pids.push(Number(entry));
    } catch (_) {
      // the process ended meanwhile
    }
  }
  return pids;
}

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
  xvfb.stdio[3].destroy();
  return {
    env,
    async stop() {
      for (const child of children.reverse()) await endChild(child);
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
  // The program is the driver's child: it goes with the driver, by its id, when it outlives the
  // session (a window that would not close keeps the display and so this process alive).
  const stop = async () => {
    const program = childPids(driver.pid);
    await endChild(driver);
    for (const pid of program) {
      try {
        process.kill(pid, "SIGKILL");
      } catch (_) {
        // it ended with its session
      }
    }
  };
  return { base, stop };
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
