// A small client of Chromium's DevTools protocol over node's built-in
// WebSocket (node 20: --experimental-websocket): starts a headless browser,
// opens pages in it, sends commands and hears events.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

/** Resolves with the first match of `pattern` in a child's output stream. */
export function firstMatch(stream, pattern, what, timeoutMs = 30000) {
  return new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`${what}: nothing after ${timeoutMs / 1000} s; output:\n${seen}`)), timeoutMs);
    stream.setEncoding("utf8");
    stream.on("data", (chunk) => {
      seen += chunk;
      const m = pattern.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m);
      }
    });
  });
}

export class Browser {
  static async launch(executable = "chromium") {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "underfoot-chromium-"));
    const args = [
      "--headless=new",
      "--no-sandbox", // CI runs as root, where the sandbox cannot start
      "--enable-unsafe-swiftshader", // WebGL on the CPU (the GPU process dies with --use-gl=swiftshader)
      "--remote-debugging-port=0",
      `--user-data-dir=${profile}`,
      "--no-first-run",
      "--no-default-browser-check",
      "--mute-audio",
      "about:blank",
    ];
    const child = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe"] });
    const m = await firstMatch(child.stderr, /DevTools listening on (ws:\/\/\S+)/, "starting chromium");
    const ws = new WebSocket(m[1]);
    await new Promise((resolve, reject) => {
      ws.onopen = resolve;
      ws.onerror = () => reject(new Error("cannot connect to chromium's DevTools socket"));
    });
    return new Browser(child, ws, profile);
  }

  constructor(child, ws, profile) {
    this.child = child;
    this.ws = ws;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    ws.onmessage = (event) => {
      const msg = JSON.parse(event.data);
      if (msg.id !== undefined) {
        const p = this.pending.get(msg.id);
        if (!p) return;
        this.pending.delete(msg.id);
        if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
        else p.resolve(msg.result);
      } else {
        for (const l of this.listeners) l(msg);
      }
    };
  }

  /** Sends a command; rejects when the browser has not answered within `timeoutMs`. */
  send(method, params = {}, sessionId = undefined, timeoutMs = 30000) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.ws.send(JSON.stringify(msg));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer from the browser within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const done = (f) => (v) => {
        clearTimeout(timer);
        f(v);
      };
      this.pending.set(id, { resolve: done(resolve), reject: done(reject), method });
    });
  }

  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, targetId, sessionId);
  }

  close() {
    try {
      this.ws.close();
    } catch (e) {}
    this.child.kill("SIGTERM");
    // The browser may still be writing its profile as it ends.
    this.child.once("exit", () => fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 }));
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = []; // {t, text}
    this.errors = [];
    browser.listeners.add((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
        this.console.push({ t: Date.now(), text });
        if (this.onConsole) this.onConsole(text);
      } else if (msg.method === "Runtime.exceptionThrown") {
        const d = msg.params.exceptionDetails;
        this.errors.push((d.exception && d.exception.description) || d.text);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  /** The value of a JavaScript expression in the page; undefined when the page
   * does not answer within 5 s (while it loads, say). */
  async evaluate(expression) {
    // A page navigating away meanwhile answers nothing either.
    const r = await Promise.race([
      this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }).catch((e) => {
        if (/navigated or closed|context/i.test(e.message)) return null;
        throw e;
      }),
      sleep(5000).then(() => null),
    ]);
    if (!r) return undefined;
    if (r.exceptionDetails) throw new Error(`evaluate ${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  async screenshot(file) {
    await this.send("Page.bringToFront");
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  async touch(type, x, y) {
    await this.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  }

  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await sleep(80);
    await this.touch("touchEnd", x, y);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
