// Every panel of the game, shown by the real binary headless at the screen
// sizes players have (a phone held sideways, the smallest window, 720p, an
// ultra-wide screen), read back from --dump-scene: each text's glyphs lie
// inside their own box and inside the frame of every plate under them, each
// plate inside the frames around it, no text shrinks below one screen pixel
// per font pixel, no frame sprite is stretched whole, MAIN MENU sits in the
// panel it is shown with, and on a phone every button is big enough to touch. The advert cards are checked the same way from
// the dump's overlay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/";
const std::string RUNS = std::string(UNDERFOOT_DATA_DIR) + "/runs/";

// Sprites that are frames: drawn stretched whole, their border would grow
// with the plate and no longer line up with what is inside.
const std::set<std::string> FRAME_SPRITES = {"ui/panel", "ui/card"};

// Cases known to fail, each until its panel's layout is mended (none now).
// Remove an entry once its case passes.
const std::set<std::string> KNOWN_FAILING = {};

// Sampled at a fraction, a pixel font loses whole rows and columns ("KEY"
// reads "K=Y"): every text is drawn at whole screen pixels per font pixel.
bool WholeScale(const json& e) {
  const double s = e.value("textScale", 0.0);
  return s >= 1 && s == static_cast<double>(static_cast<long long>(s));
}

struct PanelCase {
  std::string name;
  std::vector<std::string> start;
  std::string input;       // "@file" reads a recorded run
  long long frames;
  bool adverts;
  std::string mustShow;    // an entity path that must be showing, or "overlay:NAME"
  std::string navigation;  // the buttons shown with the panel, to lie inside it ("" for none)
};

const std::vector<PanelCase>& Cases() {
  static const std::vector<PanelCase> cases = {
      {"menu", {"--scene", "Main Menu"}, "", 20, false, "Menu/Main Menu/Canvas/Share Game Button", ""},
      {"controls", {"--scene", "Main Menu"}, "5 click Controls Button\n", 20, false,
       "Menu/Main Menu/Canvas/Controls Panel", ""},
      {"share notice", {"--scene", "Main Menu"}, "5 click Share Game Button\n", 20, false, "overlay:Notice", ""},
      {"video card", {"--scene", "Main Menu"}, "5 click Watch Video Button\n", 30, true, "overlay:Advert Card", ""},
      {"advert card", {"--scene", "Main Menu"}, "5 click World 01/Play Button\n", 30, true, "overlay:Advert Card", ""},
      {"pause", {"--scene", "World 01"}, "30 click WorldManager/Canvas/Pause Button\n", 40, false,
       "WorldManager/Canvas/Pause Panel", "WorldManager/Canvas/Navigation Panel"},
      {"try again", {"--scene-file", FIXTURES + "pit.tmx"}, "0 axis Horizontal 1\n", 470, false,
       "WorldManager/Canvas/Restart Panel", "WorldManager/Canvas/Navigation Panel"},
      {"complete", {"--scene", "World 01-3"}, "@" + RUNS + "world01_3.input", 5760, false,
       "WorldManager/Canvas/Complete Panel", "WorldManager/Canvas/Navigation Panel"},
  };
  return cases;
}

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  static Box Of(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()}; }
  // Within `outer`, allowing the one pixel that rounding to whole pixels may cost.
  bool Inside(const Box& o) const {
    return x >= o.x - 1 && y >= o.y - 1 && x + w <= o.x + o.w + 1 && y + h <= o.y + o.h + 1;
  }
  std::string Str() const {
    return "[" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ", " + std::to_string(int(w)) + ", " +
           std::to_string(int(h)) + "]";
  }
};

struct Node {
  const json* e = nullptr;
  const Node* parent = nullptr;
};

const json* ComponentOf(const json& e, const std::string& type) {
  for (auto& c : e["components"])
    if (c["type"] == type && c["enabled"].get<bool>()) return &c["fields"];
  return nullptr;
}

bool ScaledToNothing(const Node* n) {
  for (; n; n = n->parent)
    if ((*n->e)["scale"][0].get<float>() == 0 || (*n->e)["scale"][1].get<float>() == 0) return true;
  return false;
}

