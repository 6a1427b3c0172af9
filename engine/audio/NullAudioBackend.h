#pragma once
// NullAudioBackend: makes no sound; records what it was asked to do so tests
// (and headless runs) can check which clip played on which source.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioEvent {
  enum class Kind { Play, OneShot, Pause, Resume, Stop, End, Volume, Release };
  Kind kind = Kind::Play;
  int source = 0;
  std::string owner;   // entity name of the source ("" for events that do not name it)
  std::string clip;    // clip key, for Play and OneShot
  float volume = 0;    // effective volume for Play, OneShot, Volume
  bool loop = false;   // for Play
  double realTime = 0; // Time::unscaledTime when it happened
};

const char* AudioEventKindName(AudioEvent::Kind kind);

class NullAudioBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  void Play(int source, const std::string& owner, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(int source, const std::string& owner, const AudioClip& clip, float volume) override;
  void Pause(int source) override;
  void Resume(int source) override;
  void Stop(int source) override;
  void StopMain(int source) override;
  void SetVolume(int source, float volume) override;
  void ReleaseSource(int source) override;

  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  /// Clip keys started (Play and OneShot) in order, optionally only of one owner.
  std::vector<std::string> PlayedClips(std::string_view owner = {}) const;
  /// How many events of a kind were recorded.
  int Count(AudioEvent::Kind kind) const;

 private:
  void Record(AudioEvent::Kind kind, int source, std::string owner = {}, std::string clip = {}, float volume = 0,
              bool loop = false);
  static constexpr size_t kMaxEvents = 1 << 16;
  std::vector<AudioEvent> events_;
};

}  // namespace engine
