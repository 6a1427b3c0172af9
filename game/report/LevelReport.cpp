/*
 * Replays a level section and checks what happened against the level design rules, giving one row
 * for each finding. Measure drives it: a replay of standing still at the entry reads the map facts
 * and the exemptions, further replays cover the checkpoints and the recorded skilled and patient
 * runs, and the rule methods then compare those records with the facts. The rule methods pass
 * their findings to Add, which needs the exemptions to be read already. RunLevelReport picks the
 * sections, measures each with a fresh LevelReport, writes a table or JSON and turns the outcome
 * into an exit code.
 */
#include "game/report/LevelReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/app/ScriptedInput.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/app/GameStart.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Frame counts become seconds through this rate. It is a double so that Sec divides without
// truncating: 45 frames are 0.75 s, not 0.
constexpr double FPS = 60.0;
// Frames allowed after a run's last command for the hand-over (the finishing
// music plays before the next scene opens), as the runs' test allows.
constexpr long long HAND_OVER_FRAMES = 900;
constexpr long long STAND_STILL_FRAMES = 240;  // 4 s

// These labels are also keys. Exempts cuts them at the bracket and Measure sorts the rows by them,
// so a new label needs the same "number (name)" form and a place in Measure's order.
const char* SAFE = "rule 1 (safe start)";
const char* SEEN = "rule 2 (seen before it hurts)";
const char* CHEAP = "rule 3 (betrayals are cheap)";
const char* TOLERANCE = "rule 4 (tolerances)";
const char* DEAD_ENDS = "rule 5 (no dead ends)";
const char* CHECKPOINTS = "rule 6 (checkpoints)";
const char* PITS = "rule 7 (pits read as pits)";

std::string Seconds(double s) { return fmt::format("{:.1f} s", s); }
std::string Tiles(double t) { return fmt::format("{:.1f} tiles", t); }
double Sec(long long frames) { return frames / FPS; }

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII text.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  // Text made of blanks alone has no first character to keep and gives an empty string, before b
  // is used.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A rule's keys in an exemption line: "rule 4", "tolerances", "rule 4 (tolerances)".
bool Exempts(const std::string& key, const std::string& rule) {
  const std::string k = Lower(key), r = Lower(rule);
  if (k == r) return true;
  const size_t open = r.find(" (");
  // Rules without a bracket, such as "length" or "secrets", can be exempted by their full name
  // only.
  if (open == std::string::npos) return false;
  // For "rule 4 (tolerances)" open is 6, so number is "rule 4" and name takes 19 - 6 - 3 = 10
  // characters from position 8, "tolerances".
  const std::string number = r.substr(0, open), name = r.substr(open + 2, r.size() - open - 3);
  return k == number || k == name;
}

long long LastFrame(const std::string& file) {
  engine::ScriptedInput script;
  std::string error;
  // Takes the highest frame, so the order of the commands does not matter. A script that does not
  // load, or has no commands, gives 0.
  long long last = 0;
  if (script.LoadFile(file, error))
    for (const engine::InputCommand& c : script.commands()) last = std::max(last, c.frame);
  return last;
}

// Drops spaces alone; Replay uses the result as the prefix of a scene's preference keys.
std::string RemoveBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// Take-off and landing of every jump of a run (grounded → airborne → grounded).
struct Jump {
  // Both point into the run's own frames, so a Jump is usable only while that RunRecord stays
  // alive and its frames are not changed.
  const RunFrame* from = nullptr;
  const RunFrame* to = nullptr;
};
// A jump starts at the last grounded frame and ends at the first grounded one after it. Walking
// off an edge counts as well, since only the grounded flag is looked at, and a fall that never
// lands yields nothing.
std::vector<Jump> Jumps(const RunRecord& run) {
  std::vector<Jump> out;
  const RunFrame* takeoff = nullptr;
  const RunFrame* prev = nullptr;
  for (const RunFrame& f : run.frames) {
    // Frames without a player are passed over and prev is kept, so the next frame with a player is
    // compared with the last one that had him.
    if (!f.player) continue;
    if (prev && prev->grounded && !f.grounded) takeoff = prev;
    if (prev && !prev->grounded && f.grounded && takeoff) {
      out.push_back({takeoff, &f});
      takeoff = nullptr;
    }
    prev = &f;
  }
  return out;
}

// Run frames record a y that lies 0.45 above the feet. Surfaces, climbs and landings are compared
// at the feet, so y has to be converted first.
float Feet(const RunFrame& f) { return f.y - 0.45f; }

// The flat, free ground at surface height `s` running from column `c` in
// direction `dir` (the cell above each is empty), up to `cap` columns.
int FlatRun(const MapFacts& m, int c, int dir, float s, int cap) {
  // The starting column is counted too, so 0 means that column c itself has no free ground at this
  // height. Callers that add a left and a right run must take off 1 for the shared column.
  int n = 0;
  for (int x = c; n < cap && x >= 0 && x < m.width; x += dir) {
    // Half a tenth of a tile either way still counts as level; NaN means no surface in that band,
    // which ends the run.
    const float here = m.SurfaceAt(x, s - 0.05f, s + 0.05f);
    if (std::isnan(here)) break;
    // A ground box covers the column when it spans the column's centre and its underside is less
    // than one tile above the surface. A ceiling a full tile up or higher does not end the run.
    bool covered = false;
    for (const ReportBox& b : m.ground)
      covered |= b.x0 <= x + 0.5f && x + 0.5f <= b.x1 && b.y0 > s + 0.05f && b.y0 < s + 1.0f;
    if (covered) break;
    ++n;
  }
  return n;
}

std::string BaseName(const std::string& name) {
  // Copies are told apart by a " #" suffix. Cutting it groups them: "Ball #1" and "Ball #2" both
  // become "Ball (released)".
  const size_t hash = name.find(" #");
  return hash == std::string::npos ? name : name.substr(0, hash) + " (released)";
}

}  // namespace

void LevelReport::Add(ReportRow row) {
  // Only a broken row can become exempt. It stays in the report, but Broken() no longer counts it,
  // so it does not affect the exit code.
  if (row.status == "BROKEN")
    for (auto& [key, why] : exemptions_)
      if (Exempts(key, row.rule)) row.status = "exempt";
  rows_.push_back(std::move(row));
}

int LevelReport::Broken() const {
  // The status is compared as text, so a failing row must carry exactly "BROKEN" to be counted
  // here and to be open to exemption in Add.
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const ReportRow& r) { return r.status == "BROKEN"; }));
}

