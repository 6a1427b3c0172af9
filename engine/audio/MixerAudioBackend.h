#pragma once
// MixerAudioBackend: plays through SDL2_mixer. Each source that plays a main
// clip gets a reserved channel of its own; one-shots take any free channel of
// the shared pool. Clips are loaded as chunks on first use and kept.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend final : public AudioBackend {
 public:
  /// Opens the audio device (44100 Hz stereo, falling back to 22050 Hz).
  /// nullptr with the reason in `error` when there is no device.
  static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
  ~MixerAudioBackend() override;

  const char* Name() const override { return "mixer"; }
  void Play(int source, const std::string& owner, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(int source, const std::string& owner, const AudioClip& clip, float volume) override;
  void Pause(int source) override;
  void Resume(int source) override;
  void Stop(int source) override;
  void StopMain(int source) override;
  void SetVolume(int source, float volume) override;
  void ReleaseSource(int source) override;

  /// 0..1 → SDL_mixer's 0..128.
  static int ToMixerVolume(float volume);

 private:
  MixerAudioBackend() = default;
  Mix_Chunk* Chunk(const AudioClip& clip);
  int MainChannel(int source);
  std::vector<int> OneShotChannels(int source) const;

  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by path; nullptr: failed once
  std::unordered_map<int, int> mainChannel_;            // source → reserved channel
  std::vector<int> freeReserved_;
  std::vector<int> oneShotOwner_;                       // channel → source (0: none)
  int reserved_ = 0;
  int total_ = 0;
};

}  // namespace engine
