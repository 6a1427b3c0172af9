/*
 * Turns controller JSON into structures linked by index, and keeps the outcome of each load, good
 * or bad, in a map keyed by file path. Load looks in that map first and calls Parse only on a
 * miss. Parse reads parameters, then states, then the default state and transitions, because each
 * later section turns names from the earlier ones into indices. The helpers report a problem by
 * throwing through Bad, and Parse turns that into an error string and a null result. ClearCache
 * destroys the stored controllers and raises the generation number, by which holders of old
 * pointers can tell that they must load again.
 */
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using ojson = nlohmann::ordered_json;

// A null controller marks a load that failed, with the reason in error. Keeping failures too means
// a bad file is not read again on the next request.
struct CacheEntry {
  std::unique_ptr<AnimatorController> controller;
  std::string error;
};

std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

// Thrown inside Parse to stop at the first problem; caught there.
struct BadController {
  std::string what;
};

// Being noreturn, it can stand as the last statement of a function that returns a value, as in
// ParseParamType, and the code after a failed check may rely on the check having held.
[[noreturn]] void Bad(std::string what) { throw BadController{std::move(what)}; }

// Integers and fractions both pass, so 12 gives 12.0f, while the string "12" is refused. The where
// text names the offending place in the message.
float Number(const ojson& j, const std::string& where) {
  if (!j.is_number()) Bad(fmt::format("{}: expected a number, got {}", where, DumpJson(j)));
  return j.get<float>();
}

Vec2 ReadVec2(const ojson& j, const std::string& where) {
  // The size is tested before j[0] and j[1] are touched, since indexing a const JSON array past
  // its end is undefined.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    Bad(fmt::format("{}: expected [x, y], got {}", where, DumpJson(j)));
  return {j[0].get<float>(), j[1].get<float>()};
}

// Matching is exact and case-sensitive: "Bool" is an unknown type.
AnimatorController::ParamType ParseParamType(const ojson& j, const std::string& name) {
  const std::string where = fmt::format("parameter '{}'", name);
  if (!j.is_string()) Bad(where + ": expected \"bool\", \"float\", \"int\" or \"trigger\"");
  const auto& s = j.get_ref<const std::string&>();
  if (s == "bool") return AnimatorController::ParamType::Bool;
  if (s == "float") return AnimatorController::ParamType::Float;
  if (s == "int") return AnimatorController::ParamType::Int;
  if (s == "trigger") return AnimatorController::ParamType::Trigger;
  Bad(fmt::format("{}: unknown type '{}' (expected bool, float, int or trigger)", where, s));
}

// The controller passed in must already hold all its parameters, because speedParameter is
// resolved to an index here. Keys left out keep the defaults of State, so {} gives a looping state
// at 10 fps with no frames.
AnimatorController::State ParseState(const AnimatorController& c, const std::string& name, const ojson& j) {
  const std::string where = fmt::format("state '{}'", name);
  if (!j.is_object()) Bad(where + ": expected an object");
  AnimatorController::State s;
  s.name = name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const ojson& v = it.value();
    if (k == "frames") {
      if (!v.is_array()) Bad(where + ": \"frames\" must be a list of sprite keys");
      for (auto& f : v) {
        if (!f.is_string()) Bad(where + ": \"frames\" must be a list of sprite keys, got " + DumpJson(f));
        s.frames.push_back(f.get<std::string>());
      }
    } else if (k == "fps") {
      s.fps = Number(v, where + " fps");
      // Zero is accepted; only values below it are refused.
      if (s.fps < 0) Bad(where + ": fps must not be negative");
    } else if (k == "loop") {
      if (!v.is_boolean()) Bad(where + ": \"loop\" must be true or false");
      s.loop = v.get<bool>();
    } else if (k == "flipY") {
      if (!v.is_boolean()) Bad(where + ": \"flipY\" must be true or false");
      // Records that the key was present, so an explicit false can be told apart from a state that
      // says nothing about the flip.
      s.hasFlipY = true;
      s.flipY = v.get<bool>();
    } else if (k == "speedParameter") {
      if (!v.is_string()) Bad(where + ": \"speedParameter\" must be a parameter name");
      s.speedParameter = c.FindParameter(v.get<std::string>());
      // This check has to come before the type check below, which uses the index: an unknown name
      // gives -1.
      if (s.speedParameter < 0) Bad(fmt::format("{}: unknown speedParameter '{}'", where, v.get<std::string>()));
      if (c.parameters[s.speedParameter].type != AnimatorController::ParamType::Float &&
          c.parameters[s.speedParameter].type != AnimatorController::ParamType::Int)
        Bad(fmt::format("{}: speedParameter '{}' must be a float or int parameter", where, v.get<std::string>()));
    } else if (k == "collider") {
      if (!v.is_object()) Bad(where + ": \"collider\" must be an object");
      // Set even for an empty object. The separate has flags tell which parts the file gave; the
      // others keep their defaults.
      s.hasCollider = true;
      for (auto ci = v.begin(); ci != v.end(); ++ci) {
        if (ci.key() == "size") {
          s.collider.hasSize = true;
          s.collider.size = ReadVec2(ci.value(), where + " collider size");
        } else if (ci.key() == "radius") {
          s.collider.hasRadius = true;
          s.collider.radius = Number(ci.value(), where + " collider radius");
        } else if (ci.key() == "offset") {
          s.collider.hasOffset = true;
          s.collider.offset = ReadVec2(ci.value(), where + " collider offset");
        } else {
          Bad(fmt::format("{}: unknown collider key '{}' (expected size, radius, offset)", where, ci.key()));
        }
      }
    } else {
      // Unknown keys are errors, so a misspelt "fsp" is reported instead of silently leaving the
      // default rate in place.
      Bad(fmt::format("{}: unknown key '{}' (expected frames, fps, loop, flipY, speedParameter, collider)", where, k));
    }
  }
  return s;
}

