/*
 * Gives loaders fixed data that lives in memory, so a run depends only on the fuzzer's bytes.
 * Targets call Init first, then either borrow BaseLibrary or fill a library of their own through
 * AddBaseTemplates. MemoryFiles supplies the read and exists callbacks handed to the map and
 * manifest loaders. The file table, the registration flag and the shared library are
 * function-local statics that persist from one input to the next.
 */
#pragma once
// Shared set-up of the data loader fuzz targets: registered components, an
// in-memory tileset and image, and two small templates.
#include <map>
#include <string>

#include "engine/app/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/data/DataFiles.h"
#include "engine/data/TemplateLibrary.h"
#include "game/app/GameModule.h"

namespace fuzzdata {

inline engine::DataFiles MemoryFiles() {
  // Static, so the two lambdas need no capture and stay valid after this function returns.
  static const std::map<std::string, std::string> files = {
      {"fuzz/tilesets/tiles.tsx",
       "<tileset name=\"tiles\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"2\">"
       "<image source=\"../images/tiles.png\" width=\"32\" height=\"32\"/></tileset>"},
      {"fuzz/images/tiles.png", "png"},
  };
  engine::DataFiles f;
  f.read = [](const std::string& path, std::string& out) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };
  f.exists = [](const std::string& path) { return files.count(path) > 0; };
  return f;
}

inline void Init() {
  static bool done = false;
  // The fuzz entry point runs once per input; this keeps registration to the first call.
  if (done) return;
  done = true;
  engine::Log::SetConsoleEnabled(false);
  engine::RegisterEngineComponents();
  game::RegisterGameComponents();
}

inline void AddBaseTemplates(engine::TemplateLibrary& lib) {
  lib.AddSource("Box", R"({"name": "Box", "tag": "Crate", "components": [{"type": "BoxCollider2D"}],
                           "children": [{"name": "Lid", "position": [0, 0.5]}]})",
                "fuzz/templates/Box.json");
  lib.AddSource("Marker", R"({"name": "Marker", "children": [{"template": "Box", "name": "Inner"}]})",
                "fuzz/templates/Marker.json");
}

/// The two base templates, compiled once and kept for the whole run.
inline engine::TemplateLibrary& BaseLibrary() {
  // Held by a pointer that is never deleted, so no destructor runs at exit.
  static engine::TemplateLibrary* lib = [] {
    auto* l = new engine::TemplateLibrary();
    AddBaseTemplates(*l);
    l->Compile();
    return l;
  }();
  return *lib;
}

}  // namespace fuzzdata