// Runs one replay and lets rec sample every frame the replayer reports. An empty script means no
// input. On failure it returns false with the reason in error.
bool LevelReport::Replay(const ReportSection& s, const std::string& script, long long frames, int spawnIdx,
                         const std::string& sceneName, SectionRecorder& rec, std::string& error) {
  engine::ReplayRequest req;
  req.scene = s.scene;
  req.sceneFile = s.sceneFile;
  req.inputScript = script;
  req.frames = frames;
  // Index 0 is the entry and needs no saved state. For a checkpoint, the spawn preferences are
  // seeded as if the player had reached it before.
  if (spawnIdx > 0) {
    const std::string key = RemoveBlanks(sceneName);
    // The key and index are captured by value because the callback runs later, inside replay_,
    // when this block's variables are gone.
    req.seedPrefs = [key, spawnIdx](engine::PreferenceStore& store) {
      store.SetString(key + "SpawnFrom", "point");
      store.SetInt(key + "SpawnPointIdx", spawnIdx);
    };
  }
  // Capturing rec by reference is fine here, as replay_ is called before this function returns.
  // The recorder's answer for each frame is passed back to the replayer.
  req.afterFrame = [&rec](engine::Runtime& rt, long long frame) { return rec.Sample(rt, frame); };
  if (!replay_(req, error)) return false;
  // The replayer can report success although the recorder saw no loaded scene; such a record holds
  // nothing to measure.
  if (!rec.run().loaded) {
    error = "the scene did not start";
    return false;
  }
  return true;
}

bool LevelReport::Measure(const ReportSection& s, std::string& error) {
  section_ = s;
  // Results of an earlier call are cleared, so the object can measure another section. After a
  // false return the rows are incomplete.
  rows_.clear();
  runs_ = nlohmann::json::object();

  // Standing still at the entry first: it also reads the map.
  std::vector<RunRecord> stills;
  SectionRecorder entry;
  // The scene name is still unknown here because it comes from the facts this replay gathers. An
  // empty one will do, since spawn index 0 does not use it.
  if (!Replay(s, "", STAND_STILL_FRAMES + 1, 0, "", entry, error)) return false;
  facts_ = entry.facts();
  stills.push_back(entry.run());
  // For a bonus room, Checkpoints and Structure return at once and NoDeadEnds writes a single "ok"
  // row.
  bonus_ = facts_.scene.find("Bonus") != std::string::npos;
  exemptions_.clear();
  // Each line of the map's notes may hold an exemption, split at its first colon: "rule 4: wide
  // gap on purpose" gives the key "rule 4" and the reason. Lines without a colon, or starting with
  // one, are passed over.
  for (size_t start = 0; start < facts_.notes.size();) {
    size_t end = facts_.notes.find('\n', start);
    if (end == std::string::npos) end = facts_.notes.size();
    const std::string line = Trim(facts_.notes.substr(start, end - start));
    if (size_t colon = line.find(':'); colon != std::string::npos && colon > 0)
      exemptions_.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
    start = end + 1;
  }
  // Starts at 1 because the entry was replayed above. This keeps stills[i] the record of
  // spawns[i], which SafeStart relies on.
  for (int i = 1; i < static_cast<int>(facts_.spawns.size()); ++i) {
    SectionRecorder still;
    if (!Replay(s, "", STAND_STILL_FRAMES + 1, i, facts_.scene, still, error)) return false;
    stills.push_back(still.run());
  }

  RunRecord skilled, patient;
  bool hasSkilled = !s.skilledRun.empty(), hasPatient = !s.patientRun.empty();
  // Replays a recorded run from the entry and keeps a summary in runs_, which PrintTable and Json
  // read later.
  auto replayRun = [&](const std::string& file, RunRecord& out, const char* which) {
    SectionRecorder rec;
    // With its last command at frame 3000, a run is given 3900 frames, which is 65 s.
    if (!Replay(s, file, LastFrame(file) + HAND_OVER_FRAMES, 0, facts_.scene, rec, error)) return false;
    out = rec.run();
    runs_[which] = {{"file", fs::path(file).filename().string()},
                    {"finished", out.finished},
                    {"died", out.died},
                    {"seconds", Sec(out.endFrame)},
                    {"last", {out.last.x, out.last.y}}};
    return true;
  };
  if (hasSkilled && !replayRun(s.skilledRun, skilled, "skilled")) return false;
  if (hasPatient && !replayRun(s.patientRun, patient, "patient")) return false;

  // From here on nothing is replayed; the rules only read the facts and the finished records.
  SafeStart(stills);
  if (hasSkilled) {
    SeenBeforeItHurts(skilled, "skilled run");
    Tolerances(skilled, "skilled run");
  }
  if (hasPatient) {
    SeenBeforeItHurts(patient, "patient run");
    Tolerances(patient, "patient run");
  }
  // These rows are written even if a patient run was measured, because it does not stand in for
  // the skilled one.
  if (!hasSkilled) {
    Add({SEEN, "waits for a run", "no skilled run (" + fs::path(s.map).stem().string() + ".input)", "", NAN, NAN, ""});
    Add({TOLERANCE, "waits for a run", "gaps, climbs and landings are measured along a run", "", NAN, NAN, ""});
  }
  // The pipes' way in needs no run.
  for (const ReportObject& p : facts_.pipes) {
    // A pipe's value is the width of its way in. The small margin absorbs float rounding: 0.9995
    // passes as a full tile, 0.99 does not.
    if (p.value + 1e-3f >= 1.0f) continue;
    Add({TOLERANCE, "BROKEN", fmt::format("way into the pipe {:.2f} tiles wide", p.value), "at least 1 tile", p.at.x,
         p.at.y, p.name});
  }
  CheapBetrayals(hasSkilled ? &skilled : nullptr);
  NoDeadEnds(hasPatient ? &patient : nullptr);
  Checkpoints(hasSkilled ? &skilled : nullptr);
  PitsReadAsPits(stills, hasSkilled ? &skilled : nullptr, hasPatient ? &patient : nullptr);
  Structure(hasSkilled ? &skilled : nullptr);
  // An unfinished skilled run is a finding in its own right, since the rules above could measure
  // only the part it covered.
  if (hasSkilled && !skilled.finished)
    Add({"runs", "BROKEN",
         skilled.died ? fmt::format("the skilled run dies at {} ({})", Seconds(Sec(skilled.endFrame)), skilled.killer)
                      : "the skilled run does not reach the hand-over",
         "finishes without a death", skilled.last.x, skilled.last.y, skilled.died ? skilled.killer : ""});
  // In the rules' order, each rule's rows as they were measured.
  const std::vector<std::string> order = {SAFE,  SEEN,     CHEAP,    TOLERANCE, DEAD_ENDS, CHECKPOINTS,
                                          PITS, "length", "height", "secrets",  "runs"};
  // A rule that is not in the list ranks behind all the others. The sort has to be stable to keep
  // the rows of one rule in the order they were measured.
  auto rank = [&](const ReportRow& r) { return std::find(order.begin(), order.end(), r.rule) - order.begin(); };
  std::stable_sort(rows_.begin(), rows_.end(), [&](const ReportRow& a, const ReportRow& b) { return rank(a) < rank(b); });
  return true;
}

