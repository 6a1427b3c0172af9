#pragma once
// Scene-wide presentation settings that level data provides.
namespace engine {

class RenderSettings {
 public:
  /// Width / height of the picture the level is laid out for. The view is
  /// letter-boxed to it and every camera's aspect() reports it. The map loader
  /// sets it from the map's `targetAspect` property (16:9 when absent).
  static inline float targetAspect = 16.0f / 9.0f;
  /// Art pixels per world unit (one tile = one unit = 16 px).
  static constexpr float PIXELS_PER_UNIT = 16.0f;
  /// Output size assumed when there is no renderer (headless runs, tests).
  static constexpr int DEFAULT_WIDTH = 1280;
  static constexpr int DEFAULT_HEIGHT = 720;
  /// Output size of a run without a window (its screenshot and its user
  /// interface's layout): --size, else the default above.
  static inline int headlessWidth = DEFAULT_WIDTH;
  static inline int headlessHeight = DEFAULT_HEIGHT;
};

}  // namespace engine
