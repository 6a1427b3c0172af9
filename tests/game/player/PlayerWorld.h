#pragma once
// A flat stretch of ground with the shipped Player template standing on it,
// its dash panel and dash button, on top of the scene harness. Every Step()
// is one frame of exactly one physics step: the step uses the input sampled
// in the previous frame, and the frame then samples the input set before it.
#include <string>

#include "engine/core/Entity.h"
#include "engine/input/InputSystem.h"
#include "support/Harness.h"

namespace engine {
class Animator;
}

namespace game {
class Player;
class PlayerMovement;
class WorldManager;
}  // namespace game

namespace test {

class PlayerWorld {
 public:
  /// Ground top at y = 0 from x = -100 to 100; the player standing on it,
  /// settled. With a level manager (and a progress holder), deaths go through
  /// it and it places the player at its spawn position.
  explicit PlayerWorld(bool withLevelManager = false);

  Harness& harness() { return h_; }
  engine::Scene& scene() { return h_.scene(); }
  game::PlayerMovement& movement() { return *movement_; }
  game::Player& player() { return *player_; }
  engine::Animator& animator();

  void Step() { h_.Step(1); }
  void Steps(int n) { h_.Step(n); }
  /// Same as Step(); used where the frame matters for sampling the input.
  void Frame() { h_.Step(1); }

  void Hold(const std::string& name, engine::InputSource s = engine::InputSource::Keyboard) { h_.Hold(name, s); }
  void Release(const std::string& name, engine::InputSource s = engine::InputSource::Keyboard) {
    h_.Release(name, s);
  }
  void Axis(const std::string& name, float v, engine::InputSource s = engine::InputSource::Keyboard) {
    h_.Axis(name, v, s);
  }

  std::string DashButtonSprite() const;
  bool DashPanelActive() const;
  std::string DashText() const;

  /// The level manager has taken a death.
  bool PlayerDied() const;

  /// How often the player's source played a clip (by file stem).
  int PlayedCount(const std::string& clip);
  bool Played(const std::string& clip) { return PlayedCount(clip) > 0; }

  void SetLayer(engine::Entity& e, const std::string& layerName);

 private:
  Harness h_;
  game::PlayerMovement* movement_ = nullptr;
  game::Player* player_ = nullptr;
  engine::Entity* dashPanel_ = nullptr;
  engine::Entity* dashButton_ = nullptr;
  game::WorldManager* world_ = nullptr;
};

}  // namespace test
