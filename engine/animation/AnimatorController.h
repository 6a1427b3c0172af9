#pragma once
// AnimatorController: the parsed form of data/animations/<key>.json (the file
// format is documented at the top of Animator.h). Controllers are shared by
// every animator that names them and are loaded once per file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct AnimatorController {
  enum class ParamType { Bool = 0, Float = 1, Int = 2, Trigger = 3 };
  enum class Mode { True, False, Greater, Less, Equals, NotEquals, Trigger };

  struct Parameter {
    std::string name;
    ParamType type = ParamType::Bool;
  };
  struct ColliderShape {
    bool hasSize = false;
    Vec2 size{1, 1};
    bool hasRadius = false;
    float radius = 0.5f;
    bool hasOffset = false;
    Vec2 offset{0, 0};
  };
  struct State {
    std::string name;
    std::vector<std::string> frames;
    float fps = 10.0f;
    bool loop = true;
    int speedParameter = -1;  // index into parameters, -1 none
    bool hasFlipY = false;    // the state sets the renderer's vertical flip on entry
    bool flipY = false;
    bool hasCollider = false;
    ColliderShape collider;
  };
  struct Condition {
    int parameter = -1;
    Mode mode = Mode::True;
    float value = 0;
  };
  struct Transition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1;  // < 0: none
    bool canTransitionToSelf = false;
  };

  std::string key;
  std::string path;
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;
  int defaultState = 0;
  // Indices into `transitions` in file order: those from any state, and per state
  // those leaving it. Built once after parsing, so an update only looks at the
  // transitions that may leave the state it is in.
  std::vector<int> anyTransitions;
  std::vector<std::vector<int>> transitionsFrom;
  // Per state: true when one of the transitions that may leave it waits for an exit
  // time, so whether it fires depends on the state's clock and not only on parameters.
  std::vector<char> timedFrom;

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  /// Parses controller JSON; nullptr with "FILE: what" in `error` when it is bad.
  static std::unique_ptr<AnimatorController> Parse(const std::string& text, const std::string& fileName,
                                                   std::string& error);
  /// The controller for a key (data/animations/<key>.json under Assets::DataDir()),
  /// parsed on first use and cached per path. A bad file is logged once as an
  /// error and gives nullptr (with the message in `error`) on every call.
  static const AnimatorController* Load(const std::string& key, std::string* error = nullptr);
  /// Forgets every loaded controller (tests, data reloads).
  static void ClearCache();
  /// Changes whenever the cache is cleared (animators rebind then).
  static unsigned Generation() { return generation_; }

 private:
  static inline unsigned generation_ = 1;
};

}  // namespace engine
