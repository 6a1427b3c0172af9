// Button actions, selection, keyboard navigation and scroll panels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Component that the bound actions run on. It records what reached it, and Explode stands for an
// action that throws.
class Counter : public Behaviour {
 public:
  int clicks = 0;
  // Starts at -1, which no test passes as a delay, so an unchanged value proves that Delay did not
  // run.
  float lastDelay = -1;
  void Bump() { ++clicks; }
  void Delay(float d) { lastDelay = d; }
  void Explode() { throw std::runtime_error("boom"); }
};

// One scene with a canvas and a UiSystem, on a 1280 × 720 screen. Buttons are placed in canvas
// points, with y counted from the bottom, while pointer events use screen pixels, with y counted
// from the top; Screen converts between them.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests provoke errors on purpose, so console output is off until TearDown.
    Log::SetConsoleEnabled(false);
    RenderSettings::targetAspect = 16.0f / 9;
    // Ties a text name to a member function; a Button refers to it through its action string.
    UiActions::Bind<Counter>("Counter.Bump", &Counter::Bump);
    UiActions::Bind<Counter>("Counter.Delay", &Counter::Delay);
    UiActions::Bind<Counter>("Counter.Explode", &Counter::Explode);
    canvas = &scene.CreateEntity("Canvas").AddComponent<Canvas>();
    // The selection is global and not part of the scene, so it is cleared before each test.
    EventSystem::SetSelected(nullptr);
  }
  void TearDown() override {
    scene.Clear();
    Log::SetConsoleEnabled(true);
  }
  // Makes a 100 × 50 button that runs Counter.Bump. Both anchors sit at the parent's bottom left
  // corner, so the position is measured from there.
  Button& MakeButton(const std::string& name, Vec2 centre, Transform* parent = nullptr) {
    Entity& e = scene.CreateEntity(name, parent ? parent : &canvas->transform());
    auto& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = centre;
    rt.sizeDelta = {100, 50};
    e.AddComponent<Image>();
    auto& b = e.AddComponent<Button>();
    b.action = "Counter.Bump";
    return b;
  }
  // A scroll panel as wide as the screen, named "Worlds", over content of
  // the given size anchored at its left edge; returns the content's rectangle.
  ScrollRect& MakeScrollView(Vec2 contentSize) {
    Entity& view = scene.CreateEntity("Worlds", &canvas->transform());
    auto& vrt = view.AddComponent<RectTransform>();
    // Anchors at opposite corners with a sizeDelta of zero stretch the view over the whole canvas.
    vrt.anchorMin = {0, 0};
    vrt.anchorMax = {1, 1};
    vrt.sizeDelta = {0, 0};
    Entity& content = scene.CreateEntity("Content", &view.transform());
    auto& crt = content.AddComponent<RectTransform>();
    // With anchor and pivot at the left middle, anchoredPosition.x is the offset between the left
    // edges of content and view: 0 lines them up, and -200 moves the content 200 to the left.
    crt.anchorMin = crt.anchorMax = crt.pivot = {0, 0.5f};
    crt.sizeDelta = contentSize;
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = &crt;
    return scroll;
  }
  // Canvas point → screen pixel for the default 1280×720 output.
  static Vec2 Screen(Vec2 c) { return {c.x, 720 - c.y}; }

  Scene scene;
  // Built from scene, so it is declared after it: members are initialised in this order and
  // destroyed in reverse.
  UiSystem ui{scene};
  Canvas* canvas = nullptr;
};

TEST_F(ButtonTest, ActionRunsOnTheTargetOrTheFirstActiveComponentOfItsType) {
  // Created before the others, so a search that ignored the active flag would find this one first.
  Entity& inactive = scene.CreateEntity("Sleeping");
  auto& sleeping = inactive.AddComponent<Counter>();
  inactive.SetActive(false);
  auto& first = scene.CreateEntity("First").AddComponent<Counter>();
  auto& second = scene.CreateEntity("Second").AddComponent<Counter>();
  Button& b = MakeButton("Play", {100, 100});
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(first.clicks, 1);
  // An explicit target replaces the search, although First would still match it.
  b.target = &second.entity();
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(second.clicks, 1);
  EXPECT_EQ(sleeping.clicks, 0);

  int heard = 0;
  // Listeners run in addition to the named action, not in its place: the click below must reach
  // both.
  b.onClick.push_back([&] { ++heard; });
  b.action = "Counter.Delay";
  // The argument is kept as text and turned into a number for Delay when the button is clicked.
  b.actionArgument = "1.5";
  b.Click();
  EXPECT_FLOAT_EQ(second.lastDelay, 1.5f);
  EXPECT_EQ(heard, 1);
}

