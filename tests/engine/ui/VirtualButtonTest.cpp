// On-screen controls: held per finger or mouse, several at once; and canvases
// that opt out of key navigation.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualButton.h"

using namespace engine;

namespace {

// Two touch controls on a canvas without key navigation. Tests send finger events through the UI
// system, open a new input frame and then read the result from VirtualInput.
class VirtualButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    RenderSettings::targetAspect = 16.0f / 9;
    // Input state is a singleton, so controls held in an earlier test must not carry over into
    // this one.
    InputSystem::Get().Reset();
    canvas = &scene.CreateEntity("Controls").AddComponent<Canvas>();
    canvas->keyNavigation = false;
    Add("Left", {100, 100});
    Add("Jump", {1100, 100});
  }
  void TearDown() override {
    scene.Clear();
    InputSystem::Get().Reset();
    EventSystem::SetSelected(nullptr);
    Log::SetConsoleEnabled(true);
  }
  // The entity is called after its input plus " Button", and tests look it up by that path, such
  // as "Controls/Jump Button".
  Entity& Add(const std::string& input, Vec2 centre) {
    Entity& e = scene.CreateEntity(input + " Button", &canvas->transform());
    auto& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = centre;
    rt.sizeDelta = {120, 120};
    e.AddComponent<VirtualButton>().inputName = input;
    e.AddComponent<Button>();
    return e;
  }
  // SDL gives finger positions as fractions of the window with y counting down. The canvas point
  // (100, 100) becomes x = 100 / 1280 and y = 620 / 720.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 canvasPoint) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = canvasPoint.x / 1280.0f;
    e.tfinger.y = (720 - canvasPoint.y) / 720.0f;
    return e;
  }
  // Opens the next input frame. Tests call it after sending events and before reading axes and
  // buttons.
  void Frame() { InputSystem::Get().BeginFrame(); }

  Scene scene;
  UiSystem ui{scene};
  Canvas* canvas = nullptr;
};

TEST_F(VirtualButtonTest, TwoFingersHoldTwoControlsAndEachReleaseIsReported) {
  EXPECT_TRUE(ui.HandleEvent(Finger(SDL_FINGERDOWN, 1, {100, 100})));
  EXPECT_TRUE(ui.HandleEvent(Finger(SDL_FINGERDOWN, 2, {1100, 100})));
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -1.0f);
  EXPECT_TRUE(VirtualInput::GetButton("Jump"));
  ui.HandleEvent(Finger(SDL_FINGERUP, 2, {1100, 100}));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
  EXPECT_FALSE(VirtualInput::GetButton("Jump"));
  // Each finger is tracked by its id, so lifting finger 2 must not release what finger 1 holds.
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -1.0f);  // the other finger still holds Left
  // Sliding off a control lets it go.
  ui.HandleEvent(Finger(SDL_FINGERMOTION, 1, {640, 400}));
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  // A press beside every control is not taken.
  EXPECT_FALSE(ui.HandleEvent(Finger(SDL_FINGERDOWN, 3, {640, 400})));
}

TEST_F(VirtualButtonTest, KeysDoNotConfirmButtonsOfACanvasWithoutKeyNavigation) {
  Entity* jump = scene.Find("Controls/Jump Button");
  ASSERT_NE(jump, nullptr);
  EventSystem::SetSelected(jump);
  // Jump has a Button and is selected, so only the canvas setting can make this fail.
  EXPECT_FALSE(ui.Submit());
  ui.Navigate({1, 0});
  EXPECT_EQ(EventSystem::currentSelected(), jump);  // no navigation among HUD buttons
}

TEST_F(VirtualButtonTest, OnScreenControlsAppearOnceATouchIsSeen) {
  auto& controls = canvas->entity().AddComponent<OnScreenControls>();
  Entity* jump = scene.Find("Controls/Jump Button");
  ASSERT_NE(jump, nullptr);
  // Update is called by hand because no game loop runs here. The first call must come before the
  // touch is noted, to show the hidden state.
  controls.Update();
  EXPECT_FALSE(jump->activeSelf());  // keyboard and pad players see no touch controls
  VirtualInput::NoteTouch();
  controls.Update();
  EXPECT_TRUE(jump->activeSelf());
}

}  // namespace