// The problems of one run's dump, one line each.
std::vector<std::string> Problems(const json& dump, const PanelCase& c) {
  std::vector<std::string> out;
  std::vector<std::unique_ptr<Node>> nodes;
  std::map<std::string, const Node*> byPath;
  std::function<void(const json&, const Node*)> add = [&](const json& e, const Node* parent) {
    nodes.push_back(std::make_unique<Node>(Node{&e, parent}));
    const Node* n = nodes.back().get();
    byPath[e["path"]] = n;
    // Also by the path below the scene's top groups ("Level/WorldManager/..." as "WorldManager/...").
    const std::string path = e["path"];
    for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1))
      byPath.emplace(path.substr(at + 1), n);
    for (auto& ch : e["children"]) add(ch, n);
  };
  for (auto& e : dump["entities"]) add(e, nullptr);

  bool shown = false;
  if (c.mustShow.rfind("overlay:", 0) == 0) {
    for (auto& p : dump["overlay"]) shown = shown || p["name"] == c.mustShow.substr(8);
  } else if (auto it = byPath.find(c.mustShow); it != byPath.end()) {
    shown = (*it->second->e)["activeInHierarchy"].get<bool>();
  }
  if (!shown) out.push_back(c.mustShow + " is not showing: the case shows nothing to check");

  for (auto& up : nodes) {
    const Node* n = up.get();
    const json& e = *n->e;
    if (!e["activeInHierarchy"].get<bool>() || !e.contains("screenRect") || ScaledToNothing(n)) continue;
    const std::string path = e["path"];
    const Box rect = Box::Of(e["screenRect"]);
    if (const json* img = ComponentOf(e, "Image")) {
      const std::string sprite = (*img)["sprite"];
      if (FRAME_SPRITES.count(sprite) && (*img)["sliceBorder"].get<int>() <= 0)
        out.push_back(path + ": the frame " + sprite + " is stretched whole");
    }
    // What must hold this element: the frames of the plates it sits on.
    const Box* own = nullptr;
    Box glyphs;
    if (e.contains("textRect")) {
      glyphs = Box::Of(e["textRect"]);
      own = &glyphs;
      if (!glyphs.Inside(rect)) out.push_back(path + ": text " + glyphs.Str() + " runs past its box " + rect.Str());
      // Readable: whole font pixels at least (the font is 8 pixels tall).
      if (glyphs.h < 7.5f) out.push_back(path + ": text shrunk to " + std::to_string(glyphs.h) + " pixels");
      if (!WholeScale(e)) out.push_back(path + ": text drawn at " + e["textScale"].dump() + " pixels per font pixel");
    } else if (ComponentOf(e, "Image")) {
      own = &rect;
    }
    if (!own) continue;
    for (const Node* a = n->parent; a; a = a->parent) {
      if (!ComponentOf(*a->e, "Image") || !a->e->contains("contentRect")) continue;
      const Box frame = Box::Of((*a->e)["contentRect"]);
      if (!own->Inside(frame))
        out.push_back(path + " " + own->Str() + " leaves the frame of " + (*a->e)["path"].get<std::string>() + " " +
                      frame.Str());
    }
  }
  if (!c.navigation.empty() && byPath.count(c.navigation) && byPath.count(c.mustShow)) {
    const Box nav = Box::Of((*byPath[c.navigation]->e)["screenRect"]);
    const Box frame = Box::Of((*byPath[c.mustShow]->e)["contentRect"]);
    if (!nav.Inside(frame)) out.push_back(c.navigation + " " + nav.Str() + " lies outside " + c.mustShow + " " + frame.Str());
    // The panel's lowest button sits one row gap (24 of the 64-high row) above
    // MAIN MENU: a wider gap looks like a missing button.
    const Node* panel = byPath[c.mustShow];
    float lowest = -1;
    for (auto& up : nodes) {
      const Node* a = up->parent;
      while (a && a != panel) a = a->parent;
      if (!a || !ComponentOf(*up->e, "Button") || !(*up->e)["activeInHierarchy"].get<bool>()) continue;
      const Box b = Box::Of((*up->e)["screenRect"]);
      lowest = std::max(lowest, b.y + b.h);
    }
    if (lowest >= 0 && nav.y - lowest > nav.h * 24 / 64 + 2)
      out.push_back(c.mustShow + ": a gap of " + std::to_string(int(nav.y - lowest)) + " pixels above " + c.navigation);
  }
  // A notice strip covers no button.
  for (auto& p : dump["overlay"]) {
    if (p["name"] != "Notice") continue;
    const Box n = Box::Of(p["screenRect"]);
    for (auto& up : nodes) {
      const json& e = *up->e;
      if (!ComponentOf(e, "Button") || !e["activeInHierarchy"].get<bool>() || !e.contains("screenRect")) continue;
      const Box b = Box::Of(e["screenRect"]);
      if (n.x < b.x + b.w && b.x < n.x + n.w && n.y < b.y + b.h && b.y < n.y + n.h)
        out.push_back("the notice " + n.Str() + " covers " + e["path"].get<std::string>() + " " + b.Str());
    }
  }

  std::map<std::string, Box> plates;
  for (auto& p : dump["overlay"])
    if (p.contains("contentRect")) plates[p["name"]] = Box::Of(p["contentRect"]);
  for (auto& p : dump["overlay"]) {
    const std::string name = p["name"];
    const Box box = Box::Of(p["screenRect"]);
    if (p.contains("textRect")) {
      const Box glyphs = Box::Of(p["textRect"]);
      if (!glyphs.Inside(box)) out.push_back("overlay " + name + ": text " + glyphs.Str() + " runs past " + box.Str());
      if (glyphs.h < 7.5f) out.push_back("overlay " + name + ": text shrunk to " + std::to_string(glyphs.h) + " pixels");
      if (!WholeScale(p)) out.push_back("overlay " + name + ": text drawn at " + p["textScale"].dump() + " pixels per font pixel");
      if (plates.count(p["parent"]) && !glyphs.Inside(plates[p["parent"]]))
        out.push_back("overlay " + name + ": text leaves the frame of " + p["parent"].get<std::string>());
    } else if (name.rfind("Advert Card/", 0) == 0 && !box.Inside(plates["Advert Card"])) {
      out.push_back("overlay " + name + " " + box.Str() + " leaves the card");
    }
  }
  return out;
}

