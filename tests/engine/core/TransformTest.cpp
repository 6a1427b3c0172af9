#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

TEST(TransformTest, WorldValuesFollowTheParentChain) {
  Runtime rt;
  auto& parent = rt.scene().CreateEntity("P");
  auto& child = rt.scene().CreateEntity("C", &parent.transform());
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale({-1, 2, 1});
  child.transform().SetLocalPosition({1, 1, 0});
  EXPECT_EQ(child.transform().position(), (Vec3{9, 2, 0}));
  EXPECT_EQ(child.transform().lossyScale(), (Vec3{-1, 2, 1}));
  parent.transform().SetLocalScale({1, 1, 1});
  parent.transform().SetRotation(90);
  EXPECT_EQ(child.transform().position(), (Vec3{9, 1, 0}));
  child.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(child.transform().position(), (Vec3{0, 0, 0}));
}

// World values and activity are kept once read: every change above a
// transform (however far up, or by a new parent) shows in what it reads next.
TEST(TransformTest, KeptWorldValuesAndActivityFollowEveryChangeAbove) {
  Runtime rt;
  auto& root = rt.scene().CreateEntity("Root");
  auto& mid = rt.scene().CreateEntity("Mid", &root.transform());
  auto& leaf = rt.scene().CreateEntity("Leaf", &mid.transform());
  auto& other = rt.scene().CreateEntity("Other");
  leaf.transform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf.transform().position(), (Vec3{1, 0, 0}));
  const auto stamp = leaf.transform().poseStamp();
  EXPECT_EQ(leaf.transform().poseStamp(), stamp) << "nothing moved";

  root.transform().SetPosition({10, 0, 0});  // two levels up
  EXPECT_EQ(leaf.transform().position(), (Vec3{11, 0, 0}));
  EXPECT_NE(leaf.transform().poseStamp(), stamp);
  // Read only the root, then change the middle: the leaf still follows.
  EXPECT_EQ(root.transform().position(), (Vec3{10, 0, 0}));
  mid.transform().SetLocalScale({2, 2, 1});
  mid.transform().SetLocalRotation(90);
  EXPECT_EQ(leaf.transform().lossyScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(leaf.transform().rotation(), 90.0f);
  // TransformPoint walks the chain as it is now: the reference.
  EXPECT_EQ(leaf.transform().position(), mid.transform().TransformPoint({1, 0, 0}));
  EXPECT_EQ(leaf.transform().position(), (Vec3{10, 2, 0}));

  other.transform().SetPosition({0, 5, 0});
  mid.transform().SetParent(&other.transform(), false);
  EXPECT_EQ(leaf.transform().rotation(), 90.0f);
  EXPECT_EQ(leaf.transform().position(), mid.transform().TransformPoint({1, 0, 0}));

  EXPECT_TRUE(leaf.activeInHierarchy());
  other.SetActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  mid.transform().SetParent(&root.transform());
  EXPECT_TRUE(leaf.activeInHierarchy());
  Entity& copy = rt.scene().Instantiate(other);  // an inactive copy of an inactive tree
  EXPECT_FALSE(copy.activeInHierarchy());
}

