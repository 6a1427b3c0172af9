// OnBecameInvisible: sent once when a drawn entity leaves every camera's view.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class Watcher : public Behaviour {
 public:
  int invisible = 0;
  bool destroySelf = false;
  void OnBecameInvisible() override {
    ++invisible;
    if (destroySelf) scene().Destroy(&entity());
  }
};

struct World {
  Runtime rt;
  Camera* camera;
  World() {
    Log::SetConsoleEnabled(false);
    RenderSettings::targetAspect = 16.0f / 9;
    AddRenderSystem(rt.scene(), nullptr);  // no renderer: visibility only
    camera = &rt.scene().CreateEntity("Camera").AddComponent<Camera>();
    camera->orthographicSize = 5;  // sees x in ±8.89, y in ±5
  }
  ~World() { Log::SetConsoleEnabled(true); }
  Watcher& Thing(Vec3 pos) {
    Entity& e = rt.scene().CreateEntity("Thing");
    e.transform().SetPosition(pos);
    e.AddComponent<SpriteRenderer>();  // no sprite: a 1×1 unit box for visibility
    return e.AddComponent<Watcher>();
  }
  void Frame() { rt.Frame(1.0f / 60); }
};

TEST(VisibilityTest, OnceAfterLeavingAndAgainAfterComingBackAndLeaving) {
  World w;
  Watcher& t = w.Thing({0, 0, 0});
  w.Frame();
  EXPECT_TRUE(t.GetComponent<SpriteRenderer>()->isVisible());
  t.transform().SetPosition({9.3f, 0, 0});  // its half-unit edge still overlaps the view
  w.Frame();
  EXPECT_EQ(t.invisible, 0);
  t.transform().SetPosition({20, 0, 0});
  w.Frame();
  w.Frame();
  w.Frame();
  EXPECT_EQ(t.invisible, 1);
  t.transform().SetPosition({0, 0, 0});
  w.Frame();
  EXPECT_EQ(t.invisible, 1);
  t.transform().SetPosition({0, -30, 0});
  w.Frame();
  EXPECT_EQ(t.invisible, 2);

  // The camera moving away counts the same as the entity moving.
  t.transform().SetPosition({0, 0, 0});
  w.Frame();
  w.camera->transform().SetPosition({100, 0, -10});
  w.Frame();
  EXPECT_EQ(t.invisible, 3);
}

TEST(VisibilityTest, NeverSeenNeverHiddenAndAnyCameraCounts) {
  World w;
  Watcher& outside = w.Thing({50, 0, 0});  // created out of view
  Watcher& seenBySecond = w.Thing({40, 0, 0});
  Entity& second = w.rt.scene().CreateEntity("Second Camera");
  second.transform().SetPosition({40, 0, 0});
  second.AddComponent<Camera>();
  for (int i = 0; i < 5; ++i) w.Frame();
  EXPECT_EQ(outside.invisible, 0);
  EXPECT_EQ(seenBySecond.invisible, 0);
  seenBySecond.transform().SetPosition({0, 0, 0});  // now only the first camera sees it
  w.Frame();
  EXPECT_EQ(seenBySecond.invisible, 0);
  second.GetComponent<Camera>()->enabled = false;
  seenBySecond.transform().SetPosition({40, 0, 0});
  w.Frame();
  EXPECT_EQ(seenBySecond.invisible, 1);
}

TEST(VisibilityTest, DisabledSpritesAndSelfDestroyingWatchers) {
  World w;
  Watcher& t = w.Thing({0, 0, 0});
  w.Frame();
  // A renderer switched off while seen is forgotten quietly: no notice on leaving.
  t.GetComponent<SpriteRenderer>()->enabled = false;
  t.transform().SetPosition({30, 0, 0});
  w.Frame();
  t.GetComponent<SpriteRenderer>()->enabled = true;
  w.Frame();
  EXPECT_EQ(t.invisible, 0);

  Watcher& d = w.Thing({0, 0, 0});
  d.destroySelf = true;
  EntityRef ref(&d.entity());
  w.Frame();
  d.transform().SetPosition({0, 40, 0});
  w.Frame();
  EXPECT_FALSE(ref);  // it destroyed itself from the notice, at the end of that frame
}

}  // namespace
