#pragma once
// Registers the audio components ("AudioSource") with the component registry.
namespace engine {

void RegisterAudioComponents();

}  // namespace engine