TEST(TransformTest, SetParentKeepsWorldPositionAndChildOrder) {
  Runtime rt;
  auto& a = rt.scene().CreateEntity("A");
  auto& b = rt.scene().CreateEntity("B");
  auto& c = rt.scene().CreateEntity("C");
  a.transform().SetPosition({5, 5, 0});
  b.transform().SetPosition({1, 2, 0});
  b.transform().SetParent(&a.transform());
  c.transform().SetParent(&a.transform(), false);
  EXPECT_EQ(b.transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(b.transform().localPosition(), (Vec3{-4, -3, 0}));
  EXPECT_EQ(c.transform().position(), (Vec3{5, 5, 0}));
  ASSERT_EQ(a.transform().childCount(), 2);
  EXPECT_EQ(a.transform().GetChild(0), &b.transform());
  EXPECT_EQ(a.FindChild("C"), &c);
  EXPECT_EQ(rt.scene().Find("A/B"), &b);
  // No cycles.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(TransformTest, LookupsByTypeTagAndName) {
  struct Marker : Behaviour {};
  Runtime rt;
  auto& a = rt.scene().CreateEntity("A");
  a.SetTag("Enemy");
  auto& hidden = rt.scene().CreateEntity("Hidden");
  hidden.AddComponent<Marker>();
  hidden.SetActive(false);
  auto& child = rt.scene().CreateEntity("Child", &a.transform());
  auto& m = child.AddComponent<Marker>();
  EXPECT_EQ(rt.scene().FindObjectOfType<Marker>(), &m);  // the inactive one is skipped
  EXPECT_EQ(rt.scene().FindWithTag("Enemy"), &a);
  EXPECT_EQ(a.GetComponentInChildren<Marker>(), &m);
  EXPECT_EQ(child.GetComponentInParent<Marker>(), &m);
  EXPECT_EQ(a.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(rt.scene().FindObjectsOfType<Marker>().size(), 1u);
}

// A turned transform keeps the cosine and sine of its rotation for its
// children: after every turn (back to an earlier angle too, and to ±0) each
// child is placed exactly as by rotating its offset with the new angle.
TEST(TransformTest, ChildrenOfATurningParentFollowEveryAngleExactly) {
  Runtime rt;
  auto& bar = rt.scene().CreateEntity("Bar");
  bar.transform().SetPosition({3.25f, -1.5f, 0});
  Entity* balls[3];
  for (int k = 0; k < 3; ++k) {
    balls[k] = &rt.scene().CreateEntity("Ball", &bar.transform());
    balls[k]->transform().SetLocalPosition({0.1f * k, 0.5f * k, 0});
  }
  for (float angle : {37.5f, 37.5f + 1.25f, 37.5f, 0.0f, -0.0f, -212.0f, 720.0f}) {
    bar.transform().SetLocalRotation(angle);
    for (int k = 0; k < 3; ++k) {
      const Vec2 r = math::Rotate({0.1f * k, 0.5f * k}, angle);
      EXPECT_EQ(balls[k]->transform().position(), (Vec3{3.25f + r.x, -1.5f + r.y, 0})) << angle << " ball " << k;
    }
  }
}

// A watcher learns of every change of the world values once, until it
// acknowledges, however the change reaches the transform and whatever was
// read in between.
TEST(TransformTest, AWatcherIsToldOfEveryChangeAboveOnceUntilItAcknowledges) {
  struct Counter : Transform::Watcher {
    int told = 0;
    void TransformChanged(Transform&) override { ++told; }
  };
  Runtime rt;
  auto& root = rt.scene().CreateEntity("Root");
  auto& mid = rt.scene().CreateEntity("Mid", &root.transform());
  auto& leaf = rt.scene().CreateEntity("Leaf", &mid.transform());
  auto& other = rt.scene().CreateEntity("Other");
  Counter w;
  Transform& t = leaf.transform();
  t.SetWatcher(&w);
  t.AcknowledgeChange();

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"own position", [&] { t.SetLocalPosition({1, 0, 0}); }},
      {"root moved", [&] { root.transform().SetPosition({5, 0, 0}); }},
      {"middle scaled", [&] { mid.transform().SetLocalScale({2, 1, 1}); }},
      {"middle turned", [&] { mid.transform().SetRotation(30); }},
      {"re-parented", [&] { mid.transform().SetParent(&other.transform()); }},
      {"new parent moved", [&] { other.transform().SetPosition({0, 3, 0}); }},
      {"ancestor deactivated", [&] { other.SetActive(false); }},
      {"ancestor activated", [&] { other.SetActive(true); }},
  };
  for (const auto& [what, change] : changes) {
    w.told = 0;
    (void)root.transform().position();  // only an ancestor read: the leaf must still hear
    change();
    EXPECT_EQ(w.told, 1) << what;
    change();
    (void)t.position();
    root.transform().SetLocalRotation(root.transform().localRotation());
    EXPECT_EQ(w.told, 1) << what << ": told once until acknowledged";
    t.AcknowledgeChange();
  }
  w.told = 0;
  rt.scene().CreateEntity("Unrelated").transform().SetPosition({1, 1, 0});
  EXPECT_EQ(w.told, 0);
  t.SetWatcher(nullptr);
  root.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(w.told, 0) << "no longer watched";
}
