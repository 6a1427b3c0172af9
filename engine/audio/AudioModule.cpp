/*
 * Registers AudioSource with the component registry unless it is already there, so repeated calls
 * do no more.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents() {
  auto& registry = ComponentRegistry::Instance();
  if (!registry.Find("AudioSource")) registry.Register<AudioSource>("AudioSource");
}

}  // namespace engine