TEST_F(ButtonTest, BadActionsAreLoggedAndNothingElseHappens) {
  auto& c = scene.CreateEntity("Manager").AddComponent<Counter>();
  Button& b = MakeButton("Pause Button", {100, 100});
  // message is a fragment of the logged error. In the first case it includes the button's path in
  // the scene.
  struct Case {
    const char* action;
    const char* argument;
    const char* message;
  } cases[] = {
      {"WorldManager.PauseWorlds", "", "button 'Canvas/Pause Button': unknown action 'WorldManager.PauseWorlds'"},
      {"Counter.Delay", "soon", "bad argument: 'soon' is not a number"},
      {"Counter.Explode", "", "boom"},
  };
  for (auto& k : cases) {
    LogCapture log;
    b.action = k.action;
    b.actionArgument = k.argument;
    // The exception from Explode must not leave Click; it has to end up as a log entry.
    b.Click();
    EXPECT_TRUE(log.Contains(LogLevel::Error, k.message)) << k.action;
  }
  // The argument "soon" is rejected before Delay is called, so lastDelay keeps its starting value.
  EXPECT_EQ(c.clicks, 0);
  EXPECT_FLOAT_EQ(c.lastDelay, -1);

  // A target without the component is reported, not run elsewhere.
  LogCapture log;
  b.action = "Counter.Bump";
  b.actionArgument = "";
  // c is still active in the scene, so falling back to the search would raise its count.
  b.target = &scene.CreateEntity("Empty");
  b.Click();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "target 'Empty' has no such component"));
  EXPECT_EQ(c.clicks, 0);
}