// Checks each spawn point twice: by distance to hazards and pits on the map, and by the replay
// that stood still there.
void LevelReport::SafeStart(const std::vector<RunRecord>& stills) {
  if (facts_.spawns.empty())
    Add({SAFE, "BROKEN", "no spawn points (the layer 'Spawn Points' is missing or empty)", "an entry point", NAN, NAN,
         "Spawn Points"});
  for (size_t i = 0; i < facts_.spawns.size(); ++i) {
    const engine::Vec2 sp = facts_.spawns[i];
    const std::string where = i == 0 ? "the entry" : fmt::format("checkpoint {}", i);
    int near = 0;
    for (const ReportObject& h : facts_.hazards) {
      // Clamping the spawn point to the box gives the box's nearest point. From (5, 2) to a box
      // over x 12 to 13 and y 2 to 3 that is (12, 2), so d is 7 and the rule is broken. A point
      // inside the box gives 0.
      const float cx = std::clamp(sp.x, h.box.x0, h.box.x1), cy = std::clamp(sp.y, h.box.y0, h.box.y1);
      const float d = std::hypot(cx - sp.x, cy - sp.y);
      if (d > 10) continue;
      ++near;
      Add({SAFE, "BROKEN", fmt::format("a hazard {} from {}", Tiles(d), where), "none within 10 tiles", h.at.x, h.at.y,
           h.name});
    }
    for (const ReportPit& p : facts_.pits) {
      // Pits are measured sideways only, to the nearer edge; a spawn point above the pit gives 0.
      const float d = sp.x < p.x0 ? p.x0 - sp.x : sp.x > p.x1 ? sp.x - p.x1 : 0.0f;
      if (d > 10) continue;
      ++near;
      Add({SAFE, "BROKEN", fmt::format("a pit ({} wide) {} from {}", Tiles(p.x1 - p.x0), Tiles(d), where),
           "none within 10 tiles", (p.x0 + p.x1) / 2.0f, facts_.killTop, "pit"});
    }
    // The "ok" row covers hazards and pits together, and is written only when neither kind came
    // within 10 tiles.
    if (!near) Add({SAFE, "ok", "no hazard within 10 tiles of " + where, "none within 10 tiles", sp.x, sp.y, ""});
    if (i < stills.size()) {
      const RunRecord& r = stills[i];
      if (r.died)
        Add({SAFE, "BROKEN", fmt::format("standing still at {} dies after {}", where, Seconds(Sec(r.endFrame))),
             "4 s without a death", r.last.x, r.last.y, r.killer});
      else
        Add({SAFE, "ok", "4 s standing still at " + where + " without a death", "4 s without a death", sp.x, sp.y, ""});
    }
  }
}

// Compares when each hazard came into view with when it came near enough to touch, then looks for
// things released close to the player in plain view. The same run is judged by both.
void LevelReport::SeenBeforeItHurts(const RunRecord& run, const std::string& which) {
  // The worst of each hazard (copies of one release grouped).
  std::map<std::string, std::pair<double, engine::Vec2>> worst;
  int measured = 0;
  for (const auto& [name, h] : run.hazards) {
    // A negative near frame means the hazard never came within touching distance, so there is no
    // lead time to judge.
    if (h.near < 0) continue;
    ++measured;
    // Seen at frame 100 and near at frame 130 gives 0.5 s, which breaks the rule; 45 frames are
    // exactly 0.75 s and pass.
    const double lead = Sec(h.near - h.seen);
    // try_emplace leaves an existing entry alone, so the next line can replace it only with a
    // shorter lead. One row per group then shows its worst case.
    auto [it, fresh] = worst.try_emplace(BaseName(name), lead, h.nearAt);
    if (!fresh && lead < it->second.first) it->second = {lead, h.nearAt};
  }
  int broken = 0;
  for (const auto& [name, w] : worst) {
    if (w.first >= 0.75) continue;
    ++broken;
    Add({SEEN, "BROKEN", fmt::format("on screen {} before it can touch ({})", Seconds(w.first), which), "at least 0.75 s",
         w.second.x, w.second.y, name});
  }
  // Keeps the nearest offending release of each source, so a spawner that fires many times gives
  // one row. The count test must come before the lookup, which would otherwise insert a null
  // pointer and follow it.
  std::map<std::string, const Release*> closest;
  for (const Release& r : run.releases)
    if (r.inView && r.distance <= 5 && (!closest.count(r.source) || r.distance < closest[r.source]->distance))
      closest[r.source] = &r;
  for (const auto& [source, r] : closest) {
    ++broken;
    Add({SEEN, "BROKEN",
         fmt::format("releases {} inside the view {} from the player at {} ({})", r->what, Tiles(r->distance),
                     Seconds(Sec(r->frame)), which),
         "not in view within 5 tiles", r->at.x, r->at.y, source});
  }
  if (!broken)
    Add({SEEN, "ok", fmt::format("{} hazards came near, each seen 0.75 s or more before ({})", measured, which),
         "at least 0.75 s", NAN, NAN, ""});
}

