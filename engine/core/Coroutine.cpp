#include "engine/core/Coroutine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Co::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.done = true;
  Handle parent = p.parent;
  if (!parent) return;
  parent.promise().child = {};
  if (p.failed) {
    // A failed step aborts the whole chain of sequences awaiting it.
    for (Handle q = parent; q; q = q.promise().parent) q.promise().failed = true;
    return;
  }
  parent.resume();  // may destroy this sequence: nothing below may touch `h` or `p`
}

void Co::promise_type::unhandled_exception() {
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Errorf("timed sequence aborted: {}", e.what());
  } catch (...) {
    Log::Error("timed sequence aborted: unknown exception");
  }
}

namespace detail {

void SetWait(Co::Handle h, WaitState w) { h.promise().wait = std::move(w); }

bool WaitSatisfiedNow(const WaitState& w) {
  switch (w.kind) {
    case WaitState::Kind::Condition:
      // A condition without a function counts as met, so the sequence goes on without suspending.
      return w.ready ? w.ready() : true;
    case WaitState::Kind::None:
      return true;
    default:
      return false;  // time and frame waits always suspend at least until the next pass
  }
}

WaitState MakeNextFrame() {
  WaitState w;
  w.kind = WaitState::Kind::NextFrame;
  w.frame = Time::frameCount;
  return w;
}
WaitState MakeGameTime(float seconds) {
  WaitState w;
  w.kind = WaitState::Kind::GameTime;
  w.frame = Time::frameCount;
  // The target is absolute: 2.5 seconds requested at time 10 gives 12.5.
  w.until = Time::time + static_cast<double>(seconds);
  return w;
}
WaitState MakeRealTime(float seconds) {
  WaitState w;
  w.kind = WaitState::Kind::RealTime;
  w.frame = Time::frameCount;
  w.until = Time::unscaledTime + static_cast<double>(seconds);
  return w;
}
WaitState MakeEndOfFrame() {
  WaitState w;
  w.kind = WaitState::Kind::EndOfFrame;
  w.frame = Time::frameCount;
  return w;
}

}  // namespace detail
}  // namespace engine
