/*
 * Runs an animation controller's state machine for one entity. Parameter calls bind the controller
 * on first use and again when its key or the cache generation changes. Advance moves the state's
 * clock, takes at most one transition and otherwise shows the frame the clock has reached.
 * Entering a state, by transition, Play or Rebind, restarts the clock and applies the state's
 * frame, collider and flip to the entity's other components. Parameter writes clear settled_,
 * which tells Advance to check the transitions again.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <set>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

using PT = AnimatorController::ParamType;
using Mode = AnimatorController::Mode;

// ---------------------------------------------------------------- controller handle

bool AnimatorControllerRef::Resolve(std::string& error) {
  // No key means no controller was chosen, which is not an error.
  if (key.empty()) return true;
  return AnimatorController::Load(key, &error) != nullptr;
}

const AnimatorController* AnimatorControllerRef::get() const {
  if (key.empty()) return nullptr;
  return AnimatorController::Load(key);
}

// ---------------------------------------------------------------- animator


void Animator::Bind() {
  // These three are set before loading and whatever its outcome, so a controller that failed is
  // not tried again on every call, only after the key or generation changes. Rebind tests the same
  // three, so setting them later would make the two methods call each other without end.
  bindTried_ = true;
  boundKey_ = controller.key;
  boundGeneration_ = AnimatorController::Generation();
  bound_ = controller.key.empty() ? nullptr : AnimatorController::Load(controller.key);
  Rebind();
}

void Animator::Rebind() {
  if (!bindTried_ || boundKey_ != controller.key || boundGeneration_ != AnimatorController::Generation()) {
    Bind();  // calls back here once bound
    return;
  }
  // Cleared before the check for a controller, so an animator whose new controller failed keeps no
  // values or frame key from the old one.
  params_.clear();
  state_ = -1;
  stateTime_ = 0;
  frameIndex_ = -1;
  frameKey_.clear();
  if (!bound_) return;  // placeholder: no states, sprite left alone
  // Same order as the controller's list, so an index from FindParameter is also an index into
  // params_.
  for (auto& p : bound_->parameters) params_.push_back({static_cast<int>(p.type), 0.0f});
  Enter(bound_->defaultState);
}

// Lookup for the setters; `op` is the setter's name for the warning. It is not part of the
// reported id, so a warning from SetBool also silences a later SetFloat on the same missing name.
Animator::Param* Animator::FindParam(std::string_view name, const char* op) {
  EnsureBound();
  if (bound_) {
    int i = bound_->FindParameter(name);
    if (i >= 0) return &params_[i];
  }
  // Once per controller and name, so a per-frame call does not flood the log.
  static std::set<std::string> reported;
  std::string id = controller.key + "/" + std::string(name);
  if (bound_ && reported.insert(id).second)
    Log::Warningf("Animator on '{}': {}('{}'): the controller '{}' has no such parameter",
                  entityPtr() ? entity().name() : std::string("?"), op, name, controller.key);
  return nullptr;
}

// Lookup for the getters, which stays silent on a missing name; they then return false or 0.
const Animator::Param* Animator::FindParam(std::string_view name) const {
  EnsureBound();
  if (!bound_) return nullptr;
  int i = bound_->FindParameter(name);
  return i >= 0 ? &params_[i] : nullptr;
}

// The cached index lives in the parameter object, so animators on the same controller share it.
// Using one parameter with two controllers in turn searches at every switch. A result of -1 is
// cached as well.
int Animator::Resolve(const AnimatorParameter& p) const {
  // Called once bound_ is set. The generation tells a controller loaded again at the
  // same address from the one the index was found in.
  if (p.controller_ != bound_ || p.generation_ != AnimatorController::Generation()) {
    p.controller_ = bound_;
    p.generation_ = AnimatorController::Generation();
    p.index_ = bound_->FindParameter(p.name_);
  }
  return p.index_;
}

Animator::Param* Animator::FindParam(const AnimatorParameter& p, const char* op) {
  EnsureBound();
  if (bound_) {
    const int i = Resolve(p);
    if (i >= 0) return &params_[i];
  }
  return FindParam(p.name_, op);  // not there: reported as for the name
}

const Animator::Param* Animator::FindParam(const AnimatorParameter& p) const {
  EnsureBound();
  if (!bound_) return nullptr;
  const int i = Resolve(p);
  return i >= 0 ? &params_[i] : nullptr;
}

// Int parameters are kept whole, cut towards zero: 2.7 is stored as 2 and -2.7 as -2. That keeps
// the exact Equals test usable on them.
void Animator::PutFloat(Param* p, float value) {
  if (p) Write(*p, p->type == static_cast<int>(PT::Int) ? std::trunc(value) : value);
}

// The type is checked too, so a bool that is true does not read as a set trigger.
bool Animator::IsSetTrigger(const Param* p) { return p && p->type == static_cast<int>(PT::Trigger) && p->value != 0.0f; }

void Animator::SetBool(std::string_view name, bool value) { PutBool(FindParam(name, "SetBool"), value); }
void Animator::SetBool(const AnimatorParameter& p, bool value) { PutBool(FindParam(p, "SetBool"), value); }
bool Animator::GetBool(std::string_view name) const { return IsTrue(FindParam(name)); }
bool Animator::GetBool(const AnimatorParameter& p) const { return IsTrue(FindParam(p)); }
void Animator::SetFloat(std::string_view name, float value) { PutFloat(FindParam(name, "SetFloat"), value); }
void Animator::SetFloat(const AnimatorParameter& p, float value) { PutFloat(FindParam(p, "SetFloat"), value); }
float Animator::GetFloat(std::string_view name) const {
  auto* p = FindParam(name);
  return p ? p->value : 0.0f;
}
float Animator::GetFloat(const AnimatorParameter& param) const {
  auto* p = FindParam(param);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) { PutInteger(FindParam(name, "SetInteger"), value); }
void Animator::SetInteger(const AnimatorParameter& p, int value) { PutInteger(FindParam(p, "SetInteger"), value); }
int Animator::GetInteger(std::string_view name) const {
  auto* p = FindParam(name);
  return p ? static_cast<int>(p->value) : 0;
}
int Animator::GetInteger(const AnimatorParameter& param) const {
  auto* p = FindParam(param);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(std::string_view name) { PutTrigger(FindParam(name, "SetTrigger"), true); }
void Animator::SetTrigger(const AnimatorParameter& p) { PutTrigger(FindParam(p, "SetTrigger"), true); }
void Animator::ResetTrigger(std::string_view name) { PutTrigger(FindParam(name, "ResetTrigger"), false); }
void Animator::ResetTrigger(const AnimatorParameter& p) { PutTrigger(FindParam(p, "ResetTrigger"), false); }
bool Animator::IsTriggerSet(std::string_view name) const { return IsSetTrigger(FindParam(name)); }
bool Animator::IsTriggerSet(const AnimatorParameter& p) const { return IsSetTrigger(FindParam(p)); }

std::string Animator::currentStateName() const {
  EnsureBound();
  if (!bound_ || state_ < 0) return "";
  return bound_->states[state_].name;
}

bool Animator::IsInState(std::string_view name) const {
  EnsureBound();
  return bound_ && state_ >= 0 && bound_->states[state_].name == name;
}

// Skips transitions and their exit times. Parameters and triggers keep their values, and playing
// the current state restarts it.
void Animator::Play(std::string_view stateName) {
  EnsureBound();
  if (!bound_) return;
  int s = bound_->FindState(stateName);
  if (s < 0) {
    Log::Warningf("Animator on '{}': Play('{}'): the controller '{}' has no such state",
                  entityPtr() ? entity().name() : std::string("?"), stateName, controller.key);
    return;
  }
  Enter(s);
}

// Not wrapped at 1: three frames at 12 fps give 2 after half a second, looping or not. A state
// without frames counts as having one.
float Animator::normalizedTime() const {
  EnsureBound();
  if (!bound_ || state_ < 0) return 0.0f;
  const auto& st = bound_->states[state_];
  const size_t n = st.frames.empty() ? 1 : st.frames.size();
  return stateTime_ * st.fps / static_cast<float>(n);
}

bool Animator::ConditionsHold(const AnimatorController::Transition& tr) const {
  // A negative exitTime means there is none. The time is always that of the current state, also
  // for "Any" transitions; an exitTime of 1 with three frames at 12 fps holds from 0.25 s on.
  if (tr.exitTime >= 0) {
    const auto& st = bound_->states[state_];
    const size_t n = st.frames.empty() ? 1 : st.frames.size();
    if (stateTime_ * st.fps / static_cast<float>(n) < tr.exitTime) return false;
  }
  for (const auto& c : tr.conditions) {
    const float v = params_[c.parameter].value;
    bool ok = false;
    switch (c.mode) {
      case Mode::True: ok = v != 0.0f; break;
      case Mode::False: ok = v == 0.0f; break;
      case Mode::Greater: ok = v > c.value; break;
      case Mode::Less: ok = v < c.value; break;
      case Mode::Equals: ok = v == c.value; break;
      case Mode::NotEquals: ok = v != c.value; break;
      case Mode::Trigger: ok = v != 0.0f; break;
    }
    // Every condition must hold, so the first that fails decides.
    if (!ok) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  EnsureBound();
  if (!bound_ || state_ < 0) return;

  // Clock of the current state.
  const auto& st = bound_->states[state_];
  float rate = speed;
  // Only the size of the parameter counts, so a speed of -3 plays as fast as 3. The animator's own
  // `speed` keeps its sign.
  if (st.speedParameter >= 0) rate *= std::fabs(params_[st.speedParameter].value);
  stateTime_ += dt * rate;

  // A settled state is checked again only if it has timed transitions, since their outcome changes
  // with the clock alone.
  if (!settled_ || bound_->timedFrom[state_])
    if (const AnimatorController::Transition* tr = FindTransition()) {
      // Only the triggers this transition tested are reset; others stay set for later transitions.
      for (const auto& c : tr->conditions)
        if (c.mode == Mode::Trigger) params_[c.parameter].value = 0.0f;
      Enter(tr->to);
      // Enter has already shown the new state's first frame. Its clock starts at 0, and the rest
      // of this dt is not carried over.
      return;
    }

  ApplyFrame();
}

const AnimatorController::Transition* Animator::FindTransition() {
  // At most one transition: from any state first, then from the current one.
  for (int i : bound_->anyTransitions) {
    const auto& tr = bound_->transitions[i];
    // Without this, an "Any" transition whose conditions stay true would restart its own target
    // state on every update.
    if (tr.to == state_ && !tr.canTransitionToSelf) continue;
    if (ConditionsHold(tr)) return &tr;
  }
  for (int i : bound_->transitionsFrom[state_]) {
    const auto& tr = bound_->transitions[i];
    if (ConditionsHold(tr)) return &tr;
  }
  // Reached only when nothing could be taken. Enter, or a Write that changes a value, clears it
  // again.
  settled_ = true;
  return nullptr;
}

// The resets must come before ApplyFrame: the cleared spriteShown_ and the empty tick range force
// the sprite to be set, even if the new state begins at the same frame index as the old one.
void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0;
  frameIndex_ = -1;
  spriteShown_ = false;
  settled_ = false;
  frameFrom_ = frameTo_ = 0;
  ApplyFrame();
  ApplyCollider();
  ApplyFlip();
}

void Animator::ApplyFlip() {
  const auto& st = bound_->states[state_];
  // A state that says nothing about flipY leaves the renderer as the previous state set it.
  if (!st.hasFlipY) return;
  if (auto* sr = Renderer()) sr->flipY = st.flipY;
}

SpriteRenderer* Animator::Renderer() {
  if (!entityPtr()) return nullptr;
  // While tracked, the renderer found last stands until a component of the entity
  // comes or goes. One marked for destruction is passed over by GetComponent from
  // then on, so it is looked up again at once.
  if (rendererKnown_ && (!renderer_ || !renderer_->pendingDestroy())) return renderer_;
  renderer_ = entity().GetComponent<SpriteRenderer>();
  // Without a system reporting component changes, the pointer could go stale, so it counts as
  // known only while tracked. A null result is remembered too, until a component comes or goes.
  rendererKnown_ = tracked_;
  return renderer_;
}

void Animator::ApplyFrame() {
  const auto& st = bound_->states[state_];
  // Ticks are frames played since the state began: 0.1 s at 12 fps is 1.2, which stays in the
  // range [1, 2) until the next frame is due.
  const float ticks = stateTime_ * st.fps;
  // Still within the frame shown last: nothing to do (the usual case, so it is checked
  // before anything else; spriteShown_ implies the state has frames).
  if (spriteShown_ && ticks >= frameFrom_ && ticks < frameTo_) return;
  ShowFrame(st, ticks);
}

void Animator::ShowFrame(const AnimatorController::State& st, float ticks) {
  if (st.frames.empty()) return;
  const int n = static_cast<int>(st.frames.size());
  const float whole = std::floor(ticks);
  // The range of ticks that floor to the same whole number (exact below 2^24).
  if (whole >= 0.0f && whole < 16777216.0f) {
    frameFrom_ = whole;
    frameTo_ = whole + 1.0f;
  } else {
    // From 2^24 on, adding 1 to a float may not change it, so no range is kept and the frame is
    // worked out on each update.
    frameFrom_ = frameTo_ = 0;
  }
  long long f = static_cast<long long>(whole);
  // A negative `speed` can take the clock below 0; the first frame is shown then.
  if (f < 0) f = 0;
  // With three frames and 7.4 ticks, a looping state shows index 1 (7 % 3), while one that does
  // not loop holds index 2.
  int index = st.loop ? static_cast<int>(f % n) : static_cast<int>(f < n ? f : n - 1);
  // The tick range has moved on but the picture has not, as in a one-frame loop, so the key is not
  // copied again.
  if (index == frameIndex_ && spriteShown_) return;
  frameIndex_ = index;
  frameKey_ = st.frames[index];
  // A renderer added after the state was entered still gets the frame on the next update.
  spriteShown_ = false;
  if (auto* sr = Renderer()) {
    sr->sprite.key = frameKey_;
    spriteShown_ = true;
  }
}

// A size goes only to a box and a radius only to a circle, and an offset is applied only along
// with one of them. A state without a collider entry keeps the shape that was set before.
void Animator::ApplyCollider() {
  const auto& st = bound_->states[state_];
  if (!st.hasCollider || !entityPtr()) return;
  const auto& shape = st.collider;
  if (shape.hasSize)
    if (auto* box = entity().GetComponent<BoxCollider2D>()) {
      box->size = shape.size;
      if (shape.hasOffset) box->offset = shape.offset;
    }
  if (shape.hasRadius)
    if (auto* circle = entity().GetComponent<CircleCollider2D>()) {
      circle->radius = shape.radius;
      if (shape.hasOffset) circle->offset = shape.offset;
    }
}

std::vector<Animator*> Animator::ActiveAnimators(Scene& scene) {
  std::vector<Animator*> out;
  // The system already holds the animators in attach order, so the scene is searched only when
  // there is no system. The caller gets its own list, which later attaching or detaching does not
  // alter.
  if (auto* sys = scene.GetSystem<AnimationSystem>()) {
    for (Animator* a : sys->animators())
      if (a->enabled && a->entity().activeInHierarchy()) out.push_back(a);
    return out;
  }
  for (Animator* a : scene.FindObjectsOfType<Animator>())
    if (a->enabled) out.push_back(a);
  return out;
}

}  // namespace engine
