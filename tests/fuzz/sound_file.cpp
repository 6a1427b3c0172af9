// Fuzz target: arbitrary bytes read as a sound file (WAV, Ogg Vorbis or Opus)
// by the game's own reader of its length, rate and channels.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return 0;
  engine::AudioClip clip;
  std::string error;
  if (engine::AudioClip::ReadInfo(rw, "fuzz/sounds/fuzz.wav", clip, error)) {
    (void)clip.length();
    (void)clip.frequency();
  }
  SDL_RWclose(rw);
  return 0;
}