// Walks through the jumps of one run and checks three things for each: the width of the gap
// against its run-up, the height climbed and the room at the landing.
void LevelReport::Tolerances(const RunRecord& run, const std::string& which) {
  const int world = facts_.world;
  int gaps = 0, widest = 0, broken = 0;
  float highest = 0;
  std::set<int> landingsReported;
  for (const Jump& j : Jumps(run)) {
    const RunFrame& a = *j.from;
    const RunFrame& b = *j.to;
    // Columns are tested for openness from slightly above the higher end of the jump, so ground at
    // either end's height is within the tested range.
    const float top = std::max(Feet(a), Feet(b)) + 0.25f;
    const int dir = b.x >= a.x ? 1 : -1;
    // The widest stretch of open columns the jump crossed.
    const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    // run_ is the current stretch of open columns and edge its first column; best and bestEdge
    // keep the widest stretch so far. The underscore keeps run_ apart from the parameter run.
    int best = 0, bestEdge = -1, run_ = 0, edge = -1;
    for (int c = static_cast<int>(std::floor(lo)); c <= static_cast<int>(std::floor(hi)); ++c) {
      // A column counts only if its centre lies between take-off and landing. A jump from x 3.8 to
      // 8.2 looks at columns 3 to 8, but only 4 to 7 qualify, so its gap is at most 4 tiles.
      if (c + 0.5f < lo || c + 0.5f > hi || !facts_.OpenColumn(c, top)) {
        run_ = 0;
        continue;
      }
      if (run_++ == 0) edge = c;
      // The strict comparison keeps the first of several equally wide stretches.
      if (run_ > best) best = run_, bestEdge = edge;
    }
    if (best > 0) {
      ++gaps;
      widest = std::max(widest, best);
      // The near edge in the jump's direction, and the flat ground before it.
      const int nearEdge = dir > 0 ? bestEdge : bestEdge + best - 1;
      // This is the last column before the gap. For open columns 4 to 7, a jump to the right has
      // its near edge at 4 and takes off from 3; a jump to the left has 7 and 8.
      const int before = nearEdge - dir;
      const float surface = facts_.SurfaceAt(before, facts_.killTop, Feet(a) + 0.3f);
      // The run-up is counted backwards from the edge, against the jump's direction. The cap of 12
      // is beyond the 6 tiles any limit asks for, so it cannot change a verdict.
      const int runUp = std::isnan(surface) ? 0 : FlatRun(facts_, before, -dir, surface, 12);
      std::string limit;
      bool ok = true;
      // Up to 3 tiles pass in every world and with any run-up. Wider gaps depend on both: 5 tiles
      // in world 3 with 6 flat tiles before them pass, with 5 flat tiles they do not, and in world
      // 2 they are refused either way.
      if (best <= 3) {
        ok = true;
      } else if (best == 4) {
        limit = world >= 3 ? "a 4-tile gap needs 3 flat tiles of run-up" : "at most 3 tiles before World 03";
        ok = world >= 3 && runUp >= 3;
      } else if (best <= 6) {
        limit = world >= 3 ? "a dash gap needs 6 flat tiles of run-up" : "at most 3 tiles before World 03";
        ok = world >= 3 && runUp >= 6;
      } else {
        limit = "at most 6 tiles";
        ok = false;
      }
      if (!ok) {
        ++broken;
        Add({TOLERANCE, "BROKEN",
             fmt::format("a gap of {} tiles jumped with {} flat tiles of run-up ({})", best, runUp, which), limit,
             nearEdge + 0.5f, surface, "gap"});
      }
    }
    const float rise = Feet(b) - Feet(a);
    highest = std::max(highest, rise);
    // The quarter tile above the stated limit of 3 leaves room for inexact feet heights. A drop
    // gives a negative rise and cannot trigger this.
    if (rise > 3.25f) {
      ++broken;
      Add({TOLERANCE, "BROKEN", fmt::format("a climb of {} ({})", Tiles(rise), which), "at most 3 tiles", b.x, Feet(b), ""});
    }
    // The landing: too narrow before a pit or a hazard?
    const int col = static_cast<int>(std::floor(b.x));
    const float s = facts_.SurfaceAt(col, Feet(b) - 0.3f, Feet(b) + 0.3f);
    // A landing on something that is not map ground has no surface here and is not judged. A
    // column already reported is not reported again when the run lands there once more.
    if (std::isnan(s) || landingsReported.count(col)) continue;
    const int left = FlatRun(facts_, col, -1, s, 4), right = FlatRun(facts_, col, 1, s, 4);
    // Both runs count the landing column, hence the 1 taken off: left 1 and right 1 make a spot
    // one tile wide.
    const int width = left + right - 1;
    if (width >= 2) continue;
    const int x0 = col - left + 1, x1 = col + right - 1;
    std::string danger;
    // A pit on either side is named first; the hazards below are searched only if there is none.
    if (facts_.OpenColumn(x0 - 1, s + 0.25f) || facts_.OpenColumn(x1 + 1, s + 0.25f)) danger = "pit";
    // The box reaches one tile past each side and two tiles up. For a landing on column 10 alone
    // it spans x 9 to 12.
    const ReportBox around{x0 - 1.0f, s, x1 + 2.0f, s + 2};
    for (const ReportObject& h : facts_.hazards)
      if (danger.empty() && h.box.Overlaps(around)) danger = h.name;
    // A narrow landing with nothing dangerous beside it is allowed.
    if (danger.empty()) continue;
    landingsReported.insert(col);
    ++broken;
    // The shown width is raised to at least 1 because FlatRun can return 0 both ways, which makes
    // width -1.
    Add({TOLERANCE, "BROKEN", fmt::format("a landing {} wide next to a hazard ({})", Tiles(std::max(width, 1)), which),
         "at least 2 tiles", col + 0.5f, s, danger});
  }
  if (!broken)
    Add({TOLERANCE, "ok",
         fmt::format("{} gaps jumped (widest {} tiles), highest climb {} ({})", gaps, widest, Tiles(highest), which),
         world >= 3 ? "gaps ≤ 6 with run-up, climbs ≤ 3" : "gaps ≤ 3, climbs ≤ 3", NAN, NAN, ""});
}

