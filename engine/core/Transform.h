#pragma once
// Transform: position, rotation (degrees about z) and scale of an entity, local
// to its parent, with the parent/child hierarchy. World values are computed
// from the chain of parents.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Entity;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Entity& entity() const { return *owner_; }

  // Local values (relative to the parent).
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; Touch(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }

  // World values.
  Vec3 position() const {
    if (!cached_) Cache();
    return worldPosition_;
  }
  void SetPosition(Vec3 p);
  float rotation() const {
    if (!cached_) Cache();
    return worldRotation_;
  }
  void SetRotation(float degrees);
  /// Product of the scales up the hierarchy.
  Vec3 lossyScale() const {
    if (!cached_) Cache();
    return worldScale_;
  }
  /// Changes whenever the world values may have changed (a reader that keeps
  /// something computed from them compares it with the one it used).
  unsigned long long poseStamp() const {
    if (!cached_) Cache();
    return poseStamp_;
  }

  void Translate(Vec3 d) { SetPosition(position() + d); }

  /// Maps a point from this transform's local space to world space and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by entity name, or a path "A/B" of nested names.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  /// Something that keeps values computed from a transform's world pose (a
  /// physics body or shape). It is told once when the world values may have
  /// changed (this transform or an ancestor moved, turned, scaled, was
  /// re-parented or (de)activated), and not again until it calls
  /// AcknowledgeChange(). A transform has at most one watcher.
  class Watcher {
   public:
    virtual void TransformChanged(Transform& t) = 0;

   protected:
    ~Watcher() = default;
  };
  /// Sets (or, with nullptr, removes) the watcher. A new watcher counts as
  /// told already: it looks at the transform and then acknowledges.
  void SetWatcher(Watcher* w) {
    watcher_ = w;
    changeTold_ = w != nullptr;
  }
  Watcher* watcher() const { return watcher_; }
  /// The watcher has taken in the current values: the next change is told.
  void AcknowledgeChange() {
    changeTold_ = false;
    // Only a change of cached values reaches a watcher (see Invalidate).
    if (!cached_) Cache();
  }

  /// Increases whenever this transform or an ancestor may have moved.
  static unsigned long long Generation() { return generation_; }
  /// Increases whenever any parent/child link changes.
  static unsigned long long HierarchyGeneration() { return hierarchyGeneration_; }

 private:
  friend class Entity;
  friend class Scene;
  void Touch() {
    ++generation_;
    Invalidate();
  }
  // World values are kept once computed (sprites, bodies and behaviours read
  // them many times a frame) until this transform or an ancestor changes.
  // A transform holds them only while its parent does, so a change can stop
  // at the first descendant that holds none. A watched transform holds them
  // whenever its watcher has not yet been told of a change, so every change
  // that matters reaches the watcher here.
  void Invalidate() {
    if (!cached_) return;
    cached_ = false;
    if (watcher_ && !changeTold_) {
      changeTold_ = true;
      watcher_->TransformChanged(*this);
    }
    for (Transform* c : children_) c->Invalidate();
  }
  void Cache() const;
  Vec2 RotateByLocal(Vec2 v) const;
  Entity* owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable bool cached_ = false;
  bool changeTold_ = false;  // the watcher was told and has not acknowledged yet
  Watcher* watcher_ = nullptr;
  mutable Vec3 worldPosition_{};
  mutable float worldRotation_ = 0;
  mutable Vec3 worldScale_{1, 1, 1};
  mutable unsigned long long poseStamp_ = 0;
  // Cosine and sine of trigDegrees_ (never 0: a zero rotation needs no trigonometry).
  mutable float trigDegrees_ = 0, trigCos_ = 1, trigSin_ = 0;
  static inline unsigned long long poseStamps_ = 0;
  static inline unsigned long long generation_ = 0;
  static inline unsigned long long hierarchyGeneration_ = 0;
};

}  // namespace engine
