#pragma once
// Animator: a small state machine that shows sprite frames on its entity's
// SpriteRenderer, driven by named parameters that game code sets.
//
// Controller files: data/animations/<key>.json, loaded once per key.
//
//   { "parameters": {"isJumping": "bool", "absSpeed": "float", "lives": "int", "respawn": "trigger"},
//     "defaultState": "Idle",
//     "states": {
//       "Idle": {"frames": ["player/small_stand"], "fps": 10, "loop": true,
//                "collider": {"size": [0.9, 0.9], "offset": [0, 0]}},
//       "Walk": {"frames": ["player/small_walk_1", "player/small_walk_2", "player/small_walk_3"],
//                "fps": 12, "loop": true, "speedParameter": "absSpeed"},
//       "Die":  {"frames": ["player/small_die"], "loop": false}
//     },
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "conditions": [["absSpeed", "greater", 0.1]]},
//       {"from": "Any",  "to": "Die",  "conditions": [["respawn", "trigger"]]},
//       {"from": "Jump", "to": "Idle", "conditions": [["isJumping", "false"]], "exitTime": 0.0}
//     ] }
//
// parameters   name → "bool" | "float" | "int" | "trigger"; all start false / 0.
// defaultState the state entered first and on Rebind (default: the first state in the file).
// states       name → {
//                frames: sprite keys "sheet/frame" (may be empty: the sprite is left alone),
//                fps: frames per second (default 10),
//                loop: true repeats the frames; false holds the last one (default true),
//                flipY: optional; sets the SpriteRenderer's flipY on entering the state
//                       (true shows the sprite upside down, false upright again),
//                speedParameter: optional float parameter multiplying the playback rate
//                                (its absolute value is used),
//                collider: optional {"size": [w, h]} for a BoxCollider2D on the entity,
//                          or {"radius": r} for a CircleCollider2D; "offset": [x, y] optional.
//                          Applied on entering the state. }
// transitions  checked once per update; "Any" transitions are checked first (in file
//              order), then those from the current state (in file order). The first one
//              whose conditions all hold is taken; at most one transition per update.
//              An "Any" transition never re-enters the state it leads to
//              (unless "canTransitionToSelf": true).
//   conditions [parameter, mode] or [parameter, mode, value]:
//              bool: "true" | "false"; float / int: "greater" | "less" | "equals" | "notEquals"
//              with a number; trigger: "trigger" (an empty list of conditions always holds).
//              The triggers a taken transition tested are consumed (reset); a trigger that no
//              transition uses stays set until ResetTrigger or until it is used.
//   exitTime   optional: the transition may only be taken once the current state has
//              played this fraction of its frame sequence (1 = one full pass; 0 = at once).
//
// A controller that cannot be read (missing file, bad JSON, unknown parameter, state
// or condition) is reported once with its file and the problem; its animator then
// stays on an empty placeholder state and leaves the sprite alone.
//
// Update mode: Normal advances by Time::deltaTime (stops at time scale 0);
// UnscaledTime advances by Time::unscaledDeltaTime. It may change at run time.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class SpriteRenderer;
class AnimationSystem;

/// Names an animation controller: key = file stem in data/animations/.
class AnimatorControllerRef final : public AssetHandle {
 public:
  AnimatorControllerRef() = default;
  AnimatorControllerRef(std::string k) { key = std::move(k); }  // NOLINT: a key reads as a controller
  AnimatorControllerRef(const char* k) { key = k ? k : ""; }    // NOLINT
  const char* Kind() const override { return "animation"; }
  /// Loads (or finds in the cache) the controller; false with the file and problem.
  bool Resolve(std::string& error) override;
  /// The loaded controller, or nullptr when the key is empty or the file is bad.
  const AnimatorController* get() const;
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

/// A parameter name that remembers where its animator's controller keeps it, so code
/// that sets a parameter every frame does not search for the name each time. Keep one
/// (a static const at the call is fine) and pass it instead of the name; it looks the
/// name up again by itself when it meets another controller.
class AnimatorParameter {
 public:
  explicit AnimatorParameter(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  friend class Animator;
  std::string name_;
  mutable const AnimatorController* controller_ = nullptr;
  mutable unsigned generation_ = 0;
  mutable int index_ = -1;
};

class Animator final : public Component {
 public:
  Animator() = default;

  AnimatorControllerRef controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Playback rate multiplier (1 = as authored).
  float speed = 1.0f;

  template <class V> void Fields(V& v) {
    v("controller", controller);
    v("updateMode", updateMode);
    v("speed", speed);
  }