// Tests whether a player who dawdles can still finish. The patient run is expected to wait at each
// one-shot object it starts and before each gap, and then reach the end; without that run the
// one-shot objects are only listed.
void LevelReport::NoDeadEnds(const RunRecord* patient) {
  if (bonus_) {
    Add({DEAD_ENDS, "ok", "a bonus room keeps its one run", "", NAN, NAN, ""});
    return;
  }
  if (!patient) {
    Add({DEAD_ENDS, "waits for a run",
         "no patient run (" + fs::path(section_.map).stem().string() + ".patient.input)", "finishes, waiting at each one-shot",
         NAN, NAN, ""});
    for (const ReportObject& o : facts_.oneShots)
      Add({DEAD_ENDS, "note", "one-shot object, not yet tried by a patient run", "", o.at.x, o.at.y, o.name});
    return;
  }
  // The patient run's stops: stretches of standing still, in frames.
  std::vector<std::pair<long long, long long>> stops;
  // since holds the first frame of the current stop, or -1 while the player moves, is airborne or
  // is absent.
  long long since = -1;
  for (const RunFrame& f : patient->frames) {
    const bool still = f.player && f.grounded && std::fabs(f.vx) < 0.05f;
    if (still && since < 0) since = f.frame;
    if (!still && since >= 0) stops.push_back({since, f.frame}), since = -1;
  }
  // A stop that lasts to the end of the run has no moving frame to close it, so the run's end
  // does.
  if (since >= 0) stops.push_back({since, patient->endFrame});
  // Gives the longest single stop inside the window, not the sum of several. A stop over frames
  // 100 to 400 and a window from 160 to 520 overlap by 240 frames, or 4 s. Stops outside the
  // window give negative lengths, which lose to 0.
  auto waitedBetween = [&](long long from, long long to) {
    long long best = 0;
    for (auto [a, b] : stops) best = std::max(best, std::min(b, to) - std::max(a, from));
    return best;
  };

  std::string lastStarted;
  long long lastStart = -1;
  for (const ReportObject& o : facts_.oneShots) {
    auto it = patient->oneShotStarted.find(o.name);
    if (it == patient->oneShotStarted.end()) {
      Add({DEAD_ENDS, "note", "one-shot object the patient run never set off", "", o.at.x, o.at.y, o.name});
      continue;
    }
    // Remembers the object set off last, which the final row names as the likely place to look if
    // the run does not finish.
    if (it->second > lastStart) lastStart = it->second, lastStarted = o.name;
    // The 3 s stop must fall within the 6 s after the start, so the player may take a moment to
    // reach a place to stand.
    const long long waited = waitedBetween(it->second, it->second + static_cast<long long>(6 * FPS));
    Add({DEAD_ENDS, waited >= 3 * FPS ? "ok" : "BROKEN",
         fmt::format("started at {}; the patient run then stood still {}", Seconds(Sec(it->second)), Seconds(Sec(waited))),
         "a 3 s stop just after it starts", o.at.x, o.at.y, o.name});
  }
  for (const Jump& j : Jumps(*patient)) {
    const RunFrame& a = *j.from;
    const RunFrame& b = *j.to;
    const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x), top = std::max(Feet(a), Feet(b)) + 0.25f;
    bool gap = false;
    for (int c = static_cast<int>(std::floor(lo)); c <= static_cast<int>(std::floor(hi)) && !gap; ++c)
      gap = c + 0.5f >= lo && c + 0.5f <= hi && facts_.OpenColumn(c, top);
    if (!gap) continue;
    // The window covers the 5 s before take-off, which leaves up to 2 s for a run-up after a 3 s
    // stop. The added 1 takes in the take-off frame itself, as a stop ends at the first frame
    // after it.
    const long long waited = waitedBetween(a.frame - static_cast<long long>(5 * FPS), a.frame + 1);
    if (waited < 3 * FPS)
      Add({DEAD_ENDS, "BROKEN",
           fmt::format("the patient run jumps a gap at {} without a 3 s stop before it", Seconds(Sec(a.frame))),
           "a 3 s stop before each gap", a.x, Feet(a), "gap"});
  }
  if (patient->finished)
    Add({DEAD_ENDS, "ok", "the patient run finishes in " + Seconds(Sec(patient->endFrame)), "finishes", NAN, NAN, ""});
  else
    Add({DEAD_ENDS, "BROKEN",
         patient->died ? fmt::format("the patient run dies at {} ({})", Seconds(Sec(patient->endFrame)), patient->killer)
                       : fmt::format("the patient run is left without a way on: it ends at {} short of the hand-over",
                                     Seconds(Sec(patient->endFrame))),
         "finishes", patient->last.x, patient->last.y,
         lastStarted.empty() ? patient->killer : lastStarted + " (the last one-shot object it set off)"});
}

// A betrayal is cheap if dying to it costs little play or if the player had other ground to land
// on. A row is broken only when both fail.
void LevelReport::CheapBetrayals(const RunRecord* skilled) {
  if (!skilled) {
    Add({CHEAP, "waits for a run", "each betrayal's first appearance is measured along the skilled run",
         "a checkpoint at most 15 s before, or other ground to land on", NAN, NAN, ""});
    return;
  }
  std::map<std::string, ReportObject> betrayals;
  for (const ReportObject& b : facts_.betrayals) betrayals[b.name] = b;
  // Adds the betrayals met during the run that the map facts do not list. emplace keeps the map's
  // entry when both have the same name.
  for (const auto& [name, b] : skilled->betrayals) betrayals.emplace(name, b);
  int sprung = 0, broken = 0;
  for (const auto& [name, b] : betrayals) {
    // Its first appearance: the run comes within touching distance, or it sets it off.
    long long at = -1;
    if (auto h = skilled->hazards.find(name); h != skilled->hazards.end() && h->second.near >= 0) at = h->second.near;
    if (auto o = skilled->oneShotStarted.find(name); o != skilled->oneShotStarted.end())
      at = at < 0 ? o->second : std::min(at, o->second);
    // The run neither came near it nor set it off, so there is no moment to measure and it is not
    // counted as sprung.
    if (at < 0) continue;
    ++sprung;
    long long since = 0;
    std::string from = "the entry";
    // Finds the latest checkpoint taken at or before that moment; with none, the time counts from
    // the entry. A checkpoint at frame 600 and a betrayal at frame 1800 give 20 s, too long to
    // pass on time alone.
    for (auto [index, frame] : skilled->checkpoints)
      if (frame <= at && frame >= since) since = frame, from = fmt::format("checkpoint {}", index);
    const double played = Sec(at - since);
    if (played <= 15) continue;
    // The ground it is, or stands or hangs over: the flat stretch at that
    // height, and whether a pit borders it (it is reached by a jump).
    const int col = static_cast<int>(std::floor((b.box.x0 + b.box.x1) / 2));
    // A betrayal that is ground itself is looked up at its own top. Otherwise the search goes no
    // higher than just above its underside, so it finds the ground below it.
    const float s = facts_.SurfaceAt(col, facts_.killTop, b.ground ? b.box.y1 + 0.05f : b.box.y0 + 0.3f);
    if (std::isnan(s)) continue;
    const int left = FlatRun(facts_, col, -1, s, 64), right = FlatRun(facts_, col, 1, s, 64);
    if (left == 0 || right == 0) continue;
    const int x0 = col - left + 1, x1 = col + right - 1;
    const bool pit = facts_.OpenColumn(x0 - 1, s + 0.25f) || facts_.OpenColumn(x1 + 1, s + 0.25f);
    // Counts the columns of the stretch whose centre lies within the betrayal's own box, as these
    // give no refuge from it.
    int own = 0;
    for (int x = x0; x <= x1; ++x) own += x + 0.5f >= b.box.x0 && x + 0.5f <= b.box.x1;
    const int width = x1 - x0 + 1;
    // On a stretch of 4 tiles by a pit, a betrayal that takes 3 leaves 1 and breaks the rule; one
    // that takes 2 leaves enough to land on.
    if (!pit || width - own >= 2) continue;
    ++broken;
    Add({CHEAP, "BROKEN",
         fmt::format("first sprung {} of skilled play after {}, on the only landing spot: {} of ground by a pit, {} "
                     "of it its own",
                     Seconds(played), from, Tiles(width), Tiles(own)),
         "a checkpoint at most 15 s before it, or 2 tiles of other ground", b.at.x, b.at.y, name});
  }
  if (!broken)
    Add({CHEAP, "ok",
         fmt::format("{} of {} betrayals sprung by the skilled run, each 15 s or less after a checkpoint or beside "
                     "other ground",
                     sprung, betrayals.size()),
         "a checkpoint at most 15 s before, or other ground to land on", NAN, NAN, ""});
}

