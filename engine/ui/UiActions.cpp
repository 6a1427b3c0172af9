/*
 * Keeps one program-wide table from action names to a function and a component finder, and runs
 * its entries for buttons. Run looks up the name, finds the component on the target or in the
 * scene, then calls the function with the button's argument text. The Parse functions turn that
 * text into a value and throw std::invalid_argument when it does not fit, which Run logs.
 */
#include "engine/ui/UiActions.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct Action {
  UiActions::Fn fn;
  UiActions::Find find;
};

// Built on the first call, so registering from another file's static initialiser works too.
std::unordered_map<std::string, Action>& Table() {
  static std::unordered_map<std::string, Action> t;
  return t;
}

}  // namespace

void UiActions::Register(std::string name, std::function<void(Component&)> fn, Find find) {
  RegisterWithArgument(std::move(name), [fn = std::move(fn)](Component& c, const std::string&) { fn(c); }, std::move(find));
}

void UiActions::RegisterWithArgument(std::string name, Fn fn, Find find) {
  // Registering a name again replaces its earlier entry.
  Table()[std::move(name)] = Action{std::move(fn), std::move(find)};
}

bool UiActions::Has(std::string_view name) { return Table().count(std::string(name)) > 0; }

std::vector<std::string> UiActions::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Table()) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

void UiActions::Clear() { Table().clear(); }

float UiActions::ParseFloat(const std::string& a) {
  // An empty argument counts as 0, so a button may leave it out.
  if (a.empty()) return 0;
  char* end = nullptr;
  float v = std::strtof(a.c_str(), &end);
  // The whole text must be used: "1.5x" stops at the x and is refused.
  if (end == a.c_str() || *end != '\0') throw std::invalid_argument("'" + a + "' is not a number");
  return v;
}

int UiActions::ParseInt(const std::string& a) {
  if (a.empty()) return 0;
  int v = 0;
  auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
  // Also refuses "12.5", where parsing stops at the point, and numbers too large for an int.
  if (ec != std::errc() || p != a.data() + a.size()) throw std::invalid_argument("'" + a + "' is not a whole number");
  return v;
}

bool UiActions::ParseBool(const std::string& a) {
  if (a == "true" || a == "1") return true;
  if (a.empty() || a == "false" || a == "0") return false;
  throw std::invalid_argument("'" + a + "' is not true or false");
}

bool UiActions::Run(const std::string& name, const std::string& argument, Entity* target, Scene& scene,
                    const std::string& who) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    Log::Errorf("button '{}': unknown action '{}'", who, name);
    return false;
  }
  const Action& act = it->second;
  Component* comp = nullptr;
  if (target) {
    comp = act.find(*target);
    if (!comp) {
      Log::Errorf("button '{}': action '{}': target '{}' has no such component", who, name, target->name());
      return false;
    }
  } else {
    for (auto& e : scene.entities()) {
      if (!e->activeInHierarchy() || e->pendingDestroy()) continue;
      if ((comp = act.find(*e))) break;
    }
    if (!comp) {
      Log::Errorf("button '{}': action '{}': no active component in the scene to run it on", who, name);
      return false;
    }
  }
  bool ok = true;
  // Bad arguments are caught inside the call itself, so they are reported the same way on both
  // paths below.
  auto call = [&] {
    try {
      act.fn(*comp, argument);
    } catch (const std::invalid_argument& ex) {
      Log::Errorf("button '{}': action '{}': bad argument: {}", who, name, ex.what());
      ok = false;
    }
  };
  // Behaviours are called through the scene; for other components, remaining standard exceptions
  // are caught here.
  if (auto* b = dynamic_cast<Behaviour*>(comp)) {
    scene.Invoke(*b, name.c_str(), call);
  } else {
    try {
      call();
    } catch (const std::exception& ex) {
      Log::Errorf("button '{}': action '{}' failed: {}", who, name, ex.what());
      ok = false;
    }
  }
  return ok;
}

}  // namespace engine
