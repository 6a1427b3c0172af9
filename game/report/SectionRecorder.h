#pragma once
// SectionRecorder: what the level report needs to know of one replay of a
// section, sampled after every frame: the map as it stands at the first frame
// (ground boxes, pits, hazards, spawn points, pipes, secrets, one-shot objects)
// and, frame by frame, the player, the camera's view, the hazards' boxes, the
// copies that planes and pipes release, the checkpoints taken and the one-shot
// objects that started. It stops the replay at the section's hand-over (another
// scene opens, or the complete panel shows) or at the first death.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Runtime;
class Scene;
}

namespace game {

struct ReportBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const ReportBox& o, float margin = 0) const {
    return x0 - margin <= o.x1 && o.x0 <= x1 + margin && y0 - margin <= o.y1 && o.y0 <= y1 + margin;
  }
  void Add(const ReportBox& o) {
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};

/// A named thing of the map at the first frame.
struct ReportObject {
  std::string name;
  ReportBox box;
  engine::Vec2 at;    // its position
  float value = 0;    // pipes: the width of the way in; checkpoints: the spawn point's index
  bool bonus = false; // pipes: leads to a bonus room
  bool ground = false; // betrayals: the ground itself (splitting ground), not a thing on or over it
};

/// A run of pit columns: from x0 to x1 (tiles), nothing to stand on down to the kill plane.
struct ReportPit {
  int x0 = 0, x1 = 0;
};

struct MapFacts {
  std::string scene;
  int world = 0;
  int width = 0, height = 0;
  std::string notes;
  float killTop = 0;
  /// Static solid boxes (tile ground, blocks, pipes) at the first frame.
  std::vector<ReportBox> ground;
  std::vector<ReportPit> pits;
  std::vector<engine::Vec2> spawns;  // the entry, then one per checkpoint
  std::vector<ReportObject> hazards, oneShots, pipes, releasers, checkpoints;
  /// Hidden or sudden dangers in place at the first frame; box: all their parts.
  std::vector<ReportObject> betrayals;
  int hiddenBlocks = 0;
  int bonusPipes = 0;
  bool boss = false;
  float bossX = 0;
  float playerWidth = 0.7f;
  /// How high a dying player's hop rises (its death jump under its gravity).
  float deathHop = 0;

  /// The top of the highest box covering column `x` whose top lies in [lo, hi], or NaN.
  float SurfaceAt(int x, float lo, float hi) const;
  /// True when nothing solid in column `x` reaches into [killTop, hi].
  bool OpenColumn(int x, float hi) const;
};

struct RunFrame {
  long long frame = 0;
  bool player = false;
  float x = 0, y = 0, vx = 0;
  bool grounded = false;
  ReportBox view;
};

struct HazardSighting {
  long long seen = -1;  // first frame its box was inside the view
  long long near = -1;  // first frame within touching distance of the player
  engine::Vec2 nearAt;  // where it was then
  bool released = false;
};

struct Release {
  std::string what, source;
  long long frame = 0;
  engine::Vec2 at;
  float distance = 0;
  bool inView = false;
};

struct RunRecord {
  bool loaded = false;
  bool finished = false;
  bool died = false;
  long long endFrame = 0;  // the hand-over, the death or the last frame
  std::string next;        // the scene that opened, or "complete panel"
  engine::Vec2 last;
  std::string killer;      // the hazard nearest the player when it died
  std::vector<RunFrame> frames;
  std::map<std::string, HazardSighting> hazards;
  std::vector<Release> releases;
  /// Checkpoint index → first frame the saved spawn point reached it.
  std::map<int, long long> checkpoints;
  /// One-shot object → the frame it started (moved or went away).
  std::map<std::string, long long> oneShotStarted;
  /// Betrayals that came out during the run (a poisonous mushroom released
  /// from its block), by hazard name, as they were when first met.
  std::map<std::string, ReportObject> betrayals;
};

class SectionRecorder {
 public:
  /// Samples one frame; false once the replay should stop.
  bool Sample(engine::Runtime& rt, long long frame);

  const MapFacts& facts() const { return facts_; }
  const RunRecord& run() const { return run_; }

 private:
  void ReadMap(engine::Scene& scene);

  MapFacts facts_;
  RunRecord run_;
  std::string section_;
  std::map<unsigned long long, bool> known_;  // root entities seen so far
  std::map<std::string, engine::Vec2> oneShotHome_;
  std::map<std::string, std::string> oneShotPath_;  // the entity that carries the one-shot behaviour
};

}  // namespace game