void LevelReport::PitsReadAsPits(const std::vector<RunRecord>& stills, const RunRecord* skilled,
                                 const RunRecord* patient) {
  // The standing replays are used too, because they also show how low the view reaches.
  std::vector<const RunRecord*> runs;
  for (const RunRecord& r : stills) runs.push_back(&r);
  if (skilled) runs.push_back(skilled);
  if (patient) runs.push_back(patient);
  // A death in a pit: the player sinks into the kill plane and hops up by
  // deathHop. The view over a pit goes no lower than the runs saw it there
  // (or anywhere, for a pit no run passed).
  float lowest = INFINITY;
  for (const RunRecord* r : runs)
    for (const RunFrame& f : r->frames)
      if (f.player) lowest = std::min(lowest, f.view.y0);
  // With the kill plane's top at -2 and a hop of 3, the player rises to y 1. That passes for a
  // view whose bottom is at 0 but not for one at 0.5, since a whole tile must show.
  const float hopTop = facts_.killTop + facts_.deathHop;
  int broken = 0;
  for (const ReportPit& p : facts_.pits) {
    // Takes the lowest view of any run while the player was over the pit or within 2 tiles of it,
    // the case most favourable to the level.
    float bottom = INFINITY;
    for (const RunRecord* r : runs)
      for (const RunFrame& f : r->frames)
        if (f.player && f.x >= p.x0 - 2 && f.x <= p.x1 + 2) bottom = std::min(bottom, f.view.y0);
    if (std::isinf(bottom)) bottom = lowest;
    // If the bottom is still infinite, no run has a frame with a player, and there is no view to
    // compare with.
    if (std::isinf(bottom) || hopTop >= bottom + 1) continue;
    ++broken;
    Add({PITS, "BROKEN",
         fmt::format("a death in this pit hops to y {:.1f}; the view's bottom over it is at y {:.1f}", hopTop, bottom),
         "the hop at least 1 tile into the view", (p.x0 + p.x1) / 2.0f, facts_.killTop, "pit"});
  }
  // Every landing that a miss turns into a fall into a pit (the jump crossed
  // one, or one lies within 2 tiles of where it lands) was in view when the
  // jump or drop began, or came into view 0.75 s or more before the landing.
  int landings = 0, late = 0;
  // The slack of 0.05 at the bottom alone lets a surface lying right on the view's lower edge
  // count as seen.
  auto inView = [](const ReportBox& v, float x, float y) {
    return x >= v.x0 && x <= v.x1 && y >= v.y0 - 0.05f && y <= v.y1;
  };
  for (auto [run, which] : {std::pair{skilled, "skilled run"}, std::pair{patient, "patient run"}}) {
    if (!run) continue;
    for (const Jump& j : Jumps(*run)) {
      const RunFrame& a = *j.from;
      const RunFrame& b = *j.to;
      const float feet = Feet(b), top = std::max(Feet(a), feet) + 0.25f;
      const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      bool pit = false;
      for (int c = static_cast<int>(std::floor(lo)); c <= static_cast<int>(std::floor(hi)) && !pit; ++c)
        pit = c + 0.5f >= lo && c + 0.5f <= hi && facts_.OpenColumn(c, top);
      const int col = static_cast<int>(std::floor(b.x));
      // If the jump crossed no open column, the landing still matters when one lies up to two
      // columns to either side of it.
      for (int c = col - 2; c <= col + 2 && !pit; ++c) pit = facts_.OpenColumn(c, feet + 0.25f);
      if (!pit) continue;
      ++landings;
      if (inView(a.view, b.x, feet)) continue;
      // Starting from the landing frame gives a lead of 0 if the spot is never in view during the
      // jump.
      long long seen = b.frame;
      // Stepping from one pointer to the other works because both point into the same run's
      // consecutive frames. The first frame that shows the spot decides.
      for (const RunFrame* f = j.from; f <= j.to; ++f)
        if (inView(f->view, b.x, feet)) {
          seen = f->frame;
          break;
        }
      if (Sec(b.frame - seen) >= 0.75) continue;
      // Where the camera rests depends on how the player got there (it eases
      // after him and aims above him), which one run only samples: shown for
      // the designer to look at, not counted as broken.
      ++late;
      Add({PITS, "note",
           fmt::format("a landing by a pit at {} comes into view {} before it ({}; the jump began at ({:.1f}, {:.1f}))",
                       Seconds(Sec(b.frame)), Seconds(Sec(b.frame - seen)), which, a.x, Feet(a)),
           "in view at take-off, or 0.75 s before", b.x, feet, ""});
    }
  }
  if (!broken)
    Add({PITS, "ok",
         facts_.pits.empty()
             ? std::string("no pits")
             : fmt::format("{} pits: a death hops to y {:.1f}, in view; {} landings by a pit, {} of them seen late",
                           facts_.pits.size(), hopTop, landings, late),
         "the hop in view; landings by pits in view", NAN, NAN, ""});
}

