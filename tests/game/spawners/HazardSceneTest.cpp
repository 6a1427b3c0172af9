// The hazards placed in the "Enemies" scene work where they stand: the bars
// turn once the player is near, the spawn plane releases its walkers and the
// eruption plane throws while the player is inside.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/enemies/Fireball.h"
#include "game/enemies/Firebar.h"
#include "game/enemies/Ghost.h"
#include "game/player/PlayerMovement.h"
#include "support/Harness.h"

namespace {

TEST(HazardSceneTest, TheEnemiesSceneHazardsActWhenThePlayerComes) {
  engine::LogCapture log;
  test::Harness h;
  ASSERT_TRUE(h.Load("Enemies"));
  h.Step(5);
  auto* player = h.scene().FindObjectOfType<game::PlayerMovement>();
  ASSERT_TRUE(player);
  auto* bar = h.scene().Find("Hazards/Firebar")->GetComponent<game::Firebar>();
  EXPECT_FALSE(bar->canMove);
  const size_t ghosts = h.scene().FindObjectsOfType<game::Ghost>().size();

  player->transform().SetPosition({194, 2.6f, 0});  // between the bars, out of their reach
  h.Step(2);
  EXPECT_TRUE(bar->canMove) << "within 14 units";
  player->transform().SetPosition({216, 2.6f, 0});  // in the spawn plane
  h.Step(5);
  EXPECT_EQ(h.scene().FindObjectsOfType<game::Ghost>().size(), ghosts + 2) << "one per release point";

  player->transform().SetPosition({230, 2.6f, 0});  // in the eruption plane
  h.Step(3);
  EXPECT_EQ(h.scene().FindObjectsOfType<game::Fireball>().size(), 2u) << "one per vent";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
