// "Submit" goes to whichever of the level's panels is showing: restart, complete,
// pause, or none (pause). Driven through real input, one row per situation.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "tests/game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::Prefs;
using engine::Time;

// Puts a level into one of six situations, presses Submit once and checks four results: the
// running scene, the pause flag, the time scale and World 01's stored lives. Each table row names
// a situation, and Bring reaches it with real calls and simulated time once EnterWorld has loaded
// the level. The two restart situations share DieAndWaitForThePanel, and the press itself stays in
// the test body.
enum class Situation { Playing, Paused, DyingBeforeThePanel, RestartPanel, RestartPanelAfterAWarp, CompletePanel };

struct SubmitCase {
  const char* name;
  Situation situation;
  const char* scene;  // the scene running after Submit
  bool paused;
  int lives;          // World 01's stored lives afterwards
};

class SubmitRouting : public LevelTest, public ::testing::WithParamInterface<SubmitCase> {
 protected:
  void DieAndWaitForThePanel() {
    World().PlayerRespawn();
    // The panel is due 2 s + 1 s = 3 s after the death, so 3.2 s leaves a small margin.
    Run(3.2f);  // 2 s, then the death clip
    ASSERT_TRUE(Active(World().restartPanel));
  }
  void Bring(Situation s) {
    switch (s) {
      case Situation::Playing: break;
      case Situation::Paused: PressSubmit(); break;
      case Situation::DyingBeforeThePanel:
        World().PlayerRespawn();
        // 1.0 s here plus 0.5 s in the test body makes 1.5 s, short of the freeze at 2 s, so the
        // time scale is still 1 when it is checked.
        Run(1.0f);
        break;
      case Situation::RestartPanel: DieAndWaitForThePanel(); break;
      case Situation::RestartPanelAfterAWarp:
        // Option 3 changes only the scene to load. The respawn scene stays World 01, which is
        // where the restart has to lead.
        World().SetNextScene("World 01-3", 3);
        World().LoadNextScene(0);
        Frame();
        ASSERT_EQ(SceneName(), "World 01-3");
        DieAndWaitForThePanel();
        break;
      case Situation::CompletePanel:
        World().SetNextScene("World 02", 1);
        World().CompleteWorldAlert(0.1f);
        Run(0.2f);
        ASSERT_TRUE(Active(World().completePanel));
        break;
    }
  }
};

TEST_P(SubmitRouting, ReachesThePanelThatShows) {
  const SubmitCase& c = GetParam();
  EnterWorld("World 01");
  Bring(c.situation);
  PressSubmit();
  Run(0.5f);  // past a delayed load and the pause clip's quarter
  EXPECT_EQ(SceneName(), c.scene);
  EXPECT_EQ(World().gamePaused, c.paused);
  EXPECT_EQ(Time::timeScale, c.paused ? 0.0f : 1.0f);
  // The default of -99 tells a missing key from a real count.
  EXPECT_EQ(Prefs::GetInt("World01Lives", -99), c.lives);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, SubmitRouting,
    ::testing::Values(SubmitCase{"no_panel_pauses", Situation::Playing, "World 01", true, 3},
                      SubmitCase{"pause_panel_resumes", Situation::Paused, "World 01", false, 3},
                      SubmitCase{"dying_before_the_panel_does_nothing", Situation::DyingBeforeThePanel, "World 01",
                                 false, 2},
                      SubmitCase{"restart_panel_restarts", Situation::RestartPanel, "World 01", false, 2},
                      SubmitCase{"restart_panel_after_a_warp_restarts_in_the_respawn_scene",
                                 Situation::RestartPanelAfterAWarp, "World 01", false, 2},
                      SubmitCase{"complete_panel_loads_the_next_world", Situation::CompletePanel, "World 02", false,
                                 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
