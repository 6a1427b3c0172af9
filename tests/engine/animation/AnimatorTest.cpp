// Animator: controller parsing, transitions, triggers, clocks, frames and colliders.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr float FRAME = 0.05f;

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    Time::Reset();
    Assets::SetDataDir(std::string(UNDERFOOT_TEST_DIR) + "/engine/animation/fixtures");
    AnimatorController::ClearCache();
    runtime = std::make_unique<Runtime>();
    AddAnimationSystem(runtime->scene());
  }
  void TearDown() override {
    runtime.reset();
    Time::Reset();
    AnimatorController::ClearCache();
    Assets::SetDataDir(UNDERFOOT_DATA_DIR);
    Log::SetConsoleEnabled(true);
  }
  Animator& Make(const std::string& name, const std::string& key = "hero") {
    Entity& e = runtime->scene().CreateEntity(name);
    sprite = &e.AddComponent<SpriteRenderer>();
    Animator& a = e.AddComponent<Animator>();
    a.controller.key = key;
    return a;
  }
  void Frames(int n, float dt = FRAME) {
    for (int i = 0; i < n; ++i) runtime->Frame(dt);
  }
  std::unique_ptr<Runtime> runtime;
  SpriteRenderer* sprite = nullptr;
};

TEST_F(AnimatorTest, StartsInDefaultStateAndShowsItsFrame) {
  Animator& a = Make("Hero");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_EQ(sprite->sprite.key, "hero/idle");
  EXPECT_EQ(a.currentFrameKey(), "hero/idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndAnyStateGoesFirst) {
  Animator& a = Make("Hero");
  Frames(1);
  // Both an ordinary and an any-state transition hold: the any-state one wins.
  a.SetBool("isJumping", true);
  a.SetTrigger("respawn");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Die");
  EXPECT_FALSE(a.IsTriggerSet("respawn"));

  // Consumed: going back to Idle does not bounce into Die again.
  a.SetBool("isJumping", false);
  a.Play("Idle");
  Frames(3);
  EXPECT_EQ(a.currentStateName(), "Idle");

  // An any-state transition does not restart the state it leads to, and the
  // trigger it did not use stays set.
  a.SetTrigger("respawn");
  Frames(1);
  ASSERT_EQ(a.currentStateName(), "Die");
  Frames(2);  // 0.1 s in: the second frame
  a.SetTrigger("respawn");
  Frames(1);
  EXPECT_EQ(a.currentFrameKey(), "hero/die_2");
  EXPECT_TRUE(a.IsTriggerSet("respawn"));
  a.ResetTrigger("respawn");
  EXPECT_FALSE(a.IsTriggerSet("respawn"));
}

TEST_F(AnimatorTest, OneTransitionPerUpdate) {
  Animator& a = Make("Hero");
  Frames(1);
  a.SetBool("isJumping", true);
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Jump");
  // Jump → Idle needs isJumping false; Idle → Walk would follow at once if
  // transitions chained within one update.
  a.SetBool("isJumping", false);
  a.SetFloat("absSpeed", 1.0f);
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Walk");
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayAtTimeScaleZeroAndNormalOnesDoNot) {
  Animator& normal = Make("Normal");
  SpriteRenderer* normalSprite = sprite;
  Animator& unscaled = Make("Unscaled");
  unscaled.updateMode = AnimatorUpdateMode::UnscaledTime;
  for (Animator* a : {&normal, &unscaled}) {
    a->Play("Walk");
    a->SetFloat("absSpeed", 1.0f);
  }
  Time::timeScale = 0.0f;
  Frames(3);  // 0.15 s of real time
  EXPECT_EQ(normal.currentFrameKey(), "hero/walk_1");
  EXPECT_EQ(normalSprite->sprite.key, "hero/walk_1");
  EXPECT_EQ(unscaled.currentFrameKey(), "hero/walk_2");
  EXPECT_EQ(sprite->sprite.key, "hero/walk_2");

  // Switched at run time, as a pause does: the unscaled one freezes too.
  unscaled.updateMode = AnimatorUpdateMode::Normal;
  Frames(4);
  EXPECT_EQ(unscaled.currentFrameKey(), "hero/walk_2");
  unscaled.updateMode = AnimatorUpdateMode::UnscaledTime;
  Frames(2);
  EXPECT_EQ(unscaled.currentFrameKey(), "hero/walk_3");

  Time::timeScale = 1.0f;
  Frames(2);
  EXPECT_EQ(normal.currentFrameKey(), "hero/walk_2");
}

TEST_F(AnimatorTest, LoopWrapsHoldKeepsLastFrameAndRateFollowsSpeed) {
  Animator& walk = Make("Walker");
  walk.Play("Walk");
  walk.SetFloat("absSpeed", 1.0f);
  Animator& die = Make("Dier");
  die.Play("Die");
  Animator& fast = Make("Fast");
  fast.Play("Walk");
  fast.SetFloat("absSpeed", 1.5f);
  Frames(7);  // 0.35 s: walk frame 3 wraps to the first; fast is at frame 5.25 → 5 % 3 = 2
  EXPECT_EQ(walk.currentFrameKey(), "hero/walk_1");
  EXPECT_EQ(die.currentFrameKey(), "hero/die_2");
  EXPECT_EQ(fast.currentFrameKey(), "hero/walk_3");
  Frames(20);
  EXPECT_EQ(die.currentFrameKey(), "hero/die_2");
}

TEST_F(AnimatorTest, ExitTimeWaitsForThePlayedFraction) {
  Animator& a = Make("Hero");
  a.Play("Die");  // two frames at 10 fps: one pass = 0.2 s
  a.SetInteger("lives", -1);
  Frames(3);
  EXPECT_EQ(a.currentStateName(), "Die");
  Frames(2);
  EXPECT_EQ(a.currentStateName(), "Out");
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredAndReported) {
  LogCapture log;
  Animator& a = Make("Hero");
  a.SetBool("noSuchFlag", true);
  a.SetBool("noSuchFlag", true);
  EXPECT_FALSE(a.GetBool("noSuchFlag"));
  a.Play("NoSuchState");
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "noSuchFlag"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "NoSuchState"));
}

