// A sprite's world bounds: kept between calls, so they must follow every
// change they depend on, and a turned sprite's must be the very floats of
// its four corners turned one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// A box starts inverted in Reference and is widened corner by corner, so min and max mean nothing
// until one corner has been folded in.
struct Box {
  Vec2 min, max;
};

// The straightforward computation: the box around the pivot, each corner
// turned by the world rotation.
Box Reference(const SpriteRenderer& s) {
  // Everything is read afresh from the transform and the sprite on each call and nothing is kept,
  // which is what makes this a fair check on bounds that are kept.
  const Transform& t = s.transform();
  const Vec3 p = t.position(), sc = t.lossyScale();
  const SpriteFrame* f = s.sprite.get();
  const Vec2 sz = s.size();
  const float w = sz.x * std::fabs(sc.x), h = sz.y * std::fabs(sc.y);
  // Without a frame the box is centred on the position, as if the pivot were (0.5, 0.5).
  const Vec2 pivot = f ? f->pivot : Vec2{0.5f, 0.5f};
  // A negative scale and a flip on the same axis cancel out. Only the sign is used here, since the
  // width and height above already took the absolute scale.
  const bool mirrorX = (sc.x < 0) != s.flipX, mirrorY = (sc.y < 0) != s.flipY;
  // Mirroring moves the pivot to the other side of the box: a pivot of 0.25 acts as 0.75, so a box
  // 4 wide reaches from -3 to 1 instead of from -1 to 3.
  const float px = mirrorX ? 1 - pivot.x : pivot.x, py = mirrorY ? 1 - pivot.y : pivot.y;
  const Vec2 corners[4] = {{-px * w, -py * h}, {(1 - px) * w, -py * h}, {-px * w, (1 - py) * h}, {(1 - px) * w, (1 - py) * h}};
  // Starts inside out, so that the first corner replaces all four values.
  Box b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (Vec2 c : corners) {
    // The corner is turned about the pivot first and the position added afterwards. The bounds are
    // compared by their bits, so another order of these float operations could round differently
    // and fail the tests.
    const Vec2 r = math::Rotate(c, t.rotation());
    b.min.x = std::min(b.min.x, p.x + r.x);
    b.min.y = std::min(b.min.y, p.y + r.y);
    b.max.x = std::max(b.max.x, p.x + r.x);
    b.max.y = std::max(b.max.y, p.y + r.y);
  }
  return b;
}

// Bit for bit (the sign of a zero apart: no comparison can tell those).
::testing::AssertionResult SameBounds(const SpriteRenderer& s) {
  Vec2 lo, hi;
  s.WorldBounds(lo, hi);
  const Box want = Reference(s);
  // Both arrays run min x, min y, max x, max y; the index in a failure message follows that order.
  const float got[4] = {lo.x, lo.y, hi.x, hi.y}, exp[4] = {want.min.x, want.min.y, want.max.x, want.max.y};
  for (int i = 0; i < 4; ++i)
    if (engine::BitCast<std::uint32_t>(got[i]) != engine::BitCast<std::uint32_t>(exp[i]) && !(got[i] == 0 && exp[i] == 0))
      return ::testing::AssertionFailure() << "bound " << i << ": " << got[i] << " instead of " << exp[i] << " (rotation "
                                           << s.transform().rotation() << ")";
  return ::testing::AssertionSuccess();
}

class SpriteBoundsTest : public rtest::DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    // The frame names all have six letters, so going from one to another leaves the key's length
    // unchanged. The pivots cover the centre, a corner, the middle of an edge and an uneven point
    // on an edge.
    WriteFile("sprites/b.json", R"({"image": "test.png", "frames": {
      "centre": {"x": 0, "y": 0, "w": 16, "h": 16},
      "corner": {"x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0, 0]},
      "feet_1": {"x": 0, "y": 0, "w": 24, "h": 16, "pivot": [0.5, 0]},
      "odd__1": {"x": 0, "y": 0, "w": 8, "h": 40, "pivot": [1, 0.25]}}})");
  }
  Scene scene;
};

TEST_F(SpriteBoundsTest, TurnedBoundsAreThoseOfTheTurnedCorners) {
  Entity& bar = scene.CreateEntity("Bar");
  Entity& ball = scene.CreateEntity("Ball");
  // The ball hangs 1.5 units off its bar, so turning the bar both turns the ball and carries it
  // round. Its bounds must follow a rotation that was never set on its own transform.
  ball.transform().SetParent(&bar.transform(), false);
  auto& s = ball.AddComponent<SpriteRenderer>();
  const char* frames[] = {"b/centre", "b/corner", "b/feet_1", "b/odd__1"};
  // A draw size of zero means the frame's own size.
  const Vec2 sizes[] = {{0, 0}, {3, 0.5f}, {0.3f, 7.25f}};
  const Vec3 scales[] = {{1, 1, 1}, {-1, 1, 1}, {2, -0.5f, 1}};
  const Vec3 places[] = {{0, 0, 0}, {123.456f, -7.89f, 0}, {-0.25f, 1e4f, 0}};
  int checked = 0;
  for (const char* frame : frames)
    for (Vec2 size : sizes)
      for (Vec3 scale : scales)
        for (Vec3 place : places) {
          s.sprite.key = frame;
          s.drawSize = size;
          ball.transform().SetLocalScale(scale);
          bar.transform().SetPosition(place);
          ball.transform().SetLocalPosition({1.5f, 0, 0});
          // Covers just over two full turns each way, so angles beyond 360 degrees are checked
          // too.
          for (float deg = -725; deg <= 725; deg += 7.3f) {
            bar.transform().SetLocalRotation(deg);  // the ball turns with its bar
            ASSERT_TRUE(SameBounds(s)) << frame;
            ++checked;
          }
          // The sweep steps over these angles. They are the quarter turns, the diagonal, and turns
          // so small that they barely differ from none.
          for (float deg : {90.0f, 180.0f, 270.0f, -90.0f, 45.0f, 1e-3f, -1e-30f}) {
            bar.transform().SetLocalRotation(deg);
            ASSERT_TRUE(SameBounds(s)) << frame;
          }
        }
  // Guards against loops that quietly run too little: 4 frames, 3 sizes, 3 scales and 3 places
  // make 108 settings, times 199 angles in the sweep gives 21492.
  EXPECT_GT(checked, 20000);
}

