#include "engine/app/App.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/app/EngineModule.h"
#include "engine/app/InputRecorder.h"
#include "engine/app/MapPicture.h"
#include "engine/app/SceneDump.h"
#include "engine/app/SceneReloader.h"
#include "engine/app/StopSignals.h"
#include "engine/app/ScriptedInput.h"
#include "engine/app/Systems.h"
#include "engine/app/Trace.h"
#include "engine/app/WindowSettings.h"
#include "engine/app/WindowDriver.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/CheckData.h"
#include "engine/data/GameData.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageSync.h"
#include "engine/render/ImageCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/services/Configuration.h"
#include "engine/services/DesktopAdProvider.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/BrowserPage.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ApplyInputCommand(const InputCommand& command, Scene& scene, const std::function<void(LookAway)>& lookAway) {
  const InputCommand* c = &command;
  InputSource src = c->source == InputCommand::Source::Pad     ? InputSource::Pad
                    : c->source == InputCommand::Source::Touch ? InputSource::Touch
                                                               : InputSource::Keyboard;
  switch (c->verb) {
    case InputCommand::Verb::KeyDown:
    case InputCommand::Verb::KeyUp:
    case InputCommand::Verb::PadDown:
    case InputCommand::Verb::PadUp: {
      // As the window driver passes a device's event: a waiting capture
      // sees it first, then the input sources.
      SDL_Event e;
      std::memset(&e, 0, sizeof e);
      if (c->verb == InputCommand::Verb::KeyDown || c->verb == InputCommand::Verb::KeyUp) {
        e.type = c->verb == InputCommand::Verb::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDL_Keycode>(c->code);
      } else {
        e.type = c->verb == InputCommand::Verb::PadDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(c->code);
      }
      InputCapture::Offer(e);
      InputSystem::Get().HandleSdlEvent(e);
      break;
    }
    case InputCommand::Verb::Event: {
      // The same path as the window's own event: built as SDL sends it.
      SDL_Event e = LookAwayEvent(c->event);
      if (auto kind = LookAwayFrom(e); kind && lookAway) lookAway(*kind);
      break;
    }
    case InputCommand::Verb::Wait: break;  // the headless driver waits before the frame
    case InputCommand::Verb::Axis: InputSystem::Get().SetAxis(src, c->name, c->value); break;
    case InputCommand::Verb::Hold: InputSystem::Get().SetButton(src, c->name, true); break;
    case InputCommand::Verb::Release: InputSystem::Get().SetButton(src, c->name, false); break;
    case InputCommand::Verb::Click: {
      // A touch on an advert card closes the card, as in the window. A
      // video card has its own buttons: "Advert Card/Skip" skips it, any
      // other click is its "close" button (taken only after the countdown).
      if (auto* ads = Services::DesktopAds(); ads && ads->CardShowing()) {
        if (ads->CardIsVideo() && c->name == "Advert Card/Skip") {
          ads->SkipCard();
          Log::Infof("input script line {}: the click on '{}' skipped the advert card", c->line, c->name);
        } else if (ads->CardCountdown() > 0.0f) {
          Log::Infof("input script line {}: the advert card offers no close button yet", c->line);
        } else {
          ads->CloseCard();
          Log::Infof("input script line {}: the click on '{}' closed the advert card", c->line, c->name);
        }
        break;
      }
      Entity* e = scene.Find(c->name);
      if (!e) {
        Log::Warningf("input script line {}: no active entity '{}' to click", c->line, c->name);
      } else if (!UiSystem::Click(*e)) {
        Log::Warningf("input script line {}: '{}' is not an interactable button{}", c->line, c->name,
                      RectTransform::IsShown(*e) ? "" : " (hidden: scale 0)");
      }
      break;
    }
  }
}

namespace {

// Applies the script's commands of one frame to the input sources and the UI.
void ApplyScript(const ScriptedInput& script, long long frame, Scene& scene,
                 const std::function<void(LookAway)>& lookAway) {
  for (const InputCommand* c : script.CommandsAt(frame)) ApplyInputCommand(*c, scene, lookAway);
}

// Absolute, with symbolic links resolved where the path exists, so paths from
// the shell, the data folder and the files a map names compare as written.
std::string AbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) return path;
  fs::path canon = fs::weakly_canonical(abs, ec);
  return (ec ? abs.lexically_normal() : canon).string();
}

