#pragma once
// UiActions: the operations a button can run, by name. The game registers
// each bindable operation once at start-up:
//
//   UiActions::Bind<WorldManager>("WorldManager.PauseWorld", &WorldManager::PauseWorld);
//   UiActions::Bind<WorldManager>("WorldManager.RestartWorld", &WorldManager::RestartWorld);  // void(float)
//
// and buttons name them in data ("action": "WorldManager.PauseWorld", with an
// "actionArgument" for operations that take one).
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"

namespace engine {

class Scene;

class UiActions {
 public:
  /// Runs the action on the component; `argument` is the button's actionArgument.
  /// Throws std::invalid_argument when the argument does not fit.
  using Fn = std::function<void(Component&, const std::string& argument)>;
  /// Finds the component the action runs on, on one entity (nullptr if absent).
  using Find = std::function<Component*(Entity&)>;

  static void Register(std::string name, std::function<void(Component&)> fn, Find find);
  static void RegisterWithArgument(std::string name, Fn fn, Find find);

  template <class T> static void Bind(const std::string& name, void (T::*method)()) {
    RegisterWithArgument(name, [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); }, FindOf<T>());
  }
  template <class T> static void Bind(const std::string& name, void (T::*method)(float)) {
    RegisterWithArgument(name, [method](Component& c, const std::string& a) { (static_cast<T&>(c).*method)(ParseFloat(a)); },
                         FindOf<T>());
  }
  template <class T> static void Bind(const std::string& name, void (T::*method)(int)) {
    RegisterWithArgument(name, [method](Component& c, const std::string& a) { (static_cast<T&>(c).*method)(ParseInt(a)); },
                         FindOf<T>());
  }
  template <class T> static void Bind(const std::string& name, void (T::*method)(bool)) {
    RegisterWithArgument(name, [method](Component& c, const std::string& a) { (static_cast<T&>(c).*method)(ParseBool(a)); },
                         FindOf<T>());
  }
  template <class T> static void Bind(const std::string& name, void (T::*method)(const std::string&)) {
    RegisterWithArgument(name, [method](Component& c, const std::string& a) { (static_cast<T&>(c).*method)(a); }, FindOf<T>());
  }
  template <class T> static void Bind(const std::string& name, void (T::*method)(std::string)) {
    RegisterWithArgument(name, [method](Component& c, const std::string& a) { (static_cast<T&>(c).*method)(a); }, FindOf<T>());
  }

  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
  static void Clear();

  /// Runs `name` for a button (`who` names it in messages): on `target` when
  /// given, else on the first active entity of `scene` that has the component.
  /// Unknown names, missing targets and failures are logged as errors; false then.
  static bool Run(const std::string& name, const std::string& argument, Entity* target, Scene& scene,
                  const std::string& who);

  static float ParseFloat(const std::string& a);
  static int ParseInt(const std::string& a);
  static bool ParseBool(const std::string& a);

 private:
  template <class T> static Find FindOf() {
    return [](Entity& e) -> Component* { return e.GetComponent<T>(); };
  }
};

}  // namespace engine