TEST_F(AnimatorTest, BadControllerFileLeavesAPlaceholder) {
  LogCapture log;
  for (const char* key : {"broken", "missing"}) {
    Animator& a = Make(key, key);
    sprite->sprite.key = "kept/frame";
    Frames(2);
    EXPECT_EQ(a.currentStateName(), "") << key;
    EXPECT_EQ(sprite->sprite.key, "kept/frame") << key;
    std::string error;
    EXPECT_FALSE(a.controller.Resolve(error));
    EXPECT_NE(error.find(std::string(key) + ".json"), std::string::npos) << error;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown state 'B'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "does not exist"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);  // once per file, not per frame
}

TEST(AnimatorControllerParse, RejectsBadDataWithTheReason) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"{", "ctl.json:1:2: malformed JSON"},
      {"{\"states\": " + std::string(5000, '[') , "ctl.json:1:75: nested deeper than 64 levels"},
      {R"({"states": {}})", "at least one state"},
      {R"({"states": {"A": {"frames": [1]}}})", "sprite keys"},
      {R"({"states": {"A": {"fps": "fast"}}})", "expected a number"},
      {R"({"states": {"A": {}}, "defaultState": "B"})", "defaultState 'B'"},
      {R"({"parameters": {"p": "string"}, "states": {"A": {}}})", "unknown type 'string'"},
      {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "conditions": [["p", "true"]]}]})",
       "unknown parameter 'p'"},
      {R"({"parameters": {"b": "bool"}, "states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "conditions": [["b", "greater", 1]]}]})",
       "takes \"true\" or \"false\""},
      {R"({"parameters": {"f": "float"}, "states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "conditions": [["f", "greater"]]}]})",
       "needs a value"},
      {R"({"states": {"A": {"loop": true, "colider": {}}}})", "unknown key 'colider'"},
      {R"({"states": {"A": {"flipY": 1}}})", "\"flipY\" must be true or false"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::Parse(c.text, "ctl.json", error), nullptr) << c.text;
    EXPECT_EQ(error.rfind("ctl.json:", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " → " << error;
  }
}

