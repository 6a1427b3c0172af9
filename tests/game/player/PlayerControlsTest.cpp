// The player's on-screen controls: the crouch button is offered only where a
// pipe shows it (by scale), and then holds "Crouch" like any control.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

TEST(PlayerControlsTest, TheCrouchButtonStartsHiddenAndHoldsCrouchOnceShownByScale) {
  test::PlayerWorld w;
  game::PlayerMovement& pm = w.movement();
  engine::VirtualInput::NoteTouch();  // a touch screen: the on-screen controls are up
  w.Step();
  ASSERT_TRUE(pm.crouchButton);
  engine::Entity& button = pm.crouchButton->entity();
  ASSERT_TRUE(button.activeInHierarchy());
  EXPECT_FALSE(pm.crouchButton->IsInteractable()) << "hidden until a pipe shows it";

  auto* ui = w.scene().GetSystem<engine::UiSystem>();
  ASSERT_NE(ui, nullptr);
  ui->UpdateLayout();
  auto* canvas = engine::RectTransform::CanvasOf(button);
  auto touch = [&](Uint32 type) {
    // Where the button sits when shown: its laid-out rectangle at scale 1.
    const engine::Vec3 keep = button.transform().localScale();
    button.transform().SetLocalScale({1, 1, 1});
    const engine::Vec2 at = canvas->CanvasToScreen(engine::RectTransform::RectOf(button).center());
    button.transform().SetLocalScale(keep);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = at.x / 1280.0f;
    e.tfinger.y = at.y / 720.0f;
    ui->HandleEvent(e);
  };
  touch(SDL_FINGERDOWN);
  w.Step();
  EXPECT_FALSE(pm.GetIsCrouching()) << "a touch where the hidden button would be does nothing";
  touch(SDL_FINGERUP);

  button.transform().SetLocalScale({1, 1, 1});  // what a pipe does to offer the crouch
  touch(SDL_FINGERDOWN);
  w.Step();
  EXPECT_TRUE(pm.GetIsCrouching());
  touch(SDL_FINGERUP);
  w.Step();
  EXPECT_FALSE(pm.GetIsCrouching());
}

}  // namespace
