#include "engine/services/Configuration.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::vector<std::string> SplitPath(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(key);
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

// Turns {"a.b": 1} into {"a": {"b": 1}} at every level.
nlohmann::json Expand(const nlohmann::json& in) {
  if (!in.is_object()) return in;
  nlohmann::json out = nlohmann::json::object();
  for (auto& [key, value] : in.items()) {
    nlohmann::json* at = &out;
    for (auto& part : SplitPath(key)) {
      if (!at->is_object()) *at = nlohmann::json::object();
      at = &(*at)[part];
    }
    nlohmann::json expanded = Expand(value);
    if (at->is_object() && expanded.is_object()) at->merge_patch(expanded);
    else *at = std::move(expanded);
  }
  return out;
}

// Reads a JSON object file; on failure `error` says why.
bool ReadObject(const std::string& path, nlohmann::json& out, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot open the file";
    return false;
  }
  try {
    out = nlohmann::json::parse(file);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!out.is_object()) {
    error = "the file must hold a JSON object";
    return false;
  }
  out = Expand(out);
  return true;
}

}  // namespace

Configuration& Configuration::Get() {
  static Configuration config;
  return config;
}

std::string Configuration::DefaultUserDir() {
  char* base = SDL_GetPrefPath("underfoot", "underfoot");
  if (!base) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
}

bool Configuration::Load(const std::string& dataDir, const std::string& userDir) {
  values_ = nlohmann::json::object();
  bool ok = true;
  std::string shipped = (std::filesystem::path(dataDir) / "config.json").string();
  std::string error;
  nlohmann::json loaded;
  if (ReadObject(shipped, loaded, error)) {
    values_ = std::move(loaded);
  } else {
    Log::Errorf("Configuration {}: {}; using built-in defaults", shipped, error);
    ok = false;
  }

  if (!userDir.empty()) {
    std::string overridePath = (std::filesystem::path(userDir) / "config.json").string();
    std::error_code ec;
    if (std::filesystem::exists(overridePath, ec)) {
      nlohmann::json user;
      if (ReadObject(overridePath, user, error)) values_.merge_patch(user);
      else Log::Warningf("Configuration override {} ignored: {}", overridePath, error);
    }
  }
  return ok;
}

const nlohmann::json* Configuration::Find(const std::string& key) const {
  const nlohmann::json* at = &values_;
  for (auto& part : SplitPath(key)) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(part);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

bool Configuration::Has(const std::string& key) const { return Find(key) != nullptr; }

std::string Configuration::GetString(const std::string& key, const std::string& def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  if (!v->is_string()) {
    Log::Warningf("Configuration '{}' should be a string but is {}; using \"{}\"", key, v->dump(), def);
    return def;
  }
  return v->get<std::string>();
}

bool Configuration::GetBool(const std::string& key, bool def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  if (!v->is_boolean()) {
    Log::Warningf("Configuration '{}' should be true or false but is {}; using {}", key, v->dump(), def);
    return def;
  }
  return v->get<bool>();
}

double Configuration::GetNumber(const std::string& key, double def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  if (!v->is_number()) {
    Log::Warningf("Configuration '{}' should be a number but is {}; using {}", key, v->dump(), def);
    return def;
  }
  return v->get<double>();
}

void Configuration::Set(const std::string& key, nlohmann::json value) {
  nlohmann::json* at = &values_;
  for (auto& part : SplitPath(key)) {
    if (!at->is_object()) *at = nlohmann::json::object();
    at = &(*at)[part];
  }
  *at = std::move(value);
}

}  // namespace engine
