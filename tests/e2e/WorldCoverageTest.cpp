// Across the worlds the player can reach from the menu, every object template
// of the game is met at least once: placed in a world scene's map, or released
// by something placed there (a block's content, a plane's or a spawner's
// template, the pieces of a brick, a child of a template).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string DATA = UNDERFOOT_DATA_DIR;

// Templates that belong to the menu or to diagnostics, not to a level.
const std::set<std::string> NOT_LEVEL_OBJECTS = {"AdsManager", "MainMenu", "StateManager", "TestApi", "WorldCard"};

// The worlds' plan (README, "The eight worlds: the plan") brings some object
// families only in worlds that are not built yet. Such a template may be
// missing while its world's first scene is not in the manifest; once that
// world is in the game, it must be met like every other.
const std::map<std::string, std::string> PLANNED_FOR_LATER = {
};

bool IsWorldScene(const std::string& name) {
  return name.size() >= 8 && name.rfind("World ", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[6])) &&
         std::isdigit(static_cast<unsigned char>(name[7]));
}

std::set<std::string> AllTemplates() {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(DATA + "/templates"))
    if (e.path().extension() == ".json") out.insert(e.path().stem().string());
  return out;
}

// Every string in a template's JSON that names a template: a child's
// "template", a field such as "objectToSpawn" or "brickPiece".
void TemplateNamesIn(const json& j, const std::set<std::string>& templates, std::set<std::string>& out) {
  if (j.is_string()) {
    if (templates.count(j.get<std::string>())) out.insert(j.get<std::string>());
  } else if (j.is_array() || j.is_object()) {
    for (const auto& v : j) TemplateNamesIn(v, templates, out);
  }
}

TEST(WorldCoverageTest, EveryObjectTemplateIsMetInSomeWorld) {
  const std::set<std::string> templates = AllTemplates();
  json manifest = json::parse(test::ReadFile(DATA + "/scenes/manifest.json"));

  // What the world maps place or name: an object's class, and any property
  // value naming a template (a plane's or a pipe's object to release).
  std::set<std::string> met;
  const std::regex attribute(R"re((?:type|value)="([A-Za-z0-9]+)")re");
  for (auto& [name, map] : manifest["scenes"].items()) {
    if (!IsWorldScene(name)) continue;
    const std::string text = test::ReadFile((fs::path(DATA) / "scenes" / map.get<std::string>()).string());
    for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
      if (templates.count((*it)[1].str())) met.insert((*it)[1].str());
  }
  ASSERT_FALSE(met.empty()) << "no world scene in the manifest places a template";

  // What those release in turn, to any depth.
  std::vector<std::string> open(met.begin(), met.end());
  while (!open.empty()) {
    const std::string t = open.back();
    open.pop_back();
    std::set<std::string> named;
    TemplateNamesIn(json::parse(test::ReadFile((fs::path(DATA) / "templates" / (t + ".json")).string())), templates, named);
    for (const std::string& n : named)
      if (met.insert(n).second) open.push_back(n);
  }

  std::string missing;
  for (const std::string& t : templates) {
    if (met.count(t) || NOT_LEVEL_OBJECTS.count(t)) continue;
    const auto later = PLANNED_FOR_LATER.find(t);
    if (later != PLANNED_FOR_LATER.end() && !manifest["scenes"].contains(later->second)) continue;
    missing += " " + t;
  }
  EXPECT_TRUE(missing.empty()) << "templates no world scene places or releases:" << missing;

  // The plan's list stays honest: every name in it is a template of the game.
  for (const auto& [t, world] : PLANNED_FOR_LATER)
    EXPECT_TRUE(templates.count(t)) << t << " (planned for " << world << ") is no template";
}

}  // namespace