TEST_F(ButtonTest, PressSelectsReleaseClicksAndNonInteractableButtonsIgnoreClicks) {
  auto& c = scene.CreateEntity("Manager").AddComponent<Counter>();
  Button& play = MakeButton("Play", {200, 200});
  Button& locked = MakeButton("Locked", {500, 200});
  locked.interactable = false;

  ui.PointerDown(Screen({200, 200}));
  EXPECT_EQ(EventSystem::currentSelected(), &play.entity());
  EXPECT_EQ(c.clicks, 0);  // not yet: a click is press and release
  // Five pixels off on both axes but still on the button, which spans 150 to 250 across and 175 to
  // 225 up, so the release counts as a click.
  ui.PointerUp(Screen({205, 195}));
  EXPECT_EQ(c.clicks, 1);

  // Released elsewhere: no click.
  ui.PointerDown(Screen({200, 200}));
  ui.PointerUp(Screen({800, 600}));
  EXPECT_EQ(c.clicks, 1);

  // A locked button does not take the press, so this counts as a press on nothing and clears the
  // selection that Play left.
  ui.PointerDown(Screen({500, 200}));
  ui.PointerUp(Screen({500, 200}));
  EXPECT_EQ(c.clicks, 1);
  EXPECT_EQ(EventSystem::currentSelected(), nullptr);  // a press on nothing clears it
  EXPECT_FALSE(UiSystem::Click(locked.entity()));
  EXPECT_FALSE(locked.Click());
  EXPECT_EQ(c.clicks, 1);

  // Scripted clicks select the button as a touch would.
  EXPECT_TRUE(UiSystem::Click(play.entity()));
  EXPECT_EQ(c.clicks, 2);
  EXPECT_EQ(EventSystem::currentSelected(), &play.entity());

  // Hidden buttons do nothing.
  play.entity().SetActive(false);
  EXPECT_FALSE(UiSystem::Click(play.entity()));
  EXPECT_EQ(c.clicks, 2);

  LogCapture log;
  // Returns false like the refused clicks above, but an entity without a button is also logged as
  // an error.
  EXPECT_FALSE(UiSystem::Click(scene.CreateEntity("Not A Button")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Not A Button'"));
}

TEST_F(ButtonTest, ArrowsMoveTheSelectionAndEnterConfirmsIt) {
  auto& c = scene.CreateEntity("Manager").AddComponent<Counter>();
  //   [Up]
  // [Left] [Mid] [Locked] [Right]
  //   [Down]
  Button& mid = MakeButton("Mid", {400, 300});
  // Left lies 10 higher than Mid, and Up and Down are 20 to either side of it, so moves must not
  // depend on exact alignment.
  Button& left = MakeButton("Left", {200, 310});
  Button& right = MakeButton("Right", {900, 300});
  Button& locked = MakeButton("Locked", {650, 300});
  // At 650 it is nearer to Mid (400) than Right (900) is, so reaching Right proves that it was
  // skipped.
  locked.interactable = false;
  Button& up = MakeButton("Up", {420, 500});
  Button& down = MakeButton("Down", {380, 100});
  (void)down;

  ui.Navigate({1, 0});  // nothing selected: the first button is chosen
  EXPECT_EQ(EventSystem::currentSelected(), &mid.entity());
  // The steps build on each other: each starts from the selection the one before it left. The last
  // goes down from Up at 500 and must stop at Mid at 300, not go on to Down at 100.
  struct Step {
    SDL_Keycode key;
    Button* expect;
  } steps[] = {
      {SDLK_RIGHT, &right},  // skips the locked one
      {SDLK_RIGHT, &right},  // nothing further: stays
      {SDLK_LEFT, &mid},
      {SDLK_LEFT, &left},
      {SDLK_RIGHT, &mid},
      {SDLK_UP, &up},
      {SDLK_DOWN, &mid},
  };
  for (auto& s : steps) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = s.key;
    ui.HandleEvent(e);
    EXPECT_EQ(EventSystem::currentSelected(), &s.expect->entity()) << SDL_GetKeyName(s.key);
  }
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.sym = SDLK_RETURN;
  // Confirms Mid, where the steps ended.
  EXPECT_TRUE(ui.HandleEvent(enter));
  EXPECT_EQ(c.clicks, 1);

  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  // The pad follows the same rules as the keys: from Mid, right passes over Locked, and A
  // confirms.
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  ui.HandleEvent(pad);
  EXPECT_EQ(EventSystem::currentSelected(), &right.entity());
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  ui.HandleEvent(pad);
  EXPECT_EQ(c.clicks, 2);

  // A selection that became non-interactable is not confirmed.
  right.interactable = false;
  // Right is still the selected button, so interactable has to be checked again at the moment of
  // confirming.
  EXPECT_FALSE(ui.Submit());
  EXPECT_EQ(c.clicks, 2);
}

TEST_F(ButtonTest, DraggingAScrollPanelMovesItsContentInsteadOfClicking) {
  auto& c = scene.CreateEntity("Manager").AddComponent<Counter>();
  // A panel as wide as the screen, with content three screens wide.
  RectTransform& crt = *MakeScrollView({3840, 720}).content;
  Transform& contentT = crt.entity().transform();
  Button& card = MakeButton("Card", {300, 0}, &contentT);
  // MakeButton anchors at the bottom left. Moving the anchors to the left middle of the 720 high
  // content puts the card's centre at {300, 360}, where the presses below land.
  card.GetComponent<RectTransform>()->anchorMin = card.GetComponent<RectTransform>()->anchorMax = {0, 0.5f};

  // A small wobble is still a click.
  ui.PointerDown(Screen({300, 360}));
  // Four pixels of travel are too few to start a drag, so the content stays and the release still
  // clicks the card.
  ui.PointerMove(Screen({304, 360}));
  ui.PointerUp(Screen({304, 360}));
  EXPECT_EQ(c.clicks, 1);
  EXPECT_NEAR(crt.anchoredPosition.x, 0, 1e-4);

  ui.PointerDown(Screen({300, 360}));
  ui.PointerMove(Screen({200, 380}));
  // The release position counts too: from 300 through 200 to 100 moves the content by the full
  // -200, with nothing taken off for the start of the drag.
  ui.PointerUp(Screen({100, 380}));
  EXPECT_EQ(c.clicks, 1);
  EXPECT_NEAR(crt.anchoredPosition.x, -200, 1e-3);
  EXPECT_NEAR(crt.anchoredPosition.y, 0, 1e-3);  // horizontal only

  // Content stays over the panel.
  ui.PointerDown(Screen({600, 360}));
  // From -200, a drag of 600 would reach 400, but the content stops at 0, where its left edge
  // meets the view's. The release alone carries the movement here.
  ui.PointerUp(Screen({1200, 360}));
  EXPECT_NEAR(crt.anchoredPosition.x, 0, 1e-3);
  ui.PointerDown(Screen({1200, 360}));
  ui.PointerMove(Screen({0, 360}));
  ui.PointerMove(Screen({-5000, 360}));
  ui.PointerUp(Screen({-5000, 360}));
  // The other end of the range is 1280 - 3840 = -2560, where the right edges meet.
  EXPECT_NEAR(crt.anchoredPosition.x, -2560, 1e-3);

  // Code may put it anywhere.
  crt.anchoredPosition = {-700, 0};
  // -700 + 300 = -400: the card's rectangle follows the content at once, with no frame or event in
  // between.
  EXPECT_NEAR(card.GetComponent<RectTransform>()->WorldRect().center().x, -400, 1e-3);
}

TEST_F(ButtonTest, ARowOfCardsSpringsBackToItsEndsAndScrollsWithTheWheel) {
  // A view as wide as the screen (x 0 .. 1280) over content whose eight cards
  // (200 wide, 300 apart) lie from 200 to 2500 of it.
  ScrollRect& scroll = MakeScrollView({2600, 400});
  RectTransform& crt = *scroll.content;
  scroll.springBack = true;
  // The gap kept between the outermost card and the view's edge when the row rests at either end.
  scroll.edgeRoom = 40;
  for (int i = 0; i < 8; ++i) {
    Entity& card = scene.CreateEntity("Card " + std::to_string(i + 1), &crt.entity().transform());
    auto& rt = card.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0.5f};
    // Centres run from 300 to 2400 in steps of 300, so the first card covers 200 to 400 and the
    // last 2300 to 2500.
    rt.anchoredPosition = {300.0f + 300 * i, 0};
    rt.sizeDelta = {200, 300};
  }
  crt.anchoredPosition = {-160, 0};  // the first card 40 from the view's left edge
  // Reads the card's place anew on each call, so it can be compared before and after every event.
  auto firstCardLeft = [&] { return scene.Find("Worlds/Content/Card 1")->GetComponent<RectTransform>()->WorldRect().x; };
  ASSERT_NEAR(firstCardLeft(), 40, 1e-3);

  struct Case {
    const char* what;
    float from, to;    // the drag, in screen x
    float firstLeft;   // where the first card rests afterwards
  } cases[] = {
      {"dragged past the first card: back to it", 100, 700, 40},
      {"a drag within the row stays where it ends", 700, 400, -260},
      {"dragged past the last card: back so it ends 40 from the right", 400, -5000, 1280 - 40 - 2300},
  };
  // Each drag starts from where the last one came to rest: 40 + (400 - 700) = -260 in the second
  // case. In the third the row, 2300 wide from first to last card, stops at 1280 - 40 - 2300 =
  // -1060.
  for (const Case& c : cases) {
    ui.PointerDown(Screen({c.from, 360}));
    ui.PointerMove(Screen({c.to, 360}));
    // Has to be checked before the release, because that is when the row springs back. Only the
    // first case drags to the right.
    if (c.to > c.from) EXPECT_GT(firstCardLeft(), 40) << c.what << ": the drag itself may go past";
    // There is no animation to wait for: the row is at rest as soon as this call returns.
    ui.PointerUp(Screen({c.to, 360}));
    EXPECT_NEAR(firstCardLeft(), c.firstLeft, 1e-3) << c.what;
  }

  // The wheel: down brings on later cards, up goes back, and neither runs past an end.
  crt.anchoredPosition = {-160, 0};
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The middle of the screen, so the pointer is over the panel.
  wheel.wheel.mouseX = 640;
  wheel.wheel.mouseY = 360;
  wheel.wheel.y = -1;
  // SDL gives wheel steps both as a whole and as a fractional number, so the two are set to agree.
  wheel.wheel.preciseY = -1;
  EXPECT_TRUE(ui.HandleEvent(wheel));
  // One step moves the row by 130: 40 - 130 = -90.
  EXPECT_NEAR(firstCardLeft(), -90, 1e-3);
  wheel.wheel.y = 3;
  wheel.wheel.preciseY = 3;
  EXPECT_TRUE(ui.HandleEvent(wheel));
  // Three steps back would reach -90 + 390 = 300, but the row stops at its end, 40.
  EXPECT_NEAR(firstCardLeft(), 40, 1e-3);
}

}  // namespace
