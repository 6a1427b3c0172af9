#pragma once
// LevelReport: measures a section against the game's level-design rules, on
// its map and on its recorded runs (data/runs/<map stem>.input, the skilled
// run, and <map stem>.patient.input, the patient run), replayed headless:
//   rule 1 (safe start)          hazards within 10 tiles of each spawn point;
//                                4 s standing still at each one, no death
//   rule 2 (seen before it hurts) per hazard, on screen at least 0.75 s before
//                                it can touch the player; no release by a plane
//                                or pipe inside the view within 5 tiles of him
//   rule 3 (betrayals are cheap) each hidden or sudden danger the skilled run
//                                springs: a checkpoint at most 15 s before, or
//                                2 tiles of other ground beside it by a pit
//   rule 4 (tolerances)          gaps jumped (width, run-up) against the
//                                world's limits, climbs, landings before
//                                hazards, each pipe's way in
//   rule 5 (no dead ends)        the patient run finishes, waiting after each
//                                one-shot object starts and before each gap
//   rule 6 (checkpoints)         25–40 s of skilled play apart
//   rule 7 (pits read as pits)   a death in each pit hops back into the view;
//                                every landing of both runs in view at take-off
//   length, height, secrets      60–150 s, three ground heights, one secret
//   runs                         the skilled run reaches the hand-over
// A rule the map's `notes` property exempts ("rule 4 (tolerances): why", one
// line each) is shown as exempt and breaks nothing.
#include <nlohmann/json.hpp>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/report/SectionRecorder.h"

namespace game {

struct ReportRow {
  std::string rule;  // "rule 4 (tolerances)", "length", …
  std::string status;  // "ok", "BROKEN", "exempt", "waits for a run", "note"
  std::string measured;
  std::string limit;
  float x = std::numeric_limits<float>::quiet_NaN(), y = std::numeric_limits<float>::quiet_NaN();
  std::string object;
};

/// A section to measure: its scene (or map file) and its runs ("" when it has none).
struct ReportSection {
  std::string scene;
  std::string sceneFile;
  std::string map;  // the map file, for messages
  std::string skilledRun;
  std::string patientRun;
};

class LevelReport {
 public:
  explicit LevelReport(const engine::Replayer& replay) : replay_(replay) {}

  /// Replays the section and measures it; false with `error` when it cannot be replayed.
  bool Measure(const ReportSection& section, std::string& error);

  const std::vector<ReportRow>& rows() const { return rows_; }
  /// Rows broken and not exempt.
  int Broken() const;
  void PrintTable(std::ostream& out) const;
  nlohmann::json Json() const;

 private:
  bool Replay(const ReportSection& s, const std::string& script, long long frames, int spawnIdx,
              const std::string& sceneName, SectionRecorder& rec, std::string& error);
  void Add(ReportRow row);
  void SafeStart(const std::vector<RunRecord>& stills);
  void SeenBeforeItHurts(const RunRecord& run, const std::string& which);
  void Tolerances(const RunRecord& run, const std::string& which);
  void CheapBetrayals(const RunRecord* skilled);
  void NoDeadEnds(const RunRecord* patient);
  void Checkpoints(const RunRecord* skilled);
  void Structure(const RunRecord* skilled);
  void PitsReadAsPits(const std::vector<RunRecord>& stills, const RunRecord* skilled, const RunRecord* patient);

  engine::Replayer replay_;
  ReportSection section_;
  MapFacts facts_;
  bool bonus_ = false;
  std::vector<std::pair<std::string, std::string>> exemptions_;  // rule key, why
  std::vector<ReportRow> rows_;
  nlohmann::json runs_ = nlohmann::json::object();
};

/// `underfoot --level-report`: `scene`, or `sceneFile`, or with `all` every
/// world scene of the manifest. Prints the table (or JSON); returns 0 when no
/// rule is broken, 1 when one is, 2 when a section cannot be measured.
int RunLevelReport(const std::string& scene, const std::string& sceneFile, bool all, bool json,
                   const std::string& dataDir, const engine::Replayer& replay, std::ostream& out);

}  // namespace game