// The parameter's declared type decides which modes are legal. With a float parameter speed,
// ["speed", "greater", 0.5] becomes its index, Mode::Greater and 0.5. For bool and trigger
// parameters the value stays 0.
AnimatorController::Condition ParseCondition(const AnimatorController& c, const ojson& j,
                                             const std::string& where) {
  using Mode = AnimatorController::Mode;
  using PT = AnimatorController::ParamType;
  if (!j.is_array() || j.size() < 2 || j.size() > 3 || !j[0].is_string() || !j[1].is_string())
    Bad(fmt::format("{}: a condition is [parameter, mode] or [parameter, mode, value], got {}", where, DumpJson(j)));
  AnimatorController::Condition cond;
  const std::string pname = j[0].get<std::string>();
  const std::string mode = j[1].get<std::string>();
  cond.parameter = c.FindParameter(pname);
  if (cond.parameter < 0) Bad(fmt::format("{}: unknown parameter '{}'", where, pname));
  const PT type = c.parameters[cond.parameter].type;
  switch (type) {
    case PT::Bool:
      if (mode == "true") cond.mode = Mode::True;
      else if (mode == "false") cond.mode = Mode::False;
      else Bad(fmt::format("{}: bool parameter '{}' takes \"true\" or \"false\", not '{}'", where, pname, mode));
      break;
    case PT::Trigger:
      if (mode != "trigger")
        Bad(fmt::format("{}: trigger parameter '{}' takes \"trigger\", not '{}'", where, pname, mode));
      cond.mode = Mode::Trigger;
      break;
    case PT::Float:
    case PT::Int:
      if (mode == "greater") cond.mode = Mode::Greater;
      else if (mode == "less") cond.mode = Mode::Less;
      else if (mode == "equals") cond.mode = Mode::Equals;
      else if (mode == "notEquals") cond.mode = Mode::NotEquals;
      else
        Bad(fmt::format("{}: number parameter '{}' takes greater, less, equals or notEquals, not '{}'", where,
                        pname, mode));
      // Only number modes compare against something, so the third element, optional in the shape
      // check above, becomes required here.
      if (j.size() != 3) Bad(fmt::format("{}: condition on '{}' needs a value", where, pname));
      cond.value = Number(j[2], where + " condition value");
      break;
  }
  return cond;
}

}  // namespace

