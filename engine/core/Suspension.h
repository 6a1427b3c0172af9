#pragma once
// Suspension: something that covers the whole screen (an advert card) stops
// the game under it. While any holder holds it, each frame runs with a scaled
// frame time of 0, no physics step and no game input (every button reads up,
// every axis 0); sequences waiting in real time, real-time animators and the
// card's own timing go on. Time::timeScale is never written, so a level loaded
// under the card, or a pause started under it, keeps the scale the game set.
//
// The runtime samples the state at the start of each frame: a card opened in
// the middle of a frame suspends the next one.
namespace engine {

class Suspension {
 public:
  /// `holder` identifies who holds (a card); holding twice counts once.
  static void Hold(const void* holder);
  /// Lets go; letting go of what is not held does nothing.
  static void Release(const void* holder);
  static bool Active();
  /// Forgets every holder (tests, a new run).
  static void Reset();
};

}  // namespace engine