// On a phone held sideways (844 × 390 CSS pixels) every button is a finger's
// target, 40 pixels each way at least. The controls panel's KEY and PAD
// buttons bind keyboard keys and pad buttons, so they are left out.
std::vector<std::string> SmallTouchTargets(const json& dump) {
  std::vector<std::string> out;
  std::function<void(const json&)> walk = [&](const json& e) {
    const std::string path = e["path"];
    const bool binding = path.find("/Controls Panel/") != std::string::npos &&
                         (path.find("/Key Button") != std::string::npos || path.find("/Pad Button") != std::string::npos);
    if (e["activeInHierarchy"].get<bool>() && ComponentOf(e, "Button") && e.contains("screenRect") && !binding) {
      const Box b = Box::Of(e["screenRect"]);
      if (b.w < 40 || b.h < 40) out.push_back(path + " " + b.Str() + " is smaller than 40 x 40 pixels");
    }
    for (auto& ch : e["children"]) walk(ch);
  };
  for (auto& e : dump["entities"]) walk(e);
  return out;
}

TEST(PanelFitRunTest, EveryPanelsTextsAndPlatesStayInsideTheirFramesAtEveryScreenSize) {
  // The advert card cases open a card at once, not after the frequency cap's first minute.
  test::ScopedUserConfig uncapped(test::UncappedAdverts());
  // 844 × 370 and 820 × 420: windows of those sizes less a title bar.
  const std::vector<std::string> sizes = {"844x390", "844x370", "820x420", "800x450", "1280x720", "2560x1080"};
  std::string dir = test::TempDir("underfoot-panels");
  for (const PanelCase& c : Cases()) {
    for (const std::string& size : sizes) {
      SCOPED_TRACE(c.name + " at " + size);
      const std::string tag = c.name + "-" + size;
      const std::string script = dir + "/" + tag + ".txt", dumpFile = dir + "/" + tag + ".json";
      test::WriteFile(script, c.input.rfind("@", 0) == 0 ? test::ReadFile(c.input.substr(1)) : c.input);
      std::vector<std::string> args = {"--headless", "--size", size, "--frames", std::to_string(c.frames),
                                       "--prefs", dir + "/" + tag + ".sqlite3", "--input", script,
                                       "--dump-scene", dumpFile};
      if (!c.adverts) args.push_back("--no-adverts");
      args.insert(args.end(), c.start.begin(), c.start.end());
      test::GameRun r = test::RunGame(args);
      ASSERT_EQ(r.exitCode, 0) << r.output;
      std::ifstream in(dumpFile);
      const json dump = json::parse(in, nullptr, false);
      ASSERT_TRUE(dump.is_object()) << "no scene dump";
      std::vector<std::string> problems = Problems(dump, c);
      if (size == "844x390")
        for (const std::string& p : SmallTouchTargets(dump)) problems.push_back(p);
      std::string all;
      for (auto& p : problems) all += "\n  " + p;
      if (KNOWN_FAILING.count(c.name)) {
        if (problems.empty()) ADD_FAILURE() << c.name << " passes now: take it off the known-failing list";
        else std::cout << "[known failing] " << c.name << " at " << size << ":" << all.substr(0, 400) << "\n";
        continue;
      }
      EXPECT_TRUE(problems.empty()) << all;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(PanelFitRunTest, SizeMustBeWidthByHeight) {
  for (const std::string bad : {"1280", "0x720", "1280x", "x720", "12a0x720", "99999x720"}) {
    test::GameRun r = test::RunGame({"--headless", "--size", bad, "--frames", "1"});
    EXPECT_NE(r.exitCode, 0) << bad;
    EXPECT_NE(r.output.find("WxH"), std::string::npos) << bad << ": " << r.output;
  }
}

}  // namespace