// A linear search that returns the first exact match, or -1. Callers must test for -1 before using
// the result as an index.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// The controller under construction is owned by a local unique_ptr, so a failure at any point
// frees the partly filled object and the caller never sees it.
std::unique_ptr<AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& fileName,
                                                              std::string& error) {
  ojson root;
  if (!ParseJson(text, fileName, root, error)) return nullptr;
  auto c = std::make_unique<AnimatorController>();
  c->path = fileName;
  try {
    if (!root.is_object()) Bad("expected a JSON object at the top");
    for (auto it = root.begin(); it != root.end(); ++it)
      if (it.key() != "parameters" && it.key() != "defaultState" && it.key() != "states" &&
          it.key() != "transitions")
        Bad(fmt::format("unknown key '{}' (expected parameters, defaultState, states, transitions)", it.key()));

    // Optional: without it the list stays empty, and any condition or speedParameter that names a
    // parameter then fails.
    if (root.contains("parameters")) {
      const ojson& p = root["parameters"];
      if (!p.is_object()) Bad("\"parameters\" must be an object of name: type");
      for (auto it = p.begin(); it != p.end(); ++it)
        c->parameters.push_back({it.key(), ParseParamType(it.value(), it.key())});
    }

    // The contains test must come first: root is not const, so operator[] on a missing key would
    // insert a null value.
    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
      Bad("\"states\" must be an object with at least one state");
    for (auto it = root["states"].begin(); it != root["states"].end(); ++it)
      c->states.push_back(ParseState(*c, it.key(), it.value()));

    // When absent, defaultState stays 0, the first state in the file, since ordered_json keeps the
    // written order: with "idle" then "run", the default is "idle".
    if (root.contains("defaultState")) {
      const ojson& d = root["defaultState"];
      if (!d.is_string()) Bad("\"defaultState\" must be a state name");
      c->defaultState = c->FindState(d.get<std::string>());
      if (c->defaultState < 0) Bad(fmt::format("defaultState '{}' is not a state", d.get<std::string>()));
    }

    if (root.contains("transitions")) {
      const ojson& ts = root["transitions"];
      if (!ts.is_array()) Bad("\"transitions\" must be a list");
      for (size_t i = 0; i < ts.size(); ++i) {
        const ojson& t = ts[i];
        // Messages count from 1, so the first list element is "transition 1".
        const std::string where = fmt::format("transition {}", i + 1);
        if (!t.is_object()) Bad(where + ": expected an object");
        Transition tr;
        if (!t.contains("from") || !t["from"].is_string()) Bad(where + ": \"from\" must be a state name or \"Any\"");
        if (!t.contains("to") || !t["to"].is_string()) Bad(where + ": \"to\" must be a state name");
        const std::string from = t["from"].get<std::string>();
        const std::string to = t["to"].get<std::string>();
        // "Any" is tested before the state lookup, so a state of that name cannot be chosen as a
        // source. Its -1 is also what FindState returns on failure, hence the separate branches.
        if (from == "Any") {
          tr.from = -1;
        } else {
          tr.from = c->FindState(from);
          if (tr.from < 0) Bad(fmt::format("{}: unknown state '{}' in \"from\"", where, from));
        }
        // "Any" has no special meaning here; the target must be a real state.
        tr.to = c->FindState(to);
        if (tr.to < 0) Bad(fmt::format("{}: unknown state '{}' in \"to\"", where, to));
        for (auto it = t.begin(); it != t.end(); ++it) {
          const std::string& k = it.key();
          if (k == "from" || k == "to") continue;
          if (k == "conditions") {
            if (!it.value().is_array()) Bad(where + ": \"conditions\" must be a list");
            for (auto& cj : it.value()) tr.conditions.push_back(ParseCondition(*c, cj, where));
          } else if (k == "exitTime") {
            tr.exitTime = Number(it.value(), where + " exitTime");
          } else if (k == "canTransitionToSelf") {
            if (!it.value().is_boolean()) Bad(where + ": \"canTransitionToSelf\" must be true or false");
            tr.canTransitionToSelf = it.value().get<bool>();
          } else {
            Bad(fmt::format("{}: unknown key '{}' (expected from, to, conditions, exitTime, canTransitionToSelf)",
                            where, k));
          }
        }
        c->transitions.push_back(std::move(tr));
      }
    }
    // Sized to the number of states so that a state with no outgoing transitions still has an
    // empty list to index.
    c->transitionsFrom.resize(c->states.size());
    // For idle→run, Any→hit and idle→jump, anyTransitions becomes [1] and the list for idle
    // becomes [0, 2].
    for (size_t i = 0; i < c->transitions.size(); ++i) {
      const int from = c->transitions[i].from;
      (from < 0 ? c->anyTransitions : c->transitionsFrom[from]).push_back(static_cast<int>(i));
    }
    c->timedFrom.assign(c->states.size(), 0);
    for (size_t s = 0; s < c->states.size(); ++s) {
      // An exit time of 0 counts as timed; a negative one means none. One timed transition from
      // "Any" marks every state.
      for (int i : c->anyTransitions) c->timedFrom[s] |= c->transitions[i].exitTime >= 0;
      for (int i : c->transitionsFrom[s]) c->timedFrom[s] |= c->transitions[i].exitTime >= 0;
    }
  } catch (const BadController& b) {
    error = fmt::format("{}: {}", fileName, b.what);
    return nullptr;
  } catch (const std::exception& ex) {  // a value of an unexpected JSON type
    error = fmt::format("{}: {}", fileName, ex.what());
    return nullptr;
  }
  return c;
}

// The cache owns the returned controller, so the pointer is valid only until ClearCache.
const AnimatorController* AnimatorController::Load(const std::string& key, std::string* error) {
  const std::string path = Assets::Path("animations/" + key + ".json");
  auto& cache = Cache();
  auto found = cache.find(path);
  if (found == cache.end()) {
    CacheEntry entry;
    std::string text, why;
    if (!ReadTextFile(path, text, why)) {
      entry.error = fmt::format("{}: animation controller '{}' {}", path, key, why);
    } else {
      entry.controller = Parse(text, path, entry.error);
      // Parse knows only the file name, so the key is filled in here; a controller parsed directly
      // has an empty key.
      if (entry.controller) entry.controller->key = key;
    }
    // Logged before the entry is moved into the map, and only on a miss, so repeated requests for
    // a bad file stay quiet.
    if (!entry.controller) Log::Error(entry.error);
    found = cache.emplace(path, std::move(entry)).first;
  }
  // On success the caller's string is left untouched, so test the returned pointer, not the text.
  if (error && !found->second.controller) *error = found->second.error;
  return found->second.controller.get();
}

void AnimatorController::ClearCache() {
  Cache().clear();
  ++generation_;
}

}  // namespace engine
