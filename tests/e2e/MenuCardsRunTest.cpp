// End-to-end runs of the main menu's world cards: which cards are completed,
// playable, locked or coming soon for a given saved progress (read from the
// scene dump), and a card whose world has no scene in the game yet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string PANEL = "Menu/Main Menu/Canvas/Worlds View/Worlds Panel";

enum class Card { Completed, Playable, Locked, ComingSoon };

struct MenuSession : test::GameSession {
  MenuSession() : test::GameSession("underfoot-cards") {}
  void Seed(const std::map<std::string, int>& ints) {
    auto store = engine::PreferenceStore::Open(prefs);
    for (auto& [key, value] : ints) store->SetInt(key, value);
  }
};

// A copy of the game's data in `dir` without World 02's scenes, whether they
// are in the game yet or not ("" when it cannot be made).
std::string DataWithoutWorldTwo(const std::string& dir) {
  const std::string data = dir + "/data";
  const std::string copy = "cp -r '" UNDERFOOT_DATA_DIR "' '" + data + "'";
  if (std::system(copy.c_str()) != 0) return "";
  std::ifstream in(data + "/scenes/manifest.json");
  json manifest = json::parse(in);
  in.close();
  std::vector<std::string> worldTwo;
  for (auto& [name, map] : manifest["scenes"].items())
    if (name.rfind("World 02", 0) == 0) worldTwo.push_back(name);
  for (auto& name : worldTwo) manifest["scenes"].erase(name);
  test::WriteFile(data + "/scenes/manifest.json", manifest.dump(2));
  return data;
}

TEST(MenuCardsRunTest, CardsShowTheReachedWorldPlayableTheEarlierOnesCompletedAndWorldNineComingSoon) {
  // Worlds 01 to 08: completed before the reached one, locked after it; World 09 is coming soon.
  constexpr int WORLDS = 8;
  struct Case {
    int worldReached;
    float panelX;  // the reached card scrolled to the middle, as far as the row's ends allow
  } cases[] = {
      {1, -800.0f}, {4, -1190.0f}, {6, -1710.0f},
      {8, -2100.0f},  // the last world: the row's end stops the scroll short of the middle
      {9, -800.0f},   // every world finished: nothing to scroll to
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("WorldReached " + std::to_string(c.worldReached));
    MenuSession run;
    run.Seed({{"WorldReached", c.worldReached}, {"World01HighestLives", -2}, {"World02HighestLives", 3}});
    const std::string dumpFile = run.dir + "/menu.json";
    GameRun r = run.Play({"--scene", "Main Menu", "--frames", "5", "--dump-scene", dumpFile}, "");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto byPath = test::DumpByPath(dumpFile);

    for (int i = 0; i <= WORLDS; ++i) {
      const std::string name = "World 0" + std::to_string(i + 1);
      const std::string card = PANEL + "/" + name;
      SCOPED_TRACE(name);
      ASSERT_TRUE(byPath.count(card)) << "no card " << card;
      const int n = i + 1;
      const Card want = n > WORLDS                ? Card::ComingSoon
                        : n < c.worldReached      ? Card::Completed
                        : n == c.worldReached     ? Card::Playable
                                                  : Card::Locked;
      const bool playable = want == Card::Completed || want == Card::Playable;
      EXPECT_EQ(test::DumpFields(byPath, card + "/Play Button", "Button")["interactable"], playable);
      EXPECT_EQ(test::DumpFields(byPath, card + "/Share Button", "Button")["interactable"], playable);
      EXPECT_EQ(test::DumpFields(byPath, card + "/Play Button/Text", "Text")["text"], playable ? "PLAY" : "LOCK");
      EXPECT_EQ(byPath[card + "/Lock Image"]["active"], want == Card::Locked);
      const bool info = want == Card::Completed || want == Card::ComingSoon;
      ASSERT_EQ(byPath[card + "/Info Text"]["active"], info);
      if (want == Card::ComingSoon) {
        EXPECT_EQ(test::DumpFields(byPath, card + "/Info Text", "Text")["text"], "COMING\nSOON!");
      }
      if (want == Card::Completed) {
        const std::string lives = i == 0 ? "-2" : i == 1 ? "3" : "0";  // the later worlds have no best result stored
        EXPECT_EQ(test::DumpFields(byPath, card + "/Info Text", "Text")["text"], "COMPLETED\n" + lives + " LIVES!");
      }
    }
    EXPECT_FLOAT_EQ(test::DumpFields(byPath, PANEL, "RectTransform")["anchoredPosition"][0].get<float>(), c.panelX);
  }
}

// A world's card can be on the menu before its maps are in the game: its play
// button says so and the menu goes on, with nothing saved for that world.
TEST(MenuCardsRunTest, APlayButtonOfAWorldWithoutScenesKeepsTheMenuRunning) {
  MenuSession run;
  const std::string data = DataWithoutWorldTwo(run.dir);
  ASSERT_FALSE(data.empty());

  run.Seed({{"WorldReached", 2}});
  GameRun r = run.Play({"--data", data, "--scene", "Main Menu", "--frames", "60"},
                       "10 click World 02/Play Button\n30 click World 01/Play Button\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  bool named = false;
  for (auto& e : r.Events("log")) {
    const std::string m = e["message"];
    if (e["frame"] == 10 && e["level"] == "error" && m.find("'World 02'") != std::string::npos) named = true;
  }
  EXPECT_TRUE(named) << r.output;
  std::vector<std::string> scenes;
  for (auto& e : r.Events("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main Menu", "World 01"})) << "the menu went on to World 01's button";
  for (auto& e : r.Events("card")) EXPECT_NE(e["frame"], 10) << "an advert opened over the menu";

  json prefs = run.Prefs();
  EXPECT_EQ(prefs["WorldReached"], 2);
  EXPECT_FALSE(prefs.contains("World02Lives"));
  EXPECT_FALSE(prefs.contains("World02loadScene"));
  EXPECT_EQ(prefs["World01loadScene"], "World 01");
}

// `--check-data` names a world card that cannot start its world: one whose
// first scene is not in the manifest, and one out of world order (the saved
// progress counts worlds by their card's place).
TEST(MenuCardsRunTest, CheckDataNamesAWorldCardWithoutItsSceneOrOutOfOrder) {
  MenuSession run;
  const std::string data = DataWithoutWorldTwo(run.dir);
  ASSERT_FALSE(data.empty());
  std::ifstream menuIn(data + "/templates/MainMenu.json");
  json menu = json::parse(menuIn);
  menuIn.close();
  json& worlds = menu["components"][0]["fields"]["worlds"];
  ASSERT_EQ(worlds[2]["ref"], "Canvas/Worlds View/Worlds Panel/World 03");
  std::swap(worlds[2], worlds[3]);
  test::WriteFile(data + "/templates/MainMenu.json", menu.dump(2));

  GameRun r = test::RunGame({"--check-data", "--data", data});
  EXPECT_NE(r.exitCode, 0);
  for (const std::string& want :
       {std::string("main_menu.tmx: world card 'World 02' (Menu/Main Menu/Canvas/Worlds View/Worlds Panel/World 02): "
                    "its world's first scene 'World 02' is not a scene of the game"),
        std::string("world card 3 is 'World 04'; the cards go in world order"),
        std::string("world card 4 is 'World 03'")})
    EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
  EXPECT_EQ(r.output.find("world card 'World 01'"), std::string::npos) << r.output;
}

}  // namespace
