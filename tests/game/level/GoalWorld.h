#pragma once
// A small world for the objects that end a level: flat ground (top at y = 0),
// the shipped player, a level manager with its music and sound sources, the
// completion clips and the complete and restart panels, and a progress holder
// playing "World 01". Contacts whose direction matters can be handed in.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace game::testing {

struct GoalWorld {
  GoalWorld() {
    StateManager& st = *StateManager::Instance;
    st.mainScene = st.spawnScene = st.loadScene = "World 01";
    st.SaveScene();
    st.LoadOrCreateLive();
    st.LoadOrCreateSpawn();
    WorldManager& wm = World();
    auto source = [&](const char* name) {
      return &scene().CreateEntity(name, &wm.transform()).AddComponent<engine::AudioSource>();
    };
    wm.playMusicSource = source("Music Source");
    wm.playSoundSource = source("Sound Source");
    for (const char* name : {"Complete Panel", "Restart Panel"}) {
      engine::Entity& panel = scene().CreateEntity(name, &wm.transform());
      panel.SetActive(false);
      (std::string(name) == "Complete Panel" ? wm.completePanel : wm.restartPanel) = &panel;
    }
    wm.worldCompleteClip = "world_complete";    // 5.35 s
    wm.castleCompleteClip = "castle_complete";  // 7.057 s
  }

  engine::Scene& scene() { return w.scene(); }
  test::Harness& harness() { return w.harness(); }
  WorldManager& World() { return *scene().FindObjectOfType<WorldManager>(); }
  StateManager& State() { return *StateManager::Instance; }
  PlayerMovement& movement() { return w.movement(); }
  engine::Entity& PlayerEntity() { return w.movement().entity(); }
  void Steps(int n) { w.Steps(n); }

  /// A contact from `who` whose first normal, as the receiver sees it, is `normal`.
  static engine::Collision From(engine::Entity& who, engine::Vec2 normal) {
    engine::Collision c;
    c.entity = &who;
    c.collider = who.GetComponent<engine::Collider>();
    c.contacts.push_back({{0, 0}, normal, 0});
    return c;
  }
  /// How often the sources on the entity named `owner` played `clip`.
  int Played(const std::string& owner, const std::string& clip) {
    int n = 0;
    for (auto& c : harness().audio().PlayedClips(owner)) n += c == clip;
    return n;
  }
  /// Puts the player at (x, y) and lets it come to rest.
  void PlacePlayer(float x, float y) {
    PlayerEntity().transform().SetPosition({x, y, 0});
    Steps(40);
  }

  test::PlayerWorld w{true};
};

}  // namespace game::testing
