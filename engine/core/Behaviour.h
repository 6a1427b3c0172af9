#pragma once
// Behaviour: a component with game logic. Every hook is optional.
//
// The frame, in order (one iteration of the main loop):
//  1. A scene load requested during the last frame happens: the old scene is
//     destroyed (but for DontDestroyOnLoad entities), the new one is loaded and
//     Awake() runs for all its entities.
//  2. Input is polled.
//  3. Physics steps: the time accumulator grows by the scaled frame time; while it
//     holds a whole fixed step (0.02 s): Start() where due, FixedUpdate() of
//     every behaviour, one physics step, then the contact and sensor reports
//     of that step (OnCollision*/OnTrigger*). No steps at time scale 0.
//  4. Start() where due, then Update() of every behaviour.
//  5. Timed sequences resume (frame, game-time, real-time and condition waits).
//  6. Rendering; OnBecameInvisible() for entities that left every camera's view.
//  7. Sequences waiting for the end of the frame resume.
//  8. Deferred destruction: OnDestroy(), then the objects are gone.
//
// Awake() runs when the entity is loaded or instantiated active (or when it is
// first activated), even if the behaviour itself is disabled. Start() runs once,
// before the behaviour's first FixedUpdate or Update, while it is enabled and
// its entity active. Inactive entities and disabled behaviours get no frame
// hooks. Hooks run in scene order. An exception escaping a hook aborts that hook
// only: it is logged at error level and the loop goes on.
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  ~Behaviour() override = default;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnBecameInvisible() {}
  virtual void OnDestroy() {}

  /// Starts a timed sequence owned by this behaviour (it already ran up to its
  /// first wait). It dies with the entity.
  CoroutineId StartCoroutine(Co co);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  bool started() const { return started_; }

  /// Hook order among behaviours: lower runs first; equal values keep scene
  /// order. Override to make a class start and update after (or before) others.
  virtual int ExecutionOrder() const { return 0; }

  void OnAttach() override;
  void OnDetach() override;

  /// Frame hooks a class may leave out; the scene does not call the ones a
  /// class does not override (calling them would do nothing).
  enum Hook : unsigned { UPDATE_HOOK = 1, FIXED_UPDATE_HOOK = 2, ALL_HOOKS = 3 };
  /// The frame hooks class T overrides (a hook it may override counts as overridden).
  template <class T> static constexpr unsigned HooksOf();

 private:
  friend class Scene;
  bool awoken_ = false;
  bool started_ = false;
  unsigned hooks_ = ALL_HOOKS;  // set by the scene from the registered type
  int executionOrder_ = 0;      // ExecutionOrder(), taken when attached
  unsigned listed_ = 0;         // the scene's hook lists that hold it (Hook bits, and waiting for Start)
};

template <class T> constexpr unsigned Behaviour::HooksOf() {
  unsigned hooks = 0;
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) hooks |= UPDATE_HOOK;
  } else {
    hooks |= UPDATE_HOOK;
  }
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) hooks |= FIXED_UPDATE_HOOK;
  } else {
    hooks |= FIXED_UPDATE_HOOK;
  }
  return hooks;
}

}  // namespace engine
