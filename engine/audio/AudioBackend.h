#pragma once
// AudioBackend: what actually makes the sound. AudioSource keeps the state
// (playing, paused, position; all in real time) and tells the backend what to
// do; the backend never reports back, so every backend shows the same states
// and lengths. Sources are named by a number unique for the run; `owner` is
// the source's entity name (for logs and recordings).
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;

  /// Starts the source's main clip from the beginning (replacing what it played).
  virtual void Play(int source, const std::string& owner, const AudioClip& clip, float volume, bool loop) = 0;
  /// Plays a clip once on top of whatever the source plays.
  virtual void PlayOneShot(int source, const std::string& owner, const AudioClip& clip, float volume) = 0;
  /// Pauses / resumes the main clip and the one-shots of the source.
  virtual void Pause(int source) = 0;
  virtual void Resume(int source) = 0;
  /// Stops the main clip and the one-shots of the source.
  virtual void Stop(int source) = 0;
  /// Stops only the main clip (it reached its end).
  virtual void StopMain(int source) = 0;
  /// Volume 0..1 of the main clip (one-shots keep the volume they started with).
  virtual void SetVolume(int source, float volume) = 0;
  /// The source is gone: stop everything it plays and free what it held.
  virtual void ReleaseSource(int source) = 0;
};

/// The backend in use (a NullAudioBackend until one is set).
class Audio {
 public:
  static AudioBackend& Backend();
  /// Replaces the backend; nullptr restores a fresh NullAudioBackend.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine
