/*
 * Plays sounds through SDL_mixer, whose channels are split in two ranges. A source gets a reserved
 * channel at its first main clip and keeps it until ReleaseSource, while one-shots share the pool
 * above and are tied to their source by an owner table. Decoded sounds are cached by path until
 * the backend is destroyed. Open is what sets up the device and both ranges.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Reserved channels are handed to sources that play a main clip; the pool
// above them serves one-shots.
constexpr int kInitialReserved = 32;
constexpr int kOneShotPool = 24;
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = fmt::format("audio: cannot start SDL audio: {}", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  // The second, lower rate is tried only if the first is refused.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0 && Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = fmt::format("audio: cannot open the audio device: {}", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
  b->reserved_ = kInitialReserved;
  b->total_ = Mix_AllocateChannels(kInitialReserved + kOneShotPool);
  Mix_ReserveChannels(b->reserved_);
  // Pushed in descending order, so that taking from the back hands out channel 0 first.
  for (int c = b->reserved_ - 1; c >= 0; --c) b->freeReserved_.push_back(c);
  b->oneShotOwner_.assign(static_cast<size_t>(b->total_), 0);
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Playback must end before the chunks it reads are freed, and the chunks are freed before the
  // mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::ToMixerVolume(float volume) {
  // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudioBackend::Chunk(const AudioClip& clip) {
  auto it = chunks_.find(clip.path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
  if (!chunk) Log::Errorf("{}: cannot load the sound: {}", clip.path, Mix_GetError());
  // A failed load is stored as null too, so it is logged once and not tried again.
  chunks_.emplace(clip.path, chunk);
  return chunk;
}

int MixerAudioBackend::MainChannel(int source) {
  auto it = mainChannel_.find(source);
  if (it != mainChannel_.end()) return it->second;
  if (freeReserved_.empty()) {
    // More sources than reserved channels: grow both ranges.
    const int grow = 16;
    // From 32 reserved of 56, growing gives 48 of 72: the pool keeps its 24 channels but moves up.
    // Channels 32 to 47 change sides, so one-shots still sounding there are cut off and lose their
    // owner.
    total_ = Mix_AllocateChannels(total_ + grow);
    oneShotOwner_.resize(static_cast<size_t>(total_), 0);
    for (int c = reserved_ + grow - 1; c >= reserved_; --c) {
      Mix_HaltChannel(c);
      oneShotOwner_[static_cast<size_t>(c)] = 0;
      freeReserved_.push_back(c);
    }
    reserved_ += grow;
    Mix_ReserveChannels(reserved_);
  }
  int channel = freeReserved_.back();
  freeReserved_.pop_back();
  mainChannel_[source] = channel;
  return channel;
}

std::vector<int> MixerAudioBackend::OneShotChannels(int source) const {
  std::vector<int> out;
  // Owner 0 marks a channel without a source, which works because source ids start at 1. An entry
  // outlives its shot until the channel is used again, so finished channels may be listed.
  for (size_t c = 0; c < oneShotOwner_.size(); ++c)
    if (oneShotOwner_[c] == source) out.push_back(static_cast<int>(c));
  return out;
}

void MixerAudioBackend::Play(int source, const std::string&, const AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  const int channel = MainChannel(source);
  Mix_HaltChannel(channel);
  // Set before playback starts, since the channel still has the volume of whatever it played last.
  Mix_Volume(channel, ToMixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
    Log::Warningf("{}: cannot play the sound: {}", clip.path, Mix_GetError());
}

void MixerAudioBackend::PlayOneShot(int source, const std::string&, const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  // Channel -1 asks for the first free unreserved channel, so a one-shot cannot take the place of
  // a main clip.
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) return;  // every pool channel busy: this shot is dropped
  Mix_Volume(channel, ToMixerVolume(volume));
  if (static_cast<size_t>(channel) < oneShotOwner_.size()) oneShotOwner_[static_cast<size_t>(channel)] = source;
}

void MixerAudioBackend::Pause(int source) {
  if (auto it = mainChannel_.find(source); it != mainChannel_.end()) Mix_Pause(it->second);
  for (int c : OneShotChannels(source)) Mix_Pause(c);
}

void MixerAudioBackend::Resume(int source) {
  if (auto it = mainChannel_.find(source); it != mainChannel_.end()) Mix_Resume(it->second);
  for (int c : OneShotChannels(source)) Mix_Resume(c);
}

void MixerAudioBackend::StopMain(int source) {
  // The channel stays assigned to the source, ready for its next Play.
  if (auto it = mainChannel_.find(source); it != mainChannel_.end()) Mix_HaltChannel(it->second);
}

void MixerAudioBackend::Stop(int source) {
  StopMain(source);
  for (int c : OneShotChannels(source)) {
    Mix_HaltChannel(c);
    oneShotOwner_[static_cast<size_t>(c)] = 0;
  }
}

void MixerAudioBackend::SetVolume(int source, float volume) {
  if (auto it = mainChannel_.find(source); it != mainChannel_.end()) Mix_Volume(it->second, ToMixerVolume(volume));
}

void MixerAudioBackend::ReleaseSource(int source) {
  // Must come before the mapping is erased, because Stop finds the main channel through it. After
  // that the channel can go to another source.
  Stop(source);
  if (auto it = mainChannel_.find(source); it != mainChannel_.end()) {
    freeReserved_.push_back(it->second);
    mainChannel_.erase(it);
  }
}

}  // namespace engine