OverlayState CurrentOverlay() {
  OverlayState s;
  if (auto* ads = Services::DesktopAds()) {
    s.cardShowing = ads->CardShowing();
    s.cardText = ads->CardText();
    s.cardIsVideo = ads->CardIsVideo();
    s.cardCountdown = ads->CardCountdown();
  }
  s.touch = VirtualInput::TouchSeen();
  if (auto* share = Services::DesktopShare()) s.notice = share->Notice();
  return s;
}

// A short line the game shows for a few seconds of real time, for what the
// player must know of the runtime itself (progress that cannot be saved).
struct RuntimeNotice {
  static constexpr float SECONDS = 5.0f;
  std::string text;
  float remaining = 0.0f;
  void Show(std::string t) {
    Log::Infof("notice shown: {}", t);
    text = std::move(t);
    remaining = SECONDS;
  }
  void Tick(float dt) {
    if (remaining > 0.0f && (remaining -= dt) <= 0.0f) text.clear();
  }
};

// Silences the process's standard error while SDL probes video and sound
// devices: the libraries under it print their own probing failures there
// ("XDG_RUNTIME_DIR is invalid or not set", ALSA's card search), which read
// like failures of the game. What matters comes back through SDL_GetError and
// is reported by the game itself. SDL_VERBOSE_DEVICES=1 keeps the output.
class QuietStderr {
 public:
  QuietStderr() {
    if (const char* v = SDL_getenv("SDL_VERBOSE_DEVICES"); v && *v && *v != '0') return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = saved_ >= 0 ? open("/dev/null", O_WRONLY) : -1;
    if (null < 0) {
      Restore();
      return;
    }
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

// Keeps a store current in Prefs for the run; every way out of RunApp lets go of it.
class CurrentPrefs {
 public:
  explicit CurrentPrefs(PreferenceStore* store) { Prefs::SetStore(store); }
  ~CurrentPrefs() { Prefs::SetStore(nullptr); }
  CurrentPrefs(const CurrentPrefs&) = delete;
  CurrentPrefs& operator=(const CurrentPrefs&) = delete;
};

// What the frames use. In a browser page the browser runs the frames after
// RunFrames has unwound (RunWindow never returns there, and the stack it left
// is reused), so all of it lives on the heap; there it is never freed.
struct FrameState {
  FrameState(const AppOptions& o, const std::string& d, const ScriptedInput& s) : opt(o), dataDir(d), script(s) {}
  AppOptions opt;
  std::string dataDir;
  ScriptedInput script;
  RuntimeNotice notice;  // outlives the runtime, whose overlay reads it
  Runtime rt;
  std::unique_ptr<GameData> data;
  Trace trace;
  long long frame = 0;
  InputRecorder recorder;
  std::function<void(LookAway)> lookAway;
  std::unique_ptr<SceneReloader> reloader;
};

// Builds the runtime, enters the start scene and runs the frames; the caller
// has set up SDL, the services and the input bindings, and shuts them down.

int RunFrames(const AppOptions& options, const std::string& dataFolder, const ScriptedInput& inputScript,
              Renderer* renderer) {
  auto state = std::make_unique<FrameState>(options, dataFolder, inputScript);
  const AppOptions& opt = state->opt;
  const std::string& dataDir = state->dataDir;
  const ScriptedInput& script = state->script;
  const bool headless = opt.headless;
  std::string error;
  int exitCode = 0;
  RuntimeNotice& notice = state->notice;  // lives beside the runtime, whose overlay reads it
  Runtime& rt = state->rt;
  InstallSystems(rt, renderer);
  auto* rs = rt.scene().GetSystem<RenderSystem>();
  // What is drawn above the game: the advert card, the share sheet's notice,
  // else the runtime's own.
  auto overlay = [&notice] {
    OverlayState s = CurrentOverlay();
    if (s.notice.empty()) s.notice = notice.text;
    return s;
  };
  if (rs) {
    // The runtime's notice; a browser that refuses storage: the menu says
    // that progress is not kept.
    rs->SetOverlay([overlay, menu = opt.defaultScene, storageProblem = StorageSync::Problem()] {
      OverlayState s = overlay();
      if (s.notice.empty() && !storageProblem.empty() && SceneManager::GetActiveSceneName() == menu)
        s.notice = "Progress is not saved: this browser refuses storage";
      return s;
    });
    // Headless: draw only the last frame (the screenshot).
    if (headless) rs->SetDrawEnabled(false);
  }
  PhysicsSettings::Load(dataDir + "/physics.json");
  state->data = GameData::Setup(rt, dataDir);
  auto& data = state->data;

  std::string startScene = opt.scene.empty() ? opt.defaultScene : opt.scene;
  if (!opt.sceneFile.empty()) {
    startScene = data->scenes().AddSceneFile(AbsolutePath(opt.sceneFile), error);
    if (startScene.empty()) {
      Log::Errorf("cannot use the map file '{}': {}", opt.sceneFile, error);
      return 2;
    }
  }

  Trace& trace = state->trace;
  if (!opt.watch.empty() && opt.tracePath.empty()) Log::Warning("--watch shows in the trace only: add --trace FILE");
  if (!opt.tracePath.empty()) {
    if (!trace.Open(opt.tracePath, rt, error)) {
      Log::Error(error);
      return 2;
    }
    for (const std::string& path : opt.watch) trace.Watch(path);
    if (opt.traceExtras) trace.stepExtras = [&rt, &opt](nlohmann::json& j) { opt.traceExtras(rt, j); };
    rt.afterPhysicsStep = [&trace] { trace.WriteStep(); };
  }

  long long& frame = state->frame;
  InputRecorder& recorder = state->recorder;
  if (!opt.recordPath.empty()) {
    const std::string scene = opt.sceneFile.empty() ? "--scene '" + startScene + "'" : "--scene-file '" + opt.sceneFile + "'";
    const std::string header = fmt::format(
        "# Input recorded by underfoot --record at {} Hz, adverts off.\n"
        "# Replay: underfoot --headless --no-adverts --fps {} {} --input <this file>",
        opt.fps, opt.fps, scene);
    if (!recorder.Open(opt.recordPath, header, error)) {
      Log::Error(error);
      return 2;
    }
    Button::clickObserver = [&recorder, &frame](const std::string& path) { recorder.Click(frame, path); };
  }
  std::function<void(LookAway)>& lookAway = state->lookAway;
  lookAway = [&rt, &opt, &recorder, &frame](LookAway kind) {
    Log::Infof("the player looked away ({})", LookAwayName(kind));
    recorder.Event(frame, LookAwayName(kind));
    if (opt.onLookAway) opt.onLookAway(rt, kind);
  };
  rt.onPollInput = [&] {
    ApplyScript(script, frame, rt.scene(), lookAway);
    InputSystem::Get().BeginFrame(rt.suspended());
    recorder.Sample(frame, InputSystem::Get().bindings());
  };
  rt.onFrameEnd = [&] {
    Services::Tick(Time::unscaledDeltaTime);
    Prefs::Store()->RetryPending();  // writes kept while the store was locked or could not be written
    if (std::string text = Prefs::Store()->TakeNotice(); !text.empty()) notice.Show(std::move(text));
    notice.Tick(Time::unscaledDeltaTime);
    trace.CheckPause();
#ifdef __EMSCRIPTEN__
    trace.Flush();  // a page's trace goes to the console as it happens
#endif
    trace.CheckCard();
    if (Services::App().QuitRequested()) rt.Quit();
    ++frame;
  };

  std::unique_ptr<SceneReloader>& reloader = state->reloader;
  if (opt.reload) reloader = std::make_unique<SceneReloader>(rt, *data, opt.reloadKeeper, opt.reloadWait);
  // "<frame> wait reload": the frames stop until a watched file changed and
  // was handled, so a test can edit a map at a frame of its choosing.
  auto waitForReload = [&] {
    const InputCommand* wait = reloader ? script.WaitAt(frame) : nullptr;
    if (!wait) return;
    const int before = reloader->outcomes();
    Log::Infof("input script line {}: frame {} waits for a change of the watched files", wait->line, frame);
    trace.Flush();
    const auto deadline = FileWatch::Clock::now() + std::chrono::seconds(120);
    while (reloader->outcomes() == before && !StopSignal() && FileWatch::Clock::now() < deadline) {
      SDL_Delay(5);
      reloader->Poll();
    }
    if (reloader->outcomes() == before && !StopSignal())
      Log::Errorf("input script line {}: no watched file changed within 120 seconds; the run goes on", wait->line);
  };

  bool started = opt.enterScene ? opt.enterScene(rt, startScene) : rt.scenes().LoadNow(startScene);
  if (reloader && started) reloader->Poll();  // watch the start scene's files from now on
  if (!started) {
    Log::Errorf("cannot start: scene '{}' could not be loaded", startScene);
    exitCode = 2;
  } else if (headless) {
    const long long frames = opt.frames > 0 ? opt.frames : 600;
    const float dt = static_cast<float>(1.0 / opt.fps);
    for (long long i = 0; i < frames && !rt.quitRequested() && !StopSignal(); ++i) {
      if (rs && renderer && i == frames - 1) rs->SetDrawEnabled(true);
      if (reloader) {
        waitForReload();
        reloader->Poll();
      }
      rt.Frame(dt);
      // Outside requests finish "between two frames", so the frame a result
      // arrives in does not depend on how fast the network is.
      Services::Http().WaitIdle([] { return StopSignal() != 0; });
      if (opt.afterFrame && !opt.afterFrame(rt, i)) break;
    }
  } else {
    long long limit = opt.frames;
    exitCode = RunWindow(
        rt, *renderer,
        [&rt, &reloader, limit] {
          if ((limit > 0 && Time::frameCount >= limit) || StopSignal()) rt.Quit();
          if (reloader) reloader->Poll();
        },
        lookAway, opt.recordPath.empty() && opt.inputScript.empty() ? 0.0 : 1.0 / opt.fps);
  }
  Button::clickObserver = nullptr;
  recorder.Close(frame);

  // Every output is checked to its close: a full disk fails the run, naming the file.
  if (!opt.dumpScenePath.empty()) {
    // Screen rectangles in the dump are those of the last frame's layout.
    auto* ui = rt.scene().GetSystem<UiSystem>();
    if (ui) ui->UpdateLayout();
    nlohmann::json dump = DumpScene(rt.scene());
    if (ui) dump["overlay"] = DumpOverlay(LayOutOverlay(overlay(), ui->ScreenArea()));
    if (!WriteWholeFile(opt.dumpScenePath, DumpJson(dump, 2) + "\n", error)) {
      Log::Errorf("cannot write the scene dump {}: {}", opt.dumpScenePath, error);
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (!opt.screenshotPath.empty() && renderer) {
    if (!renderer->SavePng(opt.screenshotPath)) exitCode = exitCode ? exitCode : 1;
  }
  if (!opt.mapPicturePath.empty() && started) {
    if (!SaveMapPicture(rt.scene(), opt.mapPicturePath, error)) {
      Log::Error(error);
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (!trace.Close(error)) {
    Log::Error(error);
    exitCode = exitCode ? exitCode : 1;
  }
  if (int sig = StopSignal()) {
    Log::Infof("stopped by signal {} after frame {}", sig, frame);
    if (exitCode == 0) exitCode = 128 + sig;
  }
  return exitCode;
}

// A designer tool: headless, adverts off, the player's own preference store
// never touched (each replay starts from a store of its own in memory).
int RunTool(const AppOptions& opt, const std::string& dataDir) {
  Configuration::Get().Set("ads.enabled", false);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallStopSignals();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Errorf("cannot start SDL: {}", SDL_GetError());
    return 2;
  }
  PreferenceStore* kept = Prefs::Store();
  Replayer replay = [&opt, &dataDir, kept](const ReplayRequest& req, std::string& error) {
    auto store = PreferenceStore::OpenInMemory();
    if (req.seedPrefs) req.seedPrefs(*store);
    Prefs::SetStore(store.get());
    InputSystem::Get().Reset();
    InputSystem::Get().LoadConfiguredBindings();
    ScriptedInput script;
    bool ok = req.inputScript.empty() ||
              (script.LoadFile(req.inputScript, error) && script.CheckNames(InputSystem::Get().bindings(), error));
    if (ok) {
      AppOptions run = opt;
      run.headless = true;
      run.frames = req.frames;
      run.scene = req.scene;
      run.sceneFile = req.sceneFile;
      run.inputScript = req.inputScript;
      run.tracePath.clear();
      run.screenshotPath.clear();
      run.dumpScenePath.clear();
      run.mapPicturePath.clear();
      run.reload = false;
      run.afterFrame = req.afterFrame;
      Services::InstallDesktop(Configuration::Get());
      const int code = RunFrames(run, dataDir, script, nullptr);
      Services::Reset();
      if (code != 0) {
        ok = false;
        error = fmt::format("the replay of '{}' stopped with exit code {}", req.sceneFile.empty() ? req.scene : req.sceneFile, code);
      }
    }
    Prefs::SetStore(kept);
    return ok;
  };
  const int code = opt.tool(dataDir, replay);
  SDL_Quit();
  return code;
}

}  // namespace

std::string FindDataDir(const std::string& given, std::string& how) {
  namespace fs = std::filesystem;
  if (!given.empty()) {
    how = "given with --data";
    return AbsolutePath(given);
  }
  if (char* base = SDL_GetBasePath()) {
    fs::path beside = fs::path(base) / "data";
    SDL_free(base);
    std::error_code ec;
    if (fs::is_directory(beside, ec)) {
      how = "beside the executable";
      return AbsolutePath(beside.string());
    }
  }
  // An installed copy: the data folder at its place relative to the program
  // (bin/ and share/underfoot/data under one prefix), wherever that is.
  if (char* base = SDL_GetBasePath()) {
    fs::path installed = fs::path(base) / UNDERFOOT_INSTALLED_DATA;
    SDL_free(base);
    std::error_code ec;
    if (fs::is_directory(installed, ec)) {
      how = "installed with the program";
      return AbsolutePath(installed.string());
    }
  }
  how = "of the source tree";
  return AbsolutePath(Assets::SourceDataDir());
}

int RunApp(const AppOptions& opt) {
  const bool headless = opt.headless;
  if (opt.width > 0 && !headless) Log::Warning("--size sets the screen of a headless run: the window keeps its own size");
  if (opt.width > 0 && opt.height > 0 && headless) {
    RenderSettings::headlessWidth = opt.width;
    RenderSettings::headlessHeight = opt.height;
  }
  std::string dataHow;
  const std::string dataDir = FindDataDir(opt.dataDir, dataHow);
  if (!std::filesystem::is_directory(dataDir)) {
    Log::Errorf("data folder '{}' ({}) does not exist (use --data DIR)", dataDir, dataHow);
    return 2;
  }
  Assets::SetDataDir(dataDir);
  Configuration::Get().Load(dataDir, Configuration::DefaultUserDir());

  // Preferences first: --prefs-dump needs nothing else.
  std::string prefsPath = opt.prefsPath.empty() ? PreferenceStore::DefaultPath() : opt.prefsPath;
  auto store = PreferenceStore::Open(prefsPath);
  CurrentPrefs currentPrefs(store.get());
  if (opt.prefsDump) {
    std::cout << DumpJson(store->Dump(), 2) << std::endl;
    return 0;
  }

  RegisterEngineComponents();
  if (opt.registerGame) opt.registerGame();

  if (opt.checkData) {
    CheckOptions check;
    check.checkScene = opt.checkScene;
    if (!opt.sceneFile.empty()) check.sceneFile = AbsolutePath(opt.sceneFile);
    if (check.sceneFile.empty()) std::cout << fmt::format("checking the data folder {} ({})\n", dataDir, dataHow);
    else std::cout << fmt::format("checking {} with the data folder {} ({})\n", check.sceneFile, dataDir, dataHow);
    std::vector<std::string> problems;
    bool ok = CheckData(dataDir, problems, check);
    for (auto& p : problems) std::cout << p << "\n";
    std::cout << (ok ? "data OK\n" : fmt::format("{} problem(s) found\n", problems.size()));
    return ok ? 0 : 1;
  }

  if (opt.tool) return RunTool(opt, dataDir);

  if (!opt.recordPath.empty() && headless) {
    Log::Error("--record records a window session: leave out --headless");
    return 2;
  }
  if (!opt.recordPath.empty() && !opt.inputScript.empty()) {
    Log::Error("--record and --input cannot be used together: the recording would mix in the script");
    return 2;
  }
  // A recording must replay without the advert cards that stop the game at
  // scene changes, so recording switches them off.
  if (!opt.recordPath.empty() || opt.noAdverts) Configuration::Get().Set("ads.enabled", false);

  // The input map first: the script may only name axes and buttons it has.
  InputSystem::Get().LoadConfiguredBindings();
  ScriptedInput script;
  if (!opt.inputScript.empty()) {
    std::string error;
    if (!script.LoadFile(opt.inputScript, error) || !script.CheckNames(InputSystem::Get().bindings(), error)) {
      Log::Error(error);
      return 2;
    }
    if (const InputCommand* wait = script.FirstWait(); wait && !(opt.reload && headless)) {
      Log::Errorf("{}:{}: 'wait reload' works in a headless run with --reload only", opt.inputScript, wait->line);
      return 2;
    }
  }

  // SDL: video for the window (or the offscreen screenshot), audio only with a window.
  Uint32 sdlFlags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (!headless) sdlFlags |= SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;
  else if (!opt.screenshotPath.empty()) sdlFlags |= SDL_INIT_VIDEO;
  // Our own handlers, not SDL's: SDL's only post a quit event, which the
  // headless driver never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallStopSignals();
  // A headless run draws into memory: it needs no display (SDL_VIDEODRIVER still wins).
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  int sdlStatus = 0;
  {
    QuietStderr quiet;
    sdlStatus = SDL_Init(sdlFlags);
  }
  if (sdlStatus != 0) {
    Log::Errorf("cannot start SDL: {}", SDL_GetError());
    return 2;
  }

  std::unique_ptr<Renderer> renderer;
  std::string error;
  if (!headless) {
    // The window opens as the player left it (WindowSettings), on a display
    // that is there now.
    Renderer::WindowOptions wo;
    const WindowSettings kept = WindowSettings::Load();
    bool moved = false;
    const SDL_Rect place = kept.PlaceOn(WindowSettings::Displays(), &moved);
    if (moved)
      Log::Infof("the window's remembered place ({}, {}) is on no display now: it opens centred on the main display",
                 kept.place->x, kept.place->y);
    wo.fullscreen = kept.fullscreen;
    wo.width = place.w;
    wo.height = place.h;
    if (kept.place || moved) {
      wo.x = place.x;
      wo.y = place.y;
    }
#ifdef __EMSCRIPTEN__
    // A page: the canvas fills the browser's window (the page's script keeps it so).
    wo.fullscreen = false;
    BrowserPage::ViewportSize(wo.width, wo.height);
    // A touch screen shows the on-screen controls from the start.
    if (BrowserPage::TouchPoints() > 0) VirtualInput::NoteTouch();
    if (std::string problem = StorageSync::Problem(); !problem.empty())
      Log::Warningf("progress is not kept: this browser refuses storage ({})", problem);
#endif
    std::unique_ptr<MixerAudioBackend> mixer;
    std::string soundError;
    {
      QuietStderr quiet;
      renderer = Renderer::CreateWindowed(wo, error);
      if (renderer) mixer = MixerAudioBackend::Open(soundError);
    }
    if (!renderer) {
      Log::Errorf("cannot open the window: {}", error);
      SDL_Quit();
      return 2;
    }
    // A first start: the default size with its title bar may not fit a small screen.
    if (!kept.sizeStored && !kept.fullscreen) WindowSettings::FitFirstWindow(renderer->window());
    if (!opt.windowIcon.empty()) {
      const std::string iconPath = Assets::Path(opt.windowIcon);
      std::string bytes, why;
      SDL_Surface* icon = ReadTextFile(iconPath, bytes, why) ? ImageCache::DecodePng(bytes, why) : nullptr;
      if (icon) {
        SDL_SetWindowIcon(renderer->window(), icon);
        SDL_FreeSurface(icon);
      } else {
        Log::Warningf("cannot read the window icon {}: {}", iconPath, why);
      }
    }
    InputSystem::Get().OpenDevices();
    renderer->SetKeepLastFrame(!opt.screenshotPath.empty());
    // Sound through the mixer when a device opens; silent (but timed) otherwise.
    if (mixer) Audio::SetBackend(std::move(mixer));
    else Log::Warningf("no sound: {}", soundError);
  } else if (!opt.screenshotPath.empty()) {
    renderer = Renderer::CreateOffscreen(RenderSettings::headlessWidth, RenderSettings::headlessHeight, error);
    if (!renderer) Log::Errorf("cannot create the offscreen renderer for the screenshot: {}", error);
  }

  Services::InstallDesktop(Configuration::Get());

  int exitCode = RunFrames(opt, dataDir, script, renderer.get());
  Services::Reset();
  Audio::SetBackend(nullptr);
  renderer.reset();
  SDL_Quit();
  return exitCode;
}

}  // namespace engine
