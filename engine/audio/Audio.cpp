/*
 * Holds the one audio backend in a function-local static, built on first use; a swap destroys the
 * old backend, so no reference from Backend may outlive it.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  return backend;
}
}  // namespace

AudioBackend& Audio::Backend() { return *Current(); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  Current() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

}  // namespace engine