TEST_F(AnimatorTest, ActiveAnimatorsSkipDisabledAndInactive) {
  Animator& on = Make("On");
  Animator& off = Make("Off");
  off.enabled = false;
  Animator& hidden = Make("Hidden");
  hidden.entity().SetActive(false);
  auto list = Animator::ActiveAnimators(runtime->scene());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], &on);
}

TEST_F(AnimatorTest, StatesSizeTheColliders) {
  Animator& a = Make("Hero");
  auto& box = a.entity().AddComponent<BoxCollider2D>();
  auto& circle = a.entity().AddComponent<CircleCollider2D>();
  Frames(1);
  EXPECT_FLOAT_EQ(box.size.x, 0.8f);
  EXPECT_FLOAT_EQ(box.size.y, 0.9f);
  EXPECT_FLOAT_EQ(box.offset.y, -0.05f);
  a.SetTrigger("respawn");
  Frames(1);
  EXPECT_FLOAT_EQ(box.size.x, 0.5f);
  EXPECT_FLOAT_EQ(circle.radius, 0.25f);
}

TEST_F(AnimatorTest, StatesWithFlipYTurnTheSpriteAndOthersLeaveIt) {
  Animator& a = Make("Hero");
  sprite->flipY = true;  // set by the designer; Idle says nothing about it
  Frames(1);
  EXPECT_TRUE(sprite->flipY);
  sprite->flipY = false;
  a.SetTrigger("respawn");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Die");
  EXPECT_TRUE(sprite->flipY);
  a.SetInteger("lives", -1);
  Frames(6);  // Die plays once through first
  EXPECT_EQ(a.currentStateName(), "Out");
  EXPECT_FALSE(sprite->flipY);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, EverySetterWakesAnAnimatorThatHasSatStill) {
  // Transitions are not re-checked while nothing has changed; each setter must count as a change.
  struct Case {
    const char* to;
    void (*set)(Animator&);
  };
  const Case cases[] = {
      {"B", [](Animator& a) { a.SetBool("b", true); }},
      {"F", [](Animator& a) { a.SetFloat("f", 0.75f); }},
      {"I", [](Animator& a) { a.SetInteger("i", 3); }},
      {"T", [](Animator& a) { a.SetTrigger("t"); }},
  };
  for (const Case& c : cases) {
    Animator& a = Make(c.to, "switches");
    a.SetFloat("f", 0.25f);  // a change that leads nowhere
    Frames(3);
    ASSERT_EQ(a.currentStateName(), "Rest") << c.to;
    c.set(a);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), c.to);
    EXPECT_EQ(sprite->sprite.key, std::string("switch/") + c.to);
  }
  // A trigger set and reset before any update leaves nothing to take.
  Animator& a = Make("Reset", "switches");
  Frames(2);
  a.SetTrigger("t");
  a.ResetTrigger("t");
  Frames(2);
  EXPECT_EQ(a.currentStateName(), "Rest");
}

