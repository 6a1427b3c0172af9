/*
 * Plays the flame's clip once at start, if a source is set.
 */
#include "game/enemies/Fire.h"

#include "engine/audio/AudioSource.h"

namespace game {

void Fire::Start() {
  if (audioSource) audioSource->PlayOneShot(fireClip);
}

}  // namespace game
