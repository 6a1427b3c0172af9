// The level report on small fixture maps (tests/e2e/fixtures/report, written
// by make_fixtures.py there, each with its runs beside it): one map per rule
// it breaks, and one that passes with the rules a test map cannot meet
// exempted in its notes. The report names the rule, the place and the object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "support/RunGame.h"

namespace {

using nlohmann::json;

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/report/";

struct Report {
  int exitCode = -1;
  json section;
  std::string output;
};

Report Measure(const std::string& map, bool asJson = true) {
  std::vector<std::string> args = {"--level-report", "--scene-file", FIXTURES + map};
  if (asJson) args.push_back("--json");
  test::GameRun r = test::RunGame(args);
  Report out{r.exitCode, json(), r.output};
  if (asJson) {
    // The JSON is the output's first '{' on (log lines may come before it).
    const json all = json::parse(r.output.substr(std::min(r.output.find('{'), r.output.size())), nullptr, false);
    if (all.is_object() && all["sections"].size() == 1) out.section = all["sections"][0];
  }
  return out;
}

// The rows of `rule` with `status`.
std::vector<json> Rows(const json& section, const std::string& rule, const std::string& status) {
  std::vector<json> out;
  for (const json& row : section["rows"])
    if (row["rule"] == rule && row["status"] == status) out.push_back(row);
  return out;
}

TEST(LevelReportRunTest, EachFixtureBreaksItsRuleAndTheReportNamesThePlaceAndTheObject) {
  struct Case {
    const char* map;
    const char* rule;
    const char* measured;  // part of the broken row's measurement
    const char* object;    // part of the broken row's object
    float x, y;            // where, within 1.5 tiles
  };
  const Case cases[] = {
      {"report_ghost.tmx", "rule 1 (safe start)", "from the entry", "Enemies/Ghost Beside Spawn", 6.5f, 2.0f},
      {"report_plane.tmx", "rule 2 (seen before it hurts)", "inside the view", "Hazards/Beside Plane", 23.0f, 3.0f},
      {"report_betrayal.tmx", "rule 3 (betrayals are cheap)",
       "first sprung 23.6 s of skilled play after the entry, on the only landing spot", "Traps/Splitting Island", 24.0f,
       -2.0f},
      {"report_gap.tmx", "rule 4 (tolerances)", "a gap of 6 tiles", "gap", 24.5f, 2.0f},
      {"report_checkpoint.tmx", "rule 6 (checkpoints)", "from the entry to checkpoint 1", "Checkpoints/Checkpoint 1",
       20.0f, 2.0f},
      {"report_lift.tmx", "rule 5 (no dead ends)", "left without a way on", "Traps/Rising Lift", 9.0f, 1.5f},
      // A platform that breaks stays where it stands while its halves fall.
      {"report_breaking.tmx", "rule 5 (no dead ends)", "started at 1.3 s; the patient run then stood still 0.8 s",
       "Traps/Breaking Platform", 11.5f, 1.5f},
      // Its kill plane lies 5 tiles under the ground, and the camera shows none of that ground.
      {"report_gap.tmx", "rule 7 (pits read as pits)", "a death in this pit hops to y -0.0; the view's bottom over it",
       "pit", 27.0f, -3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    Report r = Measure(c.map);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    ASSERT_TRUE(r.section.is_object()) << r.output;
    bool found = false;
    for (const json& row : Rows(r.section, c.rule, "BROKEN")) {
      if (row["measured"].get<std::string>().find(c.measured) == std::string::npos) continue;
      found = true;
      EXPECT_NE(row.value("object", "").find(c.object), std::string::npos) << row.dump();
      EXPECT_NEAR(row["x"].get<float>(), c.x, 1.5f) << row.dump();
      EXPECT_NEAR(row["y"].get<float>(), c.y, 1.5f) << row.dump();
    }
    EXPECT_TRUE(found) << "no broken row of " << c.rule << " saying '" << c.measured << "': " << r.section.dump(1);
  }
}

// The map that passes: both runs finish, nothing is broken, and the three
// rules its notes exempt show as exempt; its table is what a designer reads.
TEST(LevelReportRunTest, AMapThatKeepsTheRulesPassesWithItsExemptionsShown) {
  Report r = Measure("report_pass.tmx");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.section["broken"], 0);
  EXPECT_TRUE(r.section["runs"]["skilled"]["finished"].get<bool>());
  EXPECT_TRUE(r.section["runs"]["patient"]["finished"].get<bool>());
  ASSERT_EQ(r.section["exemptions"].size(), 3u) << r.section["exemptions"].dump();
  for (const char* rule : {"length", "height", "secrets"}) EXPECT_EQ(Rows(r.section, rule, "exempt").size(), 1u) << rule;
  EXPECT_FALSE(Rows(r.section, "rule 5 (no dead ends)", "ok").empty());

  Report table = Measure("report_pass.tmx", false);
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_NE(table.output.find("rule 1 (safe start)"), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("exempt: length: a test map"), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("no rule broken"), std::string::npos) << table.output;
}

// A map without runs gets the checks of the map alone, and says which wait.
TEST(LevelReportRunTest, AMapWithoutRunsSaysWhichChecksWaitForOne) {
  Report r = Measure("report_ghost.tmx", false);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("skilled run: none"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("waiting for a recorded run: rule 2 (seen before it hurts), rule 3 (betrayals are cheap), rule "
                          "4 (tolerances), rule 5 (no dead ends), rule 6 (checkpoints), length"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("standing still at the entry dies"), std::string::npos) << r.output;
}

TEST(LevelReportRunTest, AnUnknownSceneOrAMissingChoiceIsRefused) {
  test::GameRun unknown = test::RunGame({"--level-report", "--scene", "World 77"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.output.find("no scene 'World 77' in the manifest"), std::string::npos) << unknown.output;
  test::GameRun none = test::RunGame({"--level-report"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.output.find("needs --scene NAME, --scene-file PATH or --all"), std::string::npos) << none.output;
}

}  // namespace
