/*
 * Places transforms in a parent chain and converts points between local and world space. Local
 * values are the ones stored; Cache derives the world pose from them, parents first, and the
 * setters convert world values back to local ones and then call Touch. Changes of parent or
 * sibling order also raise the hierarchy generation.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// A zero scale cannot be undone, so that axis yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

Vec2 Transform::RotateByLocal(Vec2 v) const {
  // As math::Rotate(v, localRotation_), with the cosine and sine kept while
  // the rotation stays the same: every child of a turned transform (the balls
  // of a turning bar) is placed with the same pair.
  const float degrees = localRotation_;
  if (degrees == 0.0f) return math::Rotate(v, degrees);
  if (degrees != trigDegrees_) {
    const float r = degrees * math::DEG2RAD, c = std::cos(r), s = std::sin(r);
    trigCos_ = c;
    trigSin_ = s;
    trigDegrees_ = degrees;
  }
  return {v.x * trigCos_ - v.y * trigSin_, v.x * trigSin_ + v.y * trigCos_};
}

// Scales, rotates, then moves, and repeats this in each parent. With scale 2, rotation 90 and
// position (10, 0), point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 p) const {
  Vec2 scaled{p.x * localScale_.x, p.y * localScale_.y};
  Vec2 r = RotateByLocal(scaled);
  Vec3 inParent{localPosition_.x + r.x, localPosition_.y + r.y, localPosition_.z + p.z * localScale_.z};
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 w) const {
  // The inverse runs from the root down, and undoes move, rotation and scale in that order at each
  // level.
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(w) : w;
  Vec2 d{inParent.x - localPosition_.x, inParent.y - localPosition_.y};
  Vec2 r = math::Rotate(d, -localRotation_);
  return {SafeDiv(r.x, localScale_.x), SafeDiv(r.y, localScale_.y), SafeDiv(inParent.z - localPosition_.z, localScale_.z)};
}

void Transform::Cache() const {
  // The same arithmetic as walking the chain on every read, so the values do
  // not depend on whether they were kept.
  if (parent_) {
    // The parent's world rotation and scale are read as plain fields below, so they must be
    // current first.
    if (!parent_->cached_) parent_->Cache();
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = parent_->worldRotation_ + localRotation_;
    const Vec3 p = parent_->worldScale_;
    worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  poseStamp_ = ++poseStamps_;
  cached_ = true;
}


void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}



void Transform::SetRotation(float degrees) {
  // World rotation is a sum along the chain: for 90 under a parent at 30, the local value is 60.
  localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
  Touch();
}



void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;
  // The world pose has to be read while the old parent is still linked.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = wr - parent_->rotation();
      Vec3 ps = parent_->lossyScale();
      localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Touch();
  ++hierarchyGeneration_;
  // Comes last because whether the entity is active can depend on the new parent.
  owner_->scene().ActivationChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* c : children_) {
    if (c->owner_->name() == head) {
      if (slash == std::string_view::npos) return c;
      // Siblings may share a name: if this one lacks the rest of the path, the next match is
      // tried.
      if (auto* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  }
  return nullptr;
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  // Clamped after the removal, so the size means last place: moving A to 5 in A, B, C clamps to 2
  // and gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
  ++hierarchyGeneration_;
}

}  // namespace engine
