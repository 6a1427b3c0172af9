// The page in a phone's browser: headless Chromium at a phone's size
// (844 × 390, touch) driven through its DevTools protocol. It opens the served
// page, waits for the menu (and its note that the sound starts at the first
// tap, gone after it), taps World 01's Play, closes the advert card with a
// tap, hides the page and sees the level pause (and resumes it), holds the
// on-screen right arrow for two seconds and checks through the trace that the
// player moved; reloads and finds the progress kept; and replays World 01's recorded run
// from the page's address to its flag; an HTTP probe the browser refuses is
// logged as an error; without the browser's storage the menu says that
// progress is not kept. A screenshot of each state goes to
// the output folder, with report.json (the time of the first drawn menu).
//
//   node --experimental-websocket tools/web/browser_test.mjs [--page build/web] [--out build/web-test]
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Browser, firstMatch, sleep } from "./cdp.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const pageDir = path.resolve(option("--page", path.join(root, "build/web")));
const outDir = path.resolve(option("--out", path.join(root, "build/web-test")));
const chromium = option("--chromium", "chromium");
// Generous limits: a test waits for what it needs, never for a fixed time,
// except the two seconds the arrow is held (a player's real-time hold).
const WAIT_MS = 60000;
const REPLAY_MS = 240000;

fs.mkdirSync(outDir, { recursive: true });
for (const f of fs.readdirSync(outDir)) if (f.endsWith(".png")) fs.rmSync(path.join(outDir, f));

const report = {};
let server;
let browser;
let step = "starting";
const say = (text) => console.log(`[web test] ${text}`);

function traceOf(page, from = 0) {
  const out = [];
  for (const line of page.console.slice(from)) {
    if (!line.text.startsWith("{")) continue;
    try {
      out.push(JSON.parse(line.text));
    } catch (e) {}
  }
  return out;
}

async function waitFor(page, what, predicate, timeoutMs = WAIT_MS) {
  if (process.env.WEB_TEST_VERBOSE) say(`waiting for ${what}`);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const got = await predicate();
    if (got) return got;
    if (page.errors.length) throw new Error(`${what}: the page failed: ${page.errors[0]}`);
    if (Date.now() > deadline) {
      const last = page.console.slice(-3).map((c) => c.text.slice(0, 600)).join("\n  ");
      throw new Error(`${what}: not within ${timeoutMs / 1000} s; the page's last lines:\n  ${last}`);
    }
    await sleep(50);
  }
}

// The last trace step that has `key` (player, or a watched entity).
function lastStep(page, from, test) {
  const steps = traceOf(page, from).filter((j) => j.step !== undefined && test(j));
  return steps.length ? steps[steps.length - 1] : null;
}

async function cssPerOutputPixel(page) {
  return page.evaluate(
    "(() => { const c = document.getElementById('canvas'); return c.getBoundingClientRect().width / c.width; })()"
  );
}

async function centreOf(page, screen) {
  const k = await cssPerOutputPixel(page);
  return { x: (screen.x + screen.w / 2) * k, y: (screen.y + screen.h / 2) * k };
}

async function shot(page, name) {
  await page.screenshot(path.join(outDir, name));
  say(`screenshot ${path.join(path.relative(root, outDir), name)}`);
}

async function open(page, base, query) {
  await page.send("Page.navigate", { url: base + "index.html" + query });
  // What the page before said until it went is no part of this one.
  await waitFor(page, `the page ${query}`, async () => (await page.evaluate("location.search")) === query);
  page.console.length = 0;
  page.errors.length = 0;
}

// The player's own configuration, in the page's storage (SDL's preference
// folder, beside the store), copied to IndexedDB before it returns.
const userConfig = { ads: { interstitialMinSeconds: 0, interstitialStartSeconds: 0 } };
async function writeUserConfig(page) {
  await waitFor(page, "the page's file system", () => page.evaluate("typeof FS !== 'undefined' && !!Module.underfootStorage && Module.calledRun === true"));
  await page.evaluate(
    `FS.mkdirTree("/libsdl/underfoot/underfoot"); FS.writeFile("/libsdl/underfoot/underfoot/config.json", ${JSON.stringify(JSON.stringify(userConfig))}); Module.underfootStorage.sync("test"); true`
  );
  await waitFor(page, "the configuration copied to storage", () => page.evaluate("Module.underfootStorage.idle() && Module.underfootStorage.confirmed > 0"));
}

