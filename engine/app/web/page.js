// The page's side of the runtime, run before the program starts:
//  - the page's address query becomes the program's command line
//    (index.html?scene=World%2001&input=runs/world01_1.input&no-adverts&trace=console);
//  - the preference folder lives in the browser's storage (IndexedDB): it is
//    read before the program starts, and copied back after every commit of the
//    store and when the page is hidden or closed;
//  - the time of the first drawn picture is noted (window.underfootFirstFrameMs,
//    milliseconds since navigation) for the page's tests.
(function () {
  // --- the command line --------------------------------------------------
  const options = {
    scene: (v) => ["--scene", v],
    input: (v) => ["--input", v.startsWith("/") ? v : "/data/" + v],
    "no-adverts": () => ["--no-adverts"],
    // The trace goes to the console, one JSON object a line.
    trace: () => ["--trace", "/dev/stdout"],
    watch: (v) => ["--watch", v],
    "prefs-dump": () => ["--prefs-dump"],
  };
  // (Plain syntax here: the build's JavaScript minifier mangles destructuring.)
  const args = [];
  new URLSearchParams(window.location.search).forEach((value, key) => {
    if (!(key in options)) {
      console.warn("page option '" + key + "' is not known (known: " + Object.keys(options).join(", ") + ")");
      return;
    }
    Array.prototype.push.apply(args, options[key](value));
  });
  Module.arguments = args;
  Module.canvas = document.getElementById("canvas");
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // --- progress in the browser's storage ----------------------------------
  // SDL's preference folder on the web is /libsdl/<org>/<app>/.
  const storage = {
    problem: "",
    busy: false,
    again: false,
    started: 0,
    confirmed: 0,
    // Starts a copy of the folder to IndexedDB now, or right after the one
    // under way (so the last commit always reaches storage).
    sync(why) {
      if (storage.problem) return;
      if (storage.busy) {
        storage.again = true;
        return;
      }
      storage.busy = true;
      storage.started++;
      FS.syncfs(false, (err) => {
        storage.busy = false;
        if (err) console.warn("progress could not be copied to the browser's storage (" + why + "): " + err);
        else storage.confirmed++;
        if (storage.again) {
          storage.again = false;
          storage.sync("queued");
        }
      });
    },
    idle() {
      return !storage.busy && !storage.again;
    },
  };
  Module.underfootStorage = storage;
  const refuse = (reason) => {
    storage.problem = String(reason && reason.message ? reason.message : reason);
    console.warn("progress is not kept: this browser refuses storage (" + storage.problem + ")");
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir("/libsdl");
    if (typeof indexedDB === "undefined" || !indexedDB) {
      refuse("no IndexedDB");
      return;
    }
    try {
      FS.mount(IDBFS, {}, "/libsdl");
    } catch (e) {
      refuse(e);
      return;
    }
    addRunDependency("underfoot-storage");
    let settled = false;
    const done = (err) => {
      if (settled) return;
      settled = true;
      if (err) refuse(err);
      removeRunDependency("underfoot-storage");
    };
    // A browser that never answers (some private modes) must not hold the game.
    setTimeout(() => done("the browser's storage did not answer within 5 s"), 5000);
    try {
      FS.syncfs(true, done);
    } catch (e) {
      done(e);
    }
  });
  // A hidden page: the game pauses as on the desktop when it loses focus (the
  // runtime counts these), and progress is copied once more.
  Module.underfootTimesHidden = 0;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "hidden") return;
    Module.underfootTimesHidden++;
    storage.sync("hidden");
  });
  window.addEventListener("pagehide", () => storage.sync("pagehide"));

  // --- first picture --------------------------------------------------------
  Module.underfootFirstFrame = () => {
    window.underfootFirstFrameMs = performance.now();
    const loading = document.getElementById("loading");
    if (loading) loading.style.display = "none";
    console.log("first frame drawn " + Math.round(window.underfootFirstFrameMs) + " ms after navigation");
  };
  Module.setStatus = (text) => {
    const loading = document.getElementById("loading");
    if (loading && text && window.underfootFirstFrameMs === undefined) loading.textContent = text;
  };
})();
