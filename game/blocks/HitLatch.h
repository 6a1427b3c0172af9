#pragma once
// HitLatch: hands a hit from a contact hook to the next frame hook. The
// contact hook sets it; the frame hook takes it, which clears it. Nothing else
// clears it: a frame can run several physics steps before its frame hook, and
// the later steps' "contact persists" or "contact ends" reports of the same
// touch must not lose a hit the frame hook has not seen yet.
namespace game {

class HitLatch {
 public:
  /// A contact hook saw a hit.
  void Set() { set_ = true; }
  /// True once for each run of hits since the last Take (the frame hook's read).
  bool Take();
  /// A hit waits for the frame hook.
  bool IsSet() const { return set_; }

 private:
  bool set_ = false;
};

}  // namespace game