TEST_F(AnimatorTest, ResolvedParametersFollowTheControllerTheyMeet) {
  LogCapture log;
  // "absSpeed" is the second parameter of one controller and the first of the other.
  static const AnimatorParameter absSpeed("absSpeed"), nope("nope");
  Animator& hero = Make("Hero");
  Animator& other = Make("Other", "switches");
  hero.SetFloat(absSpeed, 2.0f);
  other.SetFloat(absSpeed, 3.0f);
  hero.SetFloat(absSpeed, 2.5f);
  EXPECT_FLOAT_EQ(hero.GetFloat("absSpeed"), 2.5f);
  EXPECT_FLOAT_EQ(other.GetFloat(absSpeed), 3.0f);
  EXPECT_FALSE(other.GetBool("b"));  // not written through the other controller's index
  EXPECT_FALSE(hero.GetBool("isJumping"));

  // Controllers loaded again (maybe at the same address): found anew, and set values still count.
  AnimatorController::ClearCache();
  Frames(1);
  hero.SetFloat(absSpeed, 1.0f);
  other.SetFloat(absSpeed, 0.5f);
  EXPECT_FLOAT_EQ(hero.GetFloat("absSpeed"), 1.0f);
  EXPECT_FALSE(hero.GetBool("isJumping"));
  EXPECT_FLOAT_EQ(other.GetFloat("absSpeed"), 0.5f);
  EXPECT_FALSE(other.GetBool("b"));

  // Unknown: ignored, read as 0, reported once like a name.
  hero.SetBool(nope, true);
  hero.SetBool(nope, true);
  EXPECT_FALSE(hero.GetBool(nope));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nope"));
}

TEST_F(AnimatorTest, FramesGoToTheRendererTheEntityHasNow) {
  // Walk at 10 fps with 1/16 s updates (exact in binary): walk_1, walk_2, walk_2, walk_3, walk_1, walk_1.
  constexpr float D = 0.0625f;
  Entity& e = runtime->scene().CreateEntity("Hero");
  Animator& a = e.AddComponent<Animator>();
  a.controller.key = "hero";
  a.Play("Walk");
  a.SetFloat("absSpeed", 1.0f);
  Frames(1, D);
  // Renderers added later get frames; of two, the first one added (GetComponent's choice).
  auto& first = e.AddComponent<SpriteRenderer>();
  auto& second = e.AddComponent<SpriteRenderer>();
  Frames(2, D);
  EXPECT_EQ(first.sprite.key, "hero/walk_2");
  EXPECT_EQ(second.sprite.key, "");

  // Once the first is marked for destruction, the second gets the frames, in that very update.
  runtime->scene().Destroy(&first);
  Frames(1, D);
  EXPECT_EQ(second.sprite.key, "hero/walk_3");

  // Replaced outright: the new renderer gets the frame shown now on the next update.
  runtime->scene().Destroy(&second);
  Frames(1, D);
  auto& third = e.AddComponent<SpriteRenderer>();
  Frames(1, D);
  EXPECT_EQ(third.sprite.key, "hero/walk_1");
  EXPECT_EQ(a.currentFrameKey(), "hero/walk_1");
}

TEST(AnimatorWithoutSystem, LooksTheRendererUpOnEveryUse) {
  // No AnimationSystem reports components coming and going here, so nothing may be kept.
  Log::SetConsoleEnabled(false);
  Assets::SetDataDir(std::string(UNDERFOOT_TEST_DIR) + "/engine/animation/fixtures");
  AnimatorController::ClearCache();
  {
    Runtime runtime;
    Entity& e = runtime.scene().CreateEntity("Hero");
    Animator& a = e.AddComponent<Animator>();
    a.controller.key = "hero";
    a.Play("Walk");
    a.SetFloat("absSpeed", 1.0f);
    auto& sr = e.AddComponent<SpriteRenderer>();
    a.Advance(0.05f);
    EXPECT_EQ(sr.sprite.key, "hero/walk_1");
    a.Advance(0.1f);
    EXPECT_EQ(sr.sprite.key, "hero/walk_2");
  }
  AnimatorController::ClearCache();
  Assets::SetDataDir(UNDERFOOT_DATA_DIR);
  Log::SetConsoleEnabled(true);
}

}  // namespace