TEST_F(SpriteBoundsTest, KeptBoundsFollowEveryChangeTheyDependOn) {
  Entity& e = scene.CreateEntity("Thing");
  auto& s = e.AddComponent<SpriteRenderer>();
  s.sprite.key = "b/feet_1";
  e.transform().SetPosition({2, 3, 0});
  ASSERT_TRUE(SameBounds(s));
  Vec2 lo, hi;
  s.WorldBounds(lo, hi);
  EXPECT_FLOAT_EQ(lo.x, 1.25f);  // 1.5 wide, standing on its pivot
  EXPECT_FLOAT_EQ(lo.y, 3);
  // The steps build on each other: each change is made to the entity as the earlier ones left it,
  // so their order matters. The lambdas capture nothing, which lets them be stored as plain
  // function pointers.
  const struct {
    const char* what;
    void (*change)(Entity&, SpriteRenderer&);
  } steps[] = {
      {"moved", [](Entity& x, SpriteRenderer&) { x.transform().SetPosition({-4, 1, 0}); }},
      {"turned", [](Entity& x, SpriteRenderer&) { x.transform().SetRotation(30); }},
      {"scaled", [](Entity& x, SpriteRenderer&) { x.transform().SetLocalScale({-2, 1, 1}); }},
      // The animator swaps keys of the same length in place.
      {"other frame", [](Entity&, SpriteRenderer& r) { r.sprite.key = "b/odd__1"; }},
      {"drawn larger", [](Entity&, SpriteRenderer& r) { r.drawSize = {5, 2}; }},
      {"drawn at its own size again", [](Entity&, SpriteRenderer& r) { r.drawSize = {}; }},
      {"flipped", [](Entity&, SpriteRenderer& r) { r.flipX = true; }},
      {"flipped upside down", [](Entity&, SpriteRenderer& r) { r.flipY = true; }},
      {"no sprite", [](Entity&, SpriteRenderer& r) { r.sprite.key.clear(); }},
      {"sprite again", [](Entity&, SpriteRenderer& r) { r.sprite.key = "b/corner"; }},
      {"parent turned", [](Entity& x, SpriteRenderer&) {
         Entity& parent = x.scene().CreateEntity("Parent");
         x.transform().SetParent(&parent.transform());
         parent.transform().SetRotation(-75);
       }},
  };
  for (const auto& step : steps) {
    // Without this call a change could meet bounds that had not been computed yet, and a missed
    // update would go unnoticed.
    s.WorldBounds(lo, hi);  // kept from before the change
    step.change(e, s);
    EXPECT_TRUE(SameBounds(s)) << step.what;
  }
  // The sheets read again, with other sizes under the same names.
  s.WorldBounds(lo, hi);
  // The last sprite set above is b/corner, drawn at its own size, so widening that frame from 16
  // to 64 pixels must change the bounds.
  WriteFile("sprites/b.json", R"({"image": "test.png", "frames": {"corner": {"x": 0, "y": 0, "w": 64, "h": 16}}})");
  SpriteSheets::Clear();
  EXPECT_TRUE(SameBounds(s)) << "sheets read again";
  // Reference reads the same sprite, so an outdated frame would agree with itself. The width of 4,
  // 64 pixels at 16 to the unit, shows that the new sheet is really in use.
  EXPECT_FLOAT_EQ(s.size().x, 4);
}

TEST_F(SpriteBoundsTest, AKeyChangedInPlaceFindsItsFrameWhereverItDiffers) {
  // Frame names of one length that differ in one character, for lengths
  // around the eight-byte steps the keys are compared in.
  std::string frames;
  // With the "k/" in front the keys are 3, 7, 8, 9, 15, 16, 17, 24 and 31 characters long.
  for (int n : {1, 5, 6, 7, 13, 14, 15, 22, 29})
    for (int at = 0; at <= n; ++at) {
      std::string name(n, 'a');
      // The last round, at == n, leaves the name all a's: the frame that every other one of its
      // length is compared with.
      if (at < n) name[at] = 'b';
      frames += (frames.empty() ? "\"" : ", \"") + name + "\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 16}";
    }
  WriteFile("sprites/k.json", "{\"image\": \"test.png\", \"frames\": {" + frames + "}}");
  for (int n : {1, 5, 6, 7, 13, 14, 15, 22, 29}) {
    SpriteRef ref;
    ref.key = "k/" + std::string(n, 'a');
    // Looks the first frame up before any change, so that the edits below meet a reference that
    // has already found one.
    ASSERT_NE(ref.get(), nullptr);
    for (int at = 0; at < n; ++at) {
      std::string name(n, 'a');
      name[at] = 'b';
      // The 2 skips the "k/", so only the frame name changes.
      ref.key.replace(2 + at, 1, "b");  // same length, same buffer
      ASSERT_NE(ref.get(), nullptr) << name;
      // A frame kept from the old key would not be null either; only its name gives it away.
      EXPECT_EQ(ref.get()->name, name);
      // Changing back must be noticed as well, and it leaves the key ready for the next position.
      ref.key.replace(2 + at, 1, "a");
      EXPECT_EQ(ref.get()->name, std::string(n, 'a'));
    }
  }
}

}  // namespace