  // ---- Parameters (unknown names are ignored on write and read as false / 0) ----
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// True while a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  // The same by a parameter resolved once.
  void SetBool(const AnimatorParameter& p, bool value);
  bool GetBool(const AnimatorParameter& p) const;
  void SetFloat(const AnimatorParameter& p, float value);
  float GetFloat(const AnimatorParameter& p) const;
  void SetInteger(const AnimatorParameter& p, int value);
  int GetInteger(const AnimatorParameter& p) const;
  void SetTrigger(const AnimatorParameter& p);
  void ResetTrigger(const AnimatorParameter& p);
  bool IsTriggerSet(const AnimatorParameter& p) const;

  // ---- States ----
  std::string currentStateName() const;
  bool IsInState(std::string_view name) const;
  /// Enters a state at once (from its first frame). Unknown names are logged and ignored.
  void Play(std::string_view stateName);
  /// Seconds spent in the current state (scaled by speed and the state's rate).
  float stateTime() const { return stateTime_; }
  /// Frame sequence progress of the current state: 1 = one full pass.
  float normalizedTime() const;
  /// The sprite key of the frame shown now ("" when the state has no frames).
  const std::string& currentFrameKey() const { return frameKey_; }
  /// Returns to the default state with every parameter cleared (also done when
  /// the controller changes).
  void Rebind();

  /// Advances by `dt` seconds of the animator's own clock: takes at most one
  /// transition, then moves the frame. The AnimationSystem calls it with the
  /// delta matching updateMode.
  void Advance(float dt);
  /// The delta this animator uses for the current frame (deltaTime or unscaledDeltaTime).
  float FrameDelta() const {
    return updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  }

  /// The enabled animators of active entities (in the order they were attached).
  static std::vector<Animator*> ActiveAnimators(Scene& scene);

 private:
  friend class AnimationSystem;
  // Every parameter keeps its value as a float: bools and triggers 0/1, ints exact.
  struct Param {
    int type = 0;  // AnimatorController::ParamType
    float value = 0;
  };
  // Binds lazily, also from const readers; the check runs on every call, so it is inline.
  void EnsureBound() const {
    if (bindTried_ && boundGeneration_ == AnimatorController::Generation() && boundKey_ == controller.key) return;
    // Binding changes only the animator's run-time state, never its designer fields.
    const_cast<Animator*>(this)->Bind();
  }
  void Bind();
  void Enter(int state);
  void ApplyFrame();
  [[gnu::noinline]] void ShowFrame(const AnimatorController::State& st, float ticks);
  void ApplyCollider();
  void ApplyFlip();
  bool ConditionsHold(const AnimatorController::Transition& tr) const;
  /// The transition to take now, or nullptr (then settled_ is set).
  [[gnu::noinline]] const AnimatorController::Transition* FindTransition();
  Param* FindParam(std::string_view name, const char* op);
  const Param* FindParam(std::string_view name) const;
  Param* FindParam(const AnimatorParameter& p, const char* op);
  const Param* FindParam(const AnimatorParameter& p) const;
  int Resolve(const AnimatorParameter& p) const;
  void PutBool(Param* p, bool value) {
    if (p) Write(*p, value ? 1.0f : 0.0f);
  }
  void PutFloat(Param* p, float value);
  void PutInteger(Param* p, int value) {
    if (p) Write(*p, static_cast<float>(value));
  }
  void PutTrigger(Param* p, bool set) {
    if (p) Write(*p, set ? 1.0f : 0.0f);
  }
  static bool IsTrue(const Param* p) { return p && p->value != 0.0f; }
  static bool IsSetTrigger(const Param* p);
  void Write(Param& p, float value) {
    // An unchanged value (or -0 for 0) cannot change what a condition finds.
    if (!(p.value == value)) settled_ = false;
    p.value = value;
  }
  /// The entity's SpriteRenderer, as GetComponent finds it.
  SpriteRenderer* Renderer();
  /// Called by the AnimationSystem when a component of this entity comes or goes.
  void ComponentsChanged() { rendererKnown_ = false; }

  const AnimatorController* bound_ = nullptr;
  std::string boundKey_;
  unsigned boundGeneration_ = 0;
  bool bindTried_ = false;
  std::vector<Param> params_;
  int state_ = -1;
  float stateTime_ = 0;
  int frameIndex_ = -1;
  bool spriteShown_ = false;
  std::string frameKey_;
  // True when the transitions were checked in this state and none could be taken, and
  // no parameter has changed since: checking them again would find the same (unless the
  // state has a transition with an exit time, which depends on its clock).
  bool settled_ = false;
  // stateTime_ * fps of the last frame shown lay in [frameFrom_, frameTo_): while it still
  // does, the frame is the same one. Empty after entering a state.
  float frameFrom_ = 0;
  float frameTo_ = 0;
  // The renderer found last. It is kept only while an AnimationSystem reports this
  // entity's components coming and going (`tracked_`); otherwise every use looks it up.
  SpriteRenderer* renderer_ = nullptr;
  bool rendererKnown_ = false;
  bool tracked_ = false;
  size_t slot_ = 0;  // its place in the AnimationSystem's list while tracked
};

}  // namespace engine