void LevelReport::Checkpoints(const RunRecord* skilled) {
  if (bonus_) return;
  if (!skilled) {
    Add({CHECKPOINTS, "waits for a run", "spacing is measured along the skilled run", "25–40 s apart", NAN, NAN, ""});
    return;
  }
  // A checkpoint object's value carries its index. A null result means the map facts have no such
  // checkpoint, and the row then falls back to the run's last position.
  auto flagOf = [&](int index) -> const ReportObject* {
    for (const ReportObject& c : facts_.checkpoints)
      if (static_cast<int>(c.value) == index) return &c;
    return nullptr;
  };
  // The times the saved spawn point moved on, the entry at 0 and the hand-over last.
  std::vector<std::pair<int, long long>> times = {{0, 0}};
  for (auto [index, frame] : skilled->checkpoints) times.push_back({index, frame});
  for (const ReportObject& c : facts_.checkpoints)
    if (!skilled->checkpoints.count(static_cast<int>(c.value)))
      Add({CHECKPOINTS, "note", "the skilled run never takes this checkpoint", "", c.at.x, c.at.y, c.name});
  const long long end = skilled->endFrame;
  // Each turn judges the stretch from one entry to the next, and the last one up to the run's end.
  // If no checkpoint was taken, there is a single stretch from the entry to the end.
  for (size_t i = 0; i < times.size(); ++i) {
    const bool last = i + 1 == times.size();
    const long long to = last ? end : times[i + 1].second;
    const double gap = Sec(to - times[i].second);
    const std::string from = times[i].first == 0 ? "the entry" : fmt::format("checkpoint {}", times[i].first);
    const std::string till = last ? (skilled->finished ? "the hand-over" : "the run's end")
                                  : fmt::format("checkpoint {}", times[i + 1].first);
    const ReportObject* flag = last ? nullptr : flagOf(times[i + 1].first);
    const float x = flag ? flag->at.x : skilled->last.x, y = flag ? flag->at.y : skilled->last.y;
    const std::string name = flag ? flag->name : "";
    if (gap > 40) {
      Add({CHECKPOINTS, "BROKEN", fmt::format("{} of skilled play from {} to {}", Seconds(gap), from, till),
           "at most 40 s", x, y, name});
      continue;
    }
    // The lower limit applies between checkpoints only; the last stretch may be as short as it
    // likes.
    if (!last && gap < 25) {
      // A checkpoint may stand closer before a bonus pipe or the boss.
      bool before = false;
      if (flag) {
        // The exception looks ahead of the checkpoint, to the right: up to 20 tiles for a bonus
        // pipe and up to 40 for the boss.
        for (const ReportObject& p : facts_.pipes)
          before |= p.bonus && p.at.x >= flag->at.x && p.at.x <= flag->at.x + 20;
        before |= facts_.boss && facts_.bossX >= flag->at.x && facts_.bossX <= flag->at.x + 40;
      }
      Add({CHECKPOINTS, before ? "ok" : "BROKEN", fmt::format("{} of skilled play from {} to {}", Seconds(gap), from, till),
           before ? "closer allowed before a bonus pipe or the boss" : "at least 25 s", x, y, name});
      continue;
    }
    Add({CHECKPOINTS, "ok", fmt::format("{} of skilled play from {} to {}", Seconds(gap), from, till), "25–40 s", x, y,
         name});
  }
}

// Checks the section's overall shape: how long the skilled run takes, how many ground heights
// there are and whether it holds a secret.
void LevelReport::Structure(const RunRecord* skilled) {
  if (bonus_) return;
  if (skilled && skilled->finished) {
    const double s = Sec(skilled->endFrame);
    Add({"length", s >= 60 && s <= 150 ? "ok" : "BROKEN", "the skilled run takes " + Seconds(s), "60–150 s", NAN, NAN, ""});
  } else {
    Add({"length", "waits for a run", "measured on a skilled run that finishes", "60–150 s", NAN, NAN, ""});
  }

  // Ground heights: surfaces of at least two columns (the map), and the
  // heights the skilled run stood on for half a second or more.
  std::map<float, int> columns;
  // Tops are rounded to half tiles and the widths of boxes at the same height add up, so two
  // separate single columns count as one height of two. Boxes that reach the map's topmost tile
  // are left out.
  for (const ReportBox& b : facts_.ground)
    if (b.y1 < facts_.height - 1) columns[std::round(b.y1 * 2) / 2] += static_cast<int>(std::lround(b.x1 - b.x0));
  int mapHeights = 0;
  for (auto [h, n] : columns) mapHeights += n >= 2;
  if (skilled && !skilled->frames.empty()) {
    std::map<float, int> stood;
    int grounded = 0;
    // Each grounded frame adds one to its rounded height: feet at 2.98 count for 3.
    for (const RunFrame& f : skilled->frames)
      if (f.player && f.grounded) ++stood[std::round(Feet(f) * 2) / 2], ++grounded;
    std::string list;
    int heights = 0, base = 0;
    float baseHeight = 0;
    for (auto [h, n] : stood) {
      // Half a second is 30 frames; shorter stays do not make a height.
      if (n < FPS / 2) continue;
      ++heights;
      list += (list.empty() ? "" : ", ") + fmt::format("{:g}", h);
      // The base ground is the height stood on longest. The map is ordered by height, so on a tie
      // the lower one stays.
      if (n > base) base = n, baseHeight = h;
    }
    // With 1000 grounded frames, 600 of them on the base, this gives 40%. The test avoids a
    // division by zero when the player never stood on ground.
    const double off = grounded ? 100.0 * (grounded - base) / grounded : 0;
    Add({"height", heights >= 3 ? "ok" : "BROKEN",
         fmt::format("the skilled run stands at {} heights ({}); {:.0f}% of its time on the ground off the base "
                     "ground (y {:g}); the map has {} surface heights",
                     heights, list, off, baseHeight, mapHeights),
         "at least 3", NAN, NAN, ""});
  } else {
    Add({"height", mapHeights >= 3 ? "ok" : "BROKEN", fmt::format("the map has {} surface heights", mapHeights),
         "at least 3", NAN, NAN, ""});
  }
  // Hidden blocks and bonus pipes count alike, and one of either is enough.
  const int secrets = facts_.hiddenBlocks + facts_.bonusPipes;
  Add({"secrets", secrets >= 1 ? "ok" : "BROKEN",
       fmt::format("{} hidden blocks, {} bonus pipes", facts_.hiddenBlocks, facts_.bonusPipes), "at least 1", NAN, NAN,
       ""});
}

