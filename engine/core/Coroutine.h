#pragma once
// Timed sequences: C++20 coroutines started by a behaviour. A sequence runs at
// once up to its first co_await, then waits for one of the awaitables below.
// Sequences are resumed by the scene's scheduler after Update (frame waits,
// game time, real time, conditions) or at the end of the frame (EndOfFrame).
//
//   Co PlayerRespawnCo() {
//     co_await WaitForSecondsRealtime{2.0f};
//     ...
//   }
//   StartCoroutine(PlayerRespawnCo());
//
// A sequence may await another one (`co_await OtherCo();`), which then runs to
// its end before the caller goes on. A sequence dies with its behaviour's entity.
#include "engine/core/StdCoroutine.h"
#include <functional>
#include <memory>
#include <utility>

namespace engine {

/// What a suspended sequence is waiting for.
struct WaitState {
  enum class Kind { None, NextFrame, GameTime, RealTime, Condition, EndOfFrame };
  Kind kind = Kind::None;
  long long frame = 0;   // frame in which the wait started
  double until = 0;      // target time (game or real)
  std::function<bool()> ready;  // Condition: resume when true
};

class Co {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // Resumes the awaiting sequence itself rather than handing it back to be
    // resumed (symmetric transfer needs WebAssembly's tail calls, which not
    // every phone's browser has). This sequence is already suspended here and
    // nothing touches it after the parent returns, so the parent may free it.
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitState wait;
    Handle parent;  // the sequence awaiting this one, if any
    Handle child;   // the sequence this one awaits, if any
    bool done = false;
    bool failed = false;

    Co get_return_object() { return Co(Handle::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() { done = true; }
    void unhandled_exception();
  };

  Co() = default;
  explicit Co(Handle h) : h_(h) {}
  Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) { Destroy(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Co(const Co&) = delete;
  Co& operator=(const Co&) = delete;
  ~Co() { Destroy(); }

  bool Done() const { return !h_ || h_.promise().done || h_.promise().failed; }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a sequence from another sequence.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.promise().done || child.promise().failed; }
    void await_suspend(Handle parent) noexcept {
      child.promise().parent = parent;
      parent.promise().child = child;
      parent.promise().wait = {};
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() const&& noexcept { return Awaiter{h_}; }

 private:
  void Destroy() {
    if (h_) { h_.destroy(); h_ = {}; }
  }
  Handle h_;
};

/// Handle returned by StartCoroutine, to stop that one sequence later.
struct CoroutineId {
  unsigned long long id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
// Sets the awaiting sequence's wait state; implemented with access to Time.
void SetWait(Co::Handle h, WaitState w);
bool WaitSatisfiedNow(const WaitState& w);
WaitState MakeNextFrame();
WaitState MakeGameTime(float seconds);
WaitState MakeRealTime(float seconds);
WaitState MakeEndOfFrame();

struct WaitAwaiter {
  WaitState state;
  bool await_ready() const { return WaitSatisfiedNow(state); }
  void await_suspend(Co::Handle h) { SetWait(h, std::move(state)); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame, after Update.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {detail::MakeNextFrame()}; }
};
/// Waits `seconds` of game time (does not advance at time scale 0).
struct WaitForSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {detail::MakeGameTime(seconds)}; }
};
/// Waits `seconds` of real time (ignores the time scale).
struct WaitForSecondsRealtime {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {detail::MakeRealTime(seconds)}; }
};
/// Waits while the condition holds (checked now, then once per frame).
struct WaitWhile {
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const {
    auto p = predicate;
    WaitState w;
    w.kind = WaitState::Kind::Condition;
    w.ready = [p] { return !p(); };
    return {std::move(w)};
  }
};
/// Waits until the condition holds (checked now, then once per frame).
struct WaitUntil {
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const {
    WaitState w;
    w.kind = WaitState::Kind::Condition;
    w.ready = predicate;
    return {std::move(w)};
  }
};
/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
  detail::WaitAwaiter operator co_await() const { return {detail::MakeEndOfFrame()}; }
};
/// Awaits any pending operation that offers `bool IsDone() const` (an HTTP
/// request, for example): resumes in the first frame in which it is done.
/// Await a named one (`WaitForOperation<Op> done{op}; co_await done;`): with
/// GCC 12 a temporary one releases its operation too early (the caller's own
/// shared_ptr is left pointing at freed memory).
template <class Op>
struct WaitForOperation {
  std::shared_ptr<Op> op;
  detail::WaitAwaiter operator co_await() const {
    auto o = op;
    WaitState w;
    w.kind = WaitState::Kind::Condition;
    w.ready = [o] { return !o || o->IsDone(); };
    return {std::move(w)};
  }
};

}  // namespace engine
