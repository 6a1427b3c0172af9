/*
 * Turns a running replay into data: facts of the map, read once, and a log that grows with each
 * sampled frame. The first call to Sample reads the map, and later frames lean on it: the stored
 * names, home positions and known entities show what has moved, gone away or been newly made.
 * Within a frame the hazard boxes are first gathered by name into one table, which then feeds the
 * sighting times and, on a death, the choice of killer. Nothing is reset between runs, so each
 * replay needs its own recorder.
 */
#include "game/report/SectionRecorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/boss/Boss.h"
#include "game/level/CheckpointFlag.h"
#include "game/level/KillPlane.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"
#include "game/pipes_traps/EnemyPipe.h"
#include "game/pipes_traps/GroundSplittingTrap.h"
#include "game/pipes_traps/VerticalPipe.h"
#include "game/pipes_traps/WarpPipe.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerMovement.h"
#include "game/report/LevelObjectKinds.h"
#include "game/spawners/ReleasePlane.h"

namespace game {
namespace {

// Joins the bounds of the enabled colliders; with `solidOnly`, triggers are left out. An entity
// with no such collider gets a one-tile box centred on its position, so callers always have an
// area to test.
ReportBox BoxOf(const engine::Entity& e, bool solidOnly = false) {
  ReportBox box;
  bool any = false;
  for (auto* c : e.GetComponents<engine::Collider>()) {
    if (!c->enabled || (solidOnly && c->isTrigger)) continue;
    const engine::Bounds b = c->bounds();
    ReportBox one{b.min.x, b.min.y, b.max.x, b.max.y};
    // The first box replaces the default one: joining it to the all-zero box would stretch the
    // result to the map's origin.
    if (any) box.Add(one);
    else box = one;
    any = true;
  }
  if (!any) {
    const engine::Vec3 p = e.transform().position();
    box = {p.x - 0.5f, p.y - 0.5f, p.x + 0.5f, p.y + 0.5f};
  }
  return box;
}

// The box of the entity's colliders and of every collider below it.
ReportBox BoxOfTree(const engine::Entity& e) {
  ReportBox box = BoxOf(e);
  // Walks the descendants with an explicit stack; the order doesn't matter, since the boxes are
  // only joined.
  std::vector<const engine::Transform*> todo(e.transform().children().begin(), e.transform().children().end());
  while (!todo.empty()) {
    const engine::Entity& child = todo.back()->entity();
    todo.pop_back();
    for (auto* c : child.GetComponents<engine::Collider>()) {
      if (!c->enabled) continue;
      const engine::Bounds b = c->bounds();
      box.Add({b.min.x, b.min.y, b.max.x, b.max.y});
    }
    for (const engine::Transform* t : child.transform().children()) todo.push_back(t);
  }
  return box;
}

engine::Vec2 At(const engine::Entity& e) {
  const engine::Vec3 p = e.transform().position();
  return {p.x, p.y};
}

float Distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The player's body, widened by the distance at which a hazard counts as touching.
constexpr float TOUCH = 0.5f;
ReportBox PlayerBox(const RunFrame& f, float margin) {
  return {f.x - 0.35f - margin, f.y - 0.45f - margin, f.x + 0.35f + margin, f.y + 0.45f + margin};
}

}  // namespace

float MapFacts::SurfaceAt(int x, float lo, float hi) const {
  float best = std::numeric_limits<float>::quiet_NaN();
  const float cx = x + 0.5f;
  // A column is judged at its centre, so a box from 3.0 to 3.4 doesn't cover column 3. The test is
  // written `!(b.y1 <= best)` because any comparison with NaN is false: the first match is thus
  // accepted, and later ones only when higher.
  for (const ReportBox& b : ground)
    if (b.x0 <= cx && cx <= b.x1 && b.y1 >= lo && b.y1 <= hi && !(b.y1 <= best)) best = b.y1;
  return best;
}

bool MapFacts::OpenColumn(int x, float hi) const {
  // A box that reaches down into [killTop, hi] fills the column even when its
  // top stands higher (a tall pillar is not a pit; a ceiling above hi leaves it open).
  const float cx = x + 0.5f;
  // With killTop -1 and hi 7, a pillar from 0 to 12 fills the column, while a ceiling from 9 to 10
  // leaves it open.
  for (const ReportBox& b : ground)
    if (b.x0 <= cx && cx <= b.x1 && b.y1 >= killTop && b.y0 <= hi) return false;
  return true;
}

void SectionRecorder::ReadMap(engine::Scene& scene) {
  section_ = scene.name();
  facts_.scene = section_;
  facts_.world = StateManager::ParseWorldNumber(section_).value_or(0);
  const engine::SceneInfo& info = engine::SceneInfo::Current();
  facts_.width = info.width;
  facts_.height = info.height;
  if (auto it = info.properties.find("notes"); it != info.properties.end()) facts_.notes = it->second;

  facts_.killTop = -1e9f;
  bool killPlane = false;
  for (auto& up : scene.entities()) {
    engine::Entity& e = *up;
    // Inactive entities are marked too, before the skip below, so a map object that is switched on
    // later isn't taken for a fresh copy.
    known_[e.sceneOrder()] = true;
    if (!e.activeInHierarchy() || e.pendingDestroy()) continue;
    if (e.GetComponent<KillPlane>()) {
      // The shallowest kill plane under the level (a rocket's kill plane in the sky is not one).
      const ReportBox b = BoxOf(e);
      if (b.y1 < facts_.height * 0.5f) {
        facts_.killTop = killPlane ? std::min(facts_.killTop, b.y1) : b.y1;
        killPlane = true;
      }
      // A kill plane stops here whatever its height, so it never enters the hazard list.
      continue;
    }
    if (e.tag().find("Platform") != std::string::npos || e.GetComponent<VerticalPipe>()) {
      // Static ground: colliders that stand still and push.
      for (auto* c : e.GetComponents<engine::Collider>()) {
        // A platform with a rigidbody is no ground here, so a gap that it crosses still counts as
        // a pit.
        if (!c->enabled || c->isTrigger || c->attachedRigidbody()) continue;
        const engine::Bounds b = c->bounds();
        facts_.ground.push_back({b.min.x, b.min.y, b.max.x, b.max.y});
      }
    }
    if (e.CompareTag("Player")) {
      // Solid colliders only, so that a trigger on the player can't widen the body that the pipe
      // widths are built from.
      const ReportBox b = BoxOf(e, true);
      facts_.playerWidth = b.x1 - b.x0;
      const float g = std::fabs(engine::Physics2D::gravity.y);
      if (const auto* body = e.GetComponent<engine::Rigidbody2D>(); body && g * body->gravityScale() > 0) {
        // Height of a throw, v² / 2g: a speed of 12 under an effective gravity of 36 rises 144 /
        // 72 = 2 tiles. The guard above avoids dividing by zero and leaves the height at 0.
        const float v = CharacterMovement::DEATH_JUMP_SPEED_Y;
        facts_.deathHop = v * v / (2 * g * body->gravityScale());
      }
    }
    const engine::Entity& object = MapObjectOf(e);
    // Comparing addresses admits only the map object itself, so a hazardous part below it adds no
    // second entry.
    if (IsHazard(e) && &object == &e) facts_.hazards.push_back({ObjectName(e), BoxOf(e), At(e)});
    if (IsOneShot(e)) {
      facts_.oneShots.push_back({ObjectName(e), BoxOf(e), At(e)});
      // Sample measures movement against this position, so it must be that of the entity whose
      // path is stored below.
      oneShotHome_[ObjectName(e)] = At(e);
      // The one-shot behaviour may sit below its map object (a sword bridge's
      // "Sword"): follow that entity, not the map object it is named after.
      oneShotPath_[ObjectName(e)] = e.path();
    }
    if (IsBetrayal(e) && &object == &e) {
      ReportObject b{ObjectName(e), BoxOfTree(e), At(e)};
      b.ground = e.GetComponent<GroundSplittingTrap>() != nullptr;
      facts_.betrayals.push_back(b);
    }
    if (IsHiddenBlock(e)) ++facts_.hiddenBlocks;
    if (e.GetComponent<Boss>()) facts_.boss = true, facts_.bossX = At(e).x;
    if (auto* flag = e.GetComponent<CheckpointFlag>())
      facts_.checkpoints.push_back({ObjectName(e), BoxOf(e), At(e), static_cast<float>(flag->spawnPointIndex())});
    if (e.GetComponent<VerticalPipe>()) {
      ReportObject o{ObjectName(e), BoxOf(e), At(e)};
      // The way in: the player's body must cross the catch line between the
      // platform's children "Start Catch" and "End Catch".
      const engine::Entity* a = e.FindChild("Start Catch");
      const engine::Entity* b = e.FindChild("End Catch");
      // The player's width is added after the loop: catches 1.2 tiles apart and a body of 0.7 give
      // 1.9. When either catch is missing, the value ends as the body's width alone.
      o.value = a && b ? std::fabs(At(*a).x - At(*b).x) : 0.0f;
      if (auto* warp = e.GetComponent<WarpPipe>()) o.bonus = warp->nextScene.find("Bonus") != std::string::npos;
      facts_.bonusPipes += o.bonus;
      facts_.pipes.push_back(o);
    }
    if (e.GetComponent<ReleasePlane>()) {
      // Each child is a release point of its own, so one plane can fill several entries under the
      // same name.
      for (engine::Transform* point : e.transform().children())
        facts_.releasers.push_back({ObjectName(e), BoxOf(e), At(point->entity())});
    }
    if (e.GetComponent<EnemyPipe>()) facts_.releasers.push_back({ObjectName(e), BoxOf(e), At(e)});
  }
  // Without a kill plane the large negative start value would put the pit scan far below the map;
  // -1 makes it cover heights -1 to 7.
  if (!killPlane) facts_.killTop = -1;
  // Pipe widths use the player's width, known only once every entity was read.
  for (ReportObject& p : facts_.pipes) p.value += facts_.playerWidth;
  // Child order is kept, because spawn points are referred to by index. Without this entity the
  // list stays empty.
  if (engine::Entity* spawns = scene.Find("Spawn Points"))
    for (engine::Transform* t : spawns->transform().children()) facts_.spawns.push_back(At(t->entity()));

  // Pits: columns with nothing to stand on from the kill plane up to 8 tiles
  // above it (a ceiling over a pit does not fill it).
  const float reach = facts_.killTop + 8;
  for (int x = 0; x < facts_.width; ++x) {
    if (!facts_.OpenColumn(x, reach)) continue;
    // x1 is exclusive, so a pit that ends at this column is extended: open columns 4, 5 and 6 grow
    // {4, 5} into {4, 7}, a width of 3.
    if (!facts_.pits.empty() && facts_.pits.back().x1 == x) facts_.pits.back().x1 = x + 1;
    else facts_.pits.push_back({x, x + 1});
  }
}

// Order matters here: the map is read before anything is compared with it, and the hazards are
// gathered before the death check that picks from them. When the replay stops without a hand-over
// or a death, `finished` and `died` both stay false.
bool SectionRecorder::Sample(engine::Runtime& rt, long long frame) {
  engine::Scene& scene = rt.scene();
  if (!run_.loaded) {
    run_.loaded = true;
    ReadMap(scene);
  }
  run_.endFrame = frame;
  // Leaves before a frame is stored, since the map facts and names don't apply to the scene that
  // opened.
  if (scene.name() != section_) {
    run_.finished = true;
    run_.next = scene.name();
    return false;
  }
  RunFrame f;
  f.frame = frame;
  if (PlayerMovement* p = scene.FindObjectOfType<PlayerMovement>()) {
    const nlohmann::json s = p->TraceState();
    f.player = true;
    f.x = s["x"].get<float>();
    f.y = s["y"].get<float>();
    f.vx = s["vx"].get<float>();
    f.grounded = s["grounded"].get<bool>();
    // Kept apart from the frames, so the last known position survives frames without a player.
    run_.last = {f.x, f.y};
  }
  if (const engine::Camera* cam = engine::Camera::main(scene)) {
    const engine::ViewRect v = cam->viewRect();
    f.view = {v.min.x, v.min.y, v.max.x, v.max.y};
  }
  run_.frames.push_back(f);

  if (StateManager* state = StateManager::Instance.get())
    if (state->spawnPointIdx > 0 && !run_.checkpoints.count(state->spawnPointIdx))
      run_.checkpoints[state->spawnPointIdx] = frame;

  // Hazards: grouped by the map object they belong to; copies made at run
  // time each on their own.
  const ReportBox body = PlayerBox(f, TOUCH);
  std::map<std::string, ReportBox> now;
  for (auto& up : scene.entities()) {
    engine::Entity& e = *up;
    if (!e.activeInHierarchy() || e.pendingDestroy()) continue;
    // Fresh means first met active after the map was read. It is noted at once, so a copy counts
    // as released on one frame only.
    const bool fresh = !known_.count(e.sceneOrder());
    if (fresh) known_[e.sceneOrder()] = true;
    if (!IsHazard(e)) continue;
    std::string name = ObjectName(e);
    // A map object without a parent is taken as a run-time copy. Its scene order joins the name,
    // so two copies of one enemy keep separate sightings.
    const bool copy = MapObjectOf(e).parentEntity() == nullptr;
    if (copy) name += " #" + std::to_string(e.sceneOrder());
    const ReportBox b = BoxOf(e);
    // The first meeting wins: the stored box and position stay as they were then, even when the
    // object moves on.
    if (IsBetrayal(e) && !run_.betrayals.count(name)) run_.betrayals[name] = {name, BoxOfTree(e), At(e)};
    if (auto it = now.find(name); it != now.end()) it->second.Add(b);
    else now[name] = b;
    if (fresh && copy && f.player) {
      // A release: by the nearest plane's point or enemy pipe it came from.
      Release r;
      r.what = e.name();
      r.frame = frame;
      r.at = At(e);
      r.distance = Distance(r.at, {f.x, f.y});
      r.inView = f.view.Overlaps({r.at.x, r.at.y, r.at.x, r.at.y});
      // The source must lie within 3 tiles, and the nearest one wins. A copy with none that close
      // is not logged as a release, yet its sighting is still marked as released.
      float best = 3.0f;
      for (const ReportObject& src : facts_.releasers)
        if (float d = Distance(src.at, r.at); d <= best) best = d, r.source = src.name;
      if (!r.source.empty()) run_.releases.push_back(r);
      run_.hazards[name].released = true;
    }
  }
  for (auto& [name, box] : now) {
    // Both stamps are set once and start at -1. A touch also fills a missing `seen`, so `near`
    // minus `seen` is never negative: seen at frame 120 and near at 180 gives 60 frames of
    // warning.
    HazardSighting& h = run_.hazards[name];
    if (h.seen < 0 && f.view.Overlaps(box)) h.seen = frame;
    if (h.near < 0 && f.player && body.Overlaps(box)) {
      h.near = frame;
      h.nearAt = {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
      if (h.seen < 0) h.seen = frame;  // touching before it was ever in view
    }
  }

  for (const ReportObject& o : facts_.oneShots) {
    if (run_.oneShotStarted.count(o.name)) continue;
    // These objects were active when the map was read, so one that is missing or inactive now has
    // been used up. The 0.05 tile allowance keeps tiny shifts from counting as a start.
    engine::Entity* e = scene.Find(oneShotPath_[o.name]);
    const engine::Vec2 home = oneShotHome_[o.name];
    if (!e || e->pendingDestroy() || !e->activeInHierarchy() || Distance(At(*e), home) > 0.05f || OneShotSetOff(*e))
      run_.oneShotStarted[o.name] = frame;
  }

  if (WorldManager* wm = scene.FindObjectOfType<WorldManager>()) {
    if (wm->respawning()) {
      run_.died = true;
      float best = 1e9f;
      for (auto& [name, box] : now) {
        // The nearest point of the box, giving distance 0 inside it: for a player at (5, 5) and a
        // box from (6, 4) to (8, 6) it is (6, 5), 1 tile away.
        const float cx = std::clamp(f.x, box.x0, box.x1), cy = std::clamp(f.y, box.y0, box.y1);
        if (float d = Distance({cx, cy}, {f.x, f.y}); d < best) best = d, run_.killer = name;
      }
      // The copy's number is dropped, so the killer is named by its kind.
      if (size_t hash = run_.killer.find(" #"); hash != std::string::npos)
        run_.killer = run_.killer.substr(0, hash) + " (released)";
      // This overrides the nearest hazard when the player is at the kill plane or nothing is
      // within 2 tiles. It also covers a frame with no hazards, where `best` is still huge.
      if (f.y < facts_.killTop + 1.5f || best > 2) run_.killer = "a pit (the kill plane)";
      return false;
    }
    // Reached only when no death was found, so a frame that shows both counts as a death.
    if (engine::Entity* complete = wm->completePanel.get(); complete && complete->activeInHierarchy()) {
      run_.finished = true;
      run_.next = "complete panel";
      return false;
    }
  }
  return true;
}

}  // namespace game
