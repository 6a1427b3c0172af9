#pragma once
// PoseStamp: the local values of a transform and its ancestors as they were
// when the physics system last synchronised a body or a shape with them. If
// they still match, nothing that body or shape depends on has moved, which is
// cheap to check (no trigonometry) for the hundreds of static colliders of a
// level every step. The same walk tells whether the chain is active.
#include <array>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

class PoseStamp {
 public:
  enum class Result { Same, Moved, Restructured };

  /// Records the chain from `t` up to the root. Links at or above `scaleOnlyFrom`
  /// record only their scale (a shape in body space depends on the scale of
  /// the body's ancestors, not on where they are).
  void Record(const Transform& t, const Transform* scaleOnlyFrom = nullptr) {
    size_ = 0;
    overflow_.clear();
    bool full = true;
    for (const Transform* p = &t; p; p = p->parent()) {
      if (p == scaleOnlyFrom) full = false;
      Vec3 lp = p->localPosition(), ls = p->localScale();
      Entry e{p, lp.x, lp.y, p->localRotation(), ls.x, ls.y, full};
      if (size_ < kInline) inline_[size_] = e;
      else overflow_.push_back(e);
      ++size_;
    }
    valid_ = true;
  }

  /// Compares with the transforms now; `active` tells whether every entity of
  /// the chain is active. `t` must be the transform recorded first. The chain
  /// is followed through live parent links only, so a stamp taken before its
  /// ancestors were re-parented or destroyed is safe to test.
  Result Check(const Transform& t, bool* active = nullptr) const {
    bool act = true;
    Result r = Result::Same;
    const Transform* p = &t;
    if (!valid_ || size_ == 0) {
      r = Result::Restructured;
      for (; p; p = p->parent()) act &= p->entity().activeSelf();
    } else {
      for (unsigned i = 0; i < size_ && p; ++i, p = p->parent()) {
        act &= p->entity().activeSelf();
        if (r == Result::Restructured) continue;
        const Entry& e = At(i);
        if (p != e.t) {
          r = Result::Restructured;
          continue;
        }
        Vec3 ls = p->localScale();
        if (ls.x != e.sx || ls.y != e.sy) r = Result::Moved;
        if (!e.full) continue;
        Vec3 lp = p->localPosition();
        if (lp.x != e.px || lp.y != e.py || p->localRotation() != e.r) r = Result::Moved;
      }
      if (p) {  // the chain grew: re-parented under a new ancestor
        r = Result::Restructured;
        for (; p; p = p->parent()) act &= p->entity().activeSelf();
      }
    }
    if (active) *active = act;
    return r;
  }
  /// Check for a chain that is known to be active, taking the values now into
  /// the stamp on the way. `taken` is true when the stamp now equals what
  /// Record would make (the result is Moved over the same links); otherwise
  /// the caller records afresh if it keeps the stamp (entries compared equal
  /// may have been rewritten with equal values).
  Result CheckAndTake(const Transform& t, bool& taken) {
    taken = false;
    if (!valid_ || size_ == 0) return Result::Restructured;
    Result r = Result::Same;
    const Transform* p = &t;
    unsigned i = 0;
    for (; i < size_ && p; ++i, p = p->parent()) {
      Entry& e = At(i);
      if (p != e.t) return Result::Restructured;
      const Vec3 ls = p->localScale(), lp = p->localPosition();
      const float lr = p->localRotation();
      if (ls.x != e.sx || ls.y != e.sy) r = Result::Moved;
      if (e.full && (lp.x != e.px || lp.y != e.py || lr != e.r)) r = Result::Moved;
      e.px = lp.x;
      e.py = lp.y;
      e.r = lr;
      e.sx = ls.x;
      e.sy = ls.y;
    }
    if (p) return Result::Restructured;  // the chain grew
    taken = r == Result::Moved && i == size_;
    return r;
  }
  bool valid() const { return valid_; }
  void Invalidate() { valid_ = false; }

 private:
  struct Entry {
    const Transform* t;
    float px, py, r, sx, sy;
    bool full;
  };
  static constexpr unsigned kInline = 3;
  const Entry& At(unsigned i) const { return i < kInline ? inline_[i] : overflow_[i - kInline]; }
  Entry& At(unsigned i) { return i < kInline ? inline_[i] : overflow_[i - kInline]; }
  std::array<Entry, kInline> inline_{};
  std::vector<Entry> overflow_;
  unsigned size_ = 0;
  bool valid_ = false;
};

}  // namespace engine