async function main() {
  step = "serving the page";
  server = spawn("python3", [path.join(root, "tools/web/serve.py"), "--dir", pageDir, "--port", "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const served = await firstMatch(server.stdout, /(http:\/\/\S+\/)index\.html/, "serving the page");
  const base = served[1];

  step = "starting chromium";
  browser = await Browser.launch(chromium);
  const page = await browser.newPage();
  // Everything the page says, for reading after a failure.
  const consoleLog = fs.createWriteStream(path.join(outDir, "console.log"));
  page.onConsole = (text) => consoleLog.write(text + "\n");
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  await page.send("Emulation.setDeviceMetricsOverride", {
    width: 844,
    height: 390,
    deviceScaleFactor: 2,
    mobile: true,
    screenOrientation: { type: "landscapePrimary", angle: 90 },
  });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  // An advert card at the first scene change (not after the frequency cap's
  // first minute), as the test plays it.
  step = "the player's configuration";
  await open(page, base, "");
  // The first load, with nothing cached: the figure the report gives.
  report.firstMenuFrameMs = Math.round(await waitFor(page, "the first drawn frame", () => page.evaluate("window.underfootFirstFrameMs")));
  say(`first drawn menu ${report.firstMenuFrameMs} ms after navigation`);
  await writeUserConfig(page);

  // --- the menu ---------------------------------------------------------------
  step = "the menu";
  const play = "World 01/Play Button";
  const right = "Right Button";
  await open(page, base, "?trace=console" + [play, right].map((w) => "&watch=" + encodeURIComponent(w)).join(""));
  const menuStep = await waitFor(page, "the menu's World 01 Play button", async () =>
    lastStep(page, 0, (j) => j.scene === "Main Menu" && j.watch && j.watch[play] && j.watch[play].active && j.watch[play].screen)
  );
  report.firstMenuFrameMsAgain = Math.round(await waitFor(page, "the first drawn frame", () => page.evaluate("window.underfootFirstFrameMs")));
  say(`first drawn menu ${report.firstMenuFrameMsAgain} ms after navigation, loaded again`);
  await shot(page, "01-menu.png");
  // Before the first touch the page says when the sound starts, in words for a finger.
  const soundNote = () => page.evaluate("(() => { const n = document.getElementById('sound'); return n && !n.hidden ? n.textContent : ''; })()");
  const note = await soundNote();
  if (note !== "Sound starts at your first tap") throw new Error(`before the first touch the sound note reads "${note}"`);

  // --- World 01, its advert card closed with a tap ----------------------------------
  step = "tapping World 01's Play";
  let from = page.console.length;
  const playAt = await centreOf(page, menuStep.watch[play].screen);
  await page.tap(playAt.x, playAt.y);
  await waitFor(page, "World 01 opening after the tap on Play", async () =>
    traceOf(page, from).find((j) => j.event === "scene" && j.name.startsWith("World 01"))
  );
  if (await soundNote()) throw new Error("the sound note still shows after the first touch");
  step = "the advert card";
  await waitFor(page, "the advert card", async () => traceOf(page, from).find((j) => j.event === "card" && j.open));
  await shot(page, "02-advert-card.png");
  from = page.console.length;
  await page.tap(422, 195);
  await waitFor(page, "the advert card closing after a tap", async () =>
    traceOf(page, from).find((j) => j.event === "card" && !j.open)
  );

  // --- hidden page: the level pauses ----------------------------------------------
  step = "hiding the page";
  from = page.console.length;
  const other = await browser.send("Target.createTarget", { url: "about:blank", newWindow: false, background: false });
  await browser.send("Target.activateTarget", { targetId: other.targetId });
  const hidden = await waitFor(page, "the page hidden behind another tab", async () =>
    (await page.evaluate("document.visibilityState")) === "hidden" ? "hidden" : null, 10000
  ).catch(() => null);
  report.hiddenBy = hidden ? "another tab in front" : "focus lost (the browser kept the page visible)";
  if (!hidden) await page.evaluate("window.dispatchEvent(new Event('blur'))");
  await sleep(300);
  await browser.send("Target.activateTarget", { targetId: page.targetId });
  await browser.send("Target.closeTarget", { targetId: other.targetId });
  await waitFor(page, "the level pausing because the player looked away", async () =>
    traceOf(page, from).find((j) => j.event === "log" && j.message === "level paused: the player looked away")
  );
  say(`the level paused (${report.hiddenBy})`);
  await shot(page, "03-paused.png");
  // Back to the level with the confirm key (a paused level runs no physics
  // steps, so the trace shows no places of the panel's buttons to tap).
  from = page.console.length;
  for (const type of ["keyDown", "keyUp"])
    await page.send("Input.dispatchKeyEvent", { type, key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 });
  await waitFor(page, "the level resuming after the confirm key", async () => traceOf(page, from).find((j) => j.event === "resumed"));


  // --- the on-screen right arrow, held for two seconds -----------------------------
  step = "holding the on-screen right arrow";
  const before = await waitFor(page, "the player and the on-screen right arrow", async () =>
    lastStep(page, 0, (j) => j.player && j.timeScale > 0 && j.watch && j.watch[right] && j.watch[right].active && j.watch[right].screen)
  );
  const rightAt = await centreOf(page, before.watch[right].screen);
  from = page.console.length;
  await page.touch("touchStart", rightAt.x, rightAt.y);
  await sleep(2000);
  await shot(page, "04-running-right.png");
  await page.touch("touchEnd", rightAt.x, rightAt.y);
  const after = await waitFor(page, "trace steps while the arrow was held", async () => lastStep(page, from, (j) => j.player));
  report.playerMoved = after.player.x - before.player.x;
  say(`the player moved ${report.playerMoved.toFixed(2)} units to the right (x ${before.player.x.toFixed(2)} → ${after.player.x.toFixed(2)})`);
  if (!(report.playerMoved > 1)) throw new Error(`holding the right arrow for 2 s moved the player by ${report.playerMoved} units`);

  // --- progress kept over a reload ---------------------------------------------------
  step = "reloading";
  await waitFor(page, "the progress copied to the browser's storage", () =>
    page.evaluate("Module.underfootStorage.confirmed > 0 && Module.underfootStorage.idle() && !Module.underfootStorage.problem")
  );
  const loadedAt = await page.evaluate("performance.timeOrigin");
  page.console.length = 0;
  await page.send("Page.reload", { ignoreCache: true });
  await waitFor(page, "the menu after the reload", () =>
    page.evaluate(`performance.timeOrigin !== ${loadedAt} && window.underfootFirstFrameMs !== undefined`)
  );
  await shot(page, "05-reloaded.png");
  await open(page, base, "?prefs-dump");
  // The dump prints one JSON object over many lines, from "{" to "}".
  const prefs = await waitFor(page, "the preference store's dump", async () => {
    const lines = page.console.map((c) => c.text);
    const start = lines.indexOf("{");
    const end = lines.indexOf("}", start);
    if (start < 0 || end < 0) return null;
    return JSON.parse(lines.slice(start, end + 1).join("\n"));
  });
  const kept = Object.keys(prefs).filter((k) => k.startsWith("World01"));
  say(`progress kept over the reload: ${kept.join(", ")}`);
  if (!kept.some((k) => k.endsWith("spawnScene"))) throw new Error(`no World 01 spawn record in the store after the reload: ${JSON.stringify(prefs)}`);

  // --- World 01's recorded run, from the page's address -------------------------------
  step = "replaying World 01's recorded run";
  await open(page, base, `?scene=${encodeURIComponent("World 01")}&input=runs/world01_1.input&no-adverts&trace=console`);
  const started = Date.now();
  const flag = await waitFor(
    page,
    "World 01's recorded run reaching its flag (the next section opening)",
    async () => traceOf(page).find((j) => j.event === "scene" && j.name === "World 01-2"),
    REPLAY_MS
  );
  report.replaySeconds = Math.round((Date.now() - started) / 100) / 10;
  report.replayFrames = flag.frame;
  const deaths = traceOf(page).filter((j) => j.event === "log" && /died|death/i.test(j.message));
  say(`World 01's run reached its flag in frame ${flag.frame} (${report.replaySeconds} s)`);
  if (deaths.length) throw new Error(`the recorded run died on the way: ${deaths[0].message}`);
  await shot(page, "06-replay-next-section.png");

  // --- the HTTP probe through the browser's fetch ------------------------------------
  // A probe host in the player's configuration (in the page's storage): the
  // request is an https one to this machine's plain HTTP server, which the
  // browser refuses; the failure is logged like any other.
  step = "the HTTP probe";
  userConfig.probe = { host: new URL(base).host };
  await writeUserConfig(page);
  await open(page, base, "?scene=Diagnostics&trace=console");
  const probe = await waitFor(page, "the probe's log line", async () =>
    traceOf(page).find((j) => j.event === "log" && j.message.startsWith("search?q=hi:"))
  );
  say(`the probe logged: ${probe.message}`);
  if (!probe.message.startsWith("search?q=hi: Error: ")) throw new Error(`the refused request was logged as ${probe.message}`);

  // --- a browser that refuses storage ---------------------------------------------------
  // (IndexedDB taken away before the page's own script runs, as some private
  // modes do): the game plays on, says so in the console and on the menu.
  step = "a browser that refuses storage";
  const privatePage = await browser.newPage();
  await privatePage.send("Runtime.enable");
  await privatePage.send("Page.enable");
  await privatePage.send("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 2, mobile: true });
  await privatePage.send("Page.addScriptToEvaluateOnNewDocument", {
    source: "Object.defineProperty(window, 'indexedDB', { get: () => undefined });",
  });
  await privatePage.send("Page.navigate", { url: base + "index.html?trace=console" });
  // The page's line and the game's own warning (its log, before the trace opens).
  await waitFor(privatePage, "the console saying that progress is not kept", async () =>
    privatePage.console.filter((c) => c.text.includes("progress is not kept: this browser refuses storage")).length >= 2
  );
  await waitFor(privatePage, "the menu without storage", async () =>
    lastStep(privatePage, 0, (j) => j.scene === "Main Menu")
  );
  await shot(privatePage, "07-menu-without-storage.png");
  say("without storage the game plays on and says that progress is not kept");

  fs.writeFileSync(path.join(outDir, "report.json"), JSON.stringify(report, null, 2) + "\n");
  say("passed");
}

// Stopped from outside (ctest's time-out): the browser and the server go too.
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    if (browser) browser.child.kill("SIGKILL");
    if (server) server.kill("SIGTERM");
    process.exit(1);
  });
}

main()
  .then(() => 0)
  .catch((e) => {
    console.error(`[web test] FAILED at ${step}: ${e.message}`);
    return 1;
  })
  .then((code) => {
    if (browser) browser.close();
    if (server) server.kill("SIGTERM");
    process.exit(code);
  });