void LevelReport::PrintTable(std::ostream& out) const {
  out << fmt::format("{} ({})\n", facts_.scene, section_.map);
  for (const char* which : {"skilled", "patient"}) {
    // Measure stores an entry only for a run it replayed, so a missing key means that no recording
    // was given.
    if (!runs_.contains(which)) {
      out << fmt::format("  {} run: none\n", which);
      continue;
    }
    const auto& r = runs_[which];
    out << fmt::format("  {} run: {} — {} at {:.1f} s\n", which, r["file"].get<std::string>(),
                       r["finished"].get<bool>() ? "finishes" : r["died"].get<bool>() ? "dies" : "does not finish",
                       r["seconds"].get<double>());
  }
  for (auto& [key, why] : exemptions_) out << fmt::format("  exempt: {}: {}\n", key, why);
  // The widths start at the lengths of the headings, so a column is never narrower than its title.
  size_t w0 = 4, w1 = 6, w2 = 8, w3 = 5;
  for (const ReportRow& r : rows_) {
    w0 = std::max(w0, r.rule.size());
    w1 = std::max(w1, r.status.size());
    // One very long measurement must not widen the column for every row. Beyond 90 characters it
    // is printed in full and shifts only the rest of its own line.
    w2 = std::max(w2, std::min<size_t>(r.measured.size(), 90));
    w3 = std::max(w3, r.limit.size());
  }
  out << fmt::format("  {:<{}}  {:<{}}  {:<{}}  {:<{}}  {}\n", "rule", w0, "status", w1, "measured", w2, "limit", w3,
                     "where (tile x, y, object)");
  for (const ReportRow& r : rows_) {
    std::string where;
    // An x of NaN marks a row without a place, and then only the object's name is shown, if there
    // is one.
    if (!std::isnan(r.x)) where = fmt::format("({:.1f}, {:.1f})", r.x, std::isnan(r.y) ? 0.0f : r.y);
    if (!r.object.empty()) where += (where.empty() ? "" : " ") + r.object;
    out << fmt::format("  {:<{}}  {:<{}}  {:<{}}  {:<{}}  {}\n", r.rule, w0, r.status, w1, r.measured, w2, r.limit, w3,
                       where);
  }
  std::vector<std::string> waiting;  // in the rules' order
  // Names each waiting rule once. The rows are already sorted, so the first occurrences come in
  // the rules' order.
  for (const ReportRow& r : rows_)
    if (r.status == "waits for a run" && std::find(waiting.begin(), waiting.end(), r.rule) == waiting.end())
      waiting.push_back(r.rule);
  if (!waiting.empty()) {
    std::string list;
    for (const std::string& w : waiting) list += (list.empty() ? "" : ", ") + w;
    out << "  waiting for a recorded run: " << list << "\n";
  }
  const int broken = Broken();
  out << (broken ? fmt::format("  {} broken\n", broken) : std::string("  no rule broken\n"));
}

nlohmann::json LevelReport::Json() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const ReportRow& r : rows_) {
    nlohmann::json j = {{"rule", r.rule}, {"status", r.status}, {"measured", r.measured}, {"limit", r.limit}};
    // JSON has no NaN, so a missing coordinate is left out instead of being written as null.
    if (!std::isnan(r.x)) j["x"] = r.x;
    if (!std::isnan(r.y)) j["y"] = r.y;
    if (!r.object.empty()) j["object"] = r.object;
    rows.push_back(j);
  }
  nlohmann::json ex = nlohmann::json::array();
  for (auto& [key, why] : exemptions_) ex.push_back({{"rule", key}, {"why", why}});
  return {{"scene", facts_.scene}, {"map", section_.map}, {"world", facts_.world}, {"runs", runs_},
          {"exemptions", ex},      {"rows", rows},        {"broken", Broken()}};
}

// Returns 0 when no rule is broken, 1 when at least one is, and 2 when the manifest or a section
// could not be read or measured.
int RunLevelReport(const std::string& scene, const std::string& sceneFile, bool all, bool json,
                   const std::string& dataDir, const engine::Replayer& replay, std::ostream& out) {
  std::vector<ReportSection> sections;
  // Looks for recordings named after the map: "cave.json" goes with "cave.input" and
  // "cave.patient.input". A path already found is kept, so earlier folders win over later ones.
  auto runsFor = [&](ReportSection& s, const fs::path& map, const std::vector<fs::path>& folders) {
    for (const fs::path& dir : folders) {
      const fs::path skilled = dir / (map.stem().string() + ".input"), patient = dir / (map.stem().string() + ".patient.input");
      if (s.skilledRun.empty() && fs::exists(skilled)) s.skilledRun = skilled.string();
      if (s.patientRun.empty() && fs::exists(patient)) s.patientRun = patient.string();
    }
  };
  if (!sceneFile.empty()) {
    ReportSection s;
    s.sceneFile = sceneFile;
    s.map = sceneFile;
    // Runs beside a map of one's own first, then the data folder's.
    runsFor(s, sceneFile, {fs::path(sceneFile).parent_path(), fs::path(dataDir) / "runs"});
    sections.push_back(s);
  } else {
    std::ifstream in(dataDir + "/scenes/manifest.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which fails
    // the object test below.
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object() || !manifest.contains("scenes")) {
      engine::Log::Errorf("level report: cannot read the scene manifest {}/scenes/manifest.json", dataDir);
      return 2;
    }
    for (auto& [name, file] : manifest["scenes"].items()) {
      // With all set, the scene argument is ignored and every world scene is taken; otherwise the
      // name must match exactly.
      if (!file.is_string() || (all ? !IsWorldScene(name) : name != scene)) continue;
      ReportSection s;
      s.scene = name;
      s.map = "data/scenes/" + file.get<std::string>();
      runsFor(s, file.get<std::string>(), {fs::path(dataDir) / "runs"});
      sections.push_back(s);
    }
    if (sections.empty()) {
      if (all) engine::Log::Error("level report: the manifest has no world scene");
      else engine::Log::Errorf("level report: no scene '{}' in the manifest (use --scene-file for a map of your own)", scene);
      return 2;
    }
  }

  int broken = 0;
  bool failed = false;
  nlohmann::json report = nlohmann::json::array();
  for (const ReportSection& s : sections) {
    // A fresh report for each section keeps rows and exemptions from carrying over to the next.
    LevelReport r(replay);
    std::string error;
    // The replays' own messages (warnings of the game) would bury the table.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const bool ok = r.Measure(s, error);
    // The level is set back before the result is looked at, so it happens after a failed
    // measurement as well.
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    if (!ok) {
      engine::Log::Errorf("level report: cannot measure {}: {}", s.map, error);
      // One section that cannot be measured does not stop the others, but it decides the exit code
      // at the end.
      failed = true;
      continue;
    }
    broken += r.Broken();
    if (json) report.push_back(r.Json());
    else r.PrintTable(out), out << "\n";
  }
  // All sections go out as one JSON document after the loop, whereas tables are printed one by one
  // as they are measured.
  if (json) out << nlohmann::json{{"sections", report}, {"broken", broken}}.dump(2) << "\n";
  // A failure outranks broken rules: with 3 broken rows and one unmeasured section the result is
  // 2.
  return failed ? 2 : broken ? 1 : 0;
}

}  // namespace game
