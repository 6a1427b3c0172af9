#pragma once
// Game clock. Set by the main loop; read by everyone.
namespace engine {

class Time {
 public:
  /// Global time scale (1 = normal, 0 = paused). Scales deltaTime and game time.
  static inline float timeScale = 1.0f;
  /// Scaled length of this frame in seconds; inside FixedUpdate it is fixedDeltaTime.
  static inline float deltaTime = 0.0f;
  /// Real length of this frame in seconds.
  static inline float unscaledDeltaTime = 0.0f;
  /// Length of one physics step in seconds.
  static inline float fixedDeltaTime = 0.02f;
  /// Game time since start (scaled), seconds.
  static inline double time = 0.0;
  /// Real time since start, seconds.
  static inline double unscaledTime = 0.0;
  /// Game time of the current physics step.
  static inline double fixedTime = 0.0;
  /// Frames since start.
  static inline long long frameCount = 0;
  /// Physics steps since start.
  static inline long long stepCount = 0;
  /// True while FixedUpdate hooks and physics reports run.
  static inline bool inFixedStep = false;
  /// Longest frame the loop accepts (avoids a spiral of physics steps after a stall).
  static inline float maximumDeltaTime = 0.25f;

  static void Reset() {
    timeScale = 1.0f; deltaTime = 0; unscaledDeltaTime = 0; fixedDeltaTime = 0.02f;
    time = 0; unscaledTime = 0; fixedTime = 0; frameCount = 0; stepCount = 0; inFixedStep = false;
  }
};

}  // namespace engine
