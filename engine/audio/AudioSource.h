#pragma once
// AudioSource: plays a clip (and overlapping one-shots) from an entity.
// Audio runs in real time: it ignores the time scale, so a sound started
// while the game is paused plays to its end, and a non-looping clip stops by
// itself after its length of real time (Time::unscaledTime).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipRef clip;
  bool loop = false;
  /// 0..1; may be changed at any time (the change is heard from the next frame).
  float volume = 1.0f;
  /// Play the clip when the entity is first active in a scene with an AudioSystem.
  bool playOnAwake = false;
  /// Silences the source without stopping it.
  bool mute = false;

  template <class V> void Fields(V& v) {
    v("clip", clip);
    v("loop", loop);
    v("volume", volume);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
  }

  /// Starts `clip` from the beginning (unpausing the source). A missing clip plays nothing.
  void Play();
  /// Pauses the clip and the one-shots; does nothing when nothing plays.
  void Pause();
  void UnPause();
  /// Stops the clip and the one-shots.
  void Stop();
  /// Plays a clip once at volume × volumeScale, overlapping whatever plays.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);

  /// True while the main clip is heard: false once it ended, when stopped and
  /// while paused (one-shots do not count; see oneShotCount()).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  /// Position in the main clip, seconds (wraps for a looping clip; 0 when stopped).
  float time() const;
  /// One-shots still sounding.
  int oneShotCount() const;

  /// Unique id of this source for the run (the backend's name for it).
  int id() const { return id_; }

  /// Called by the AudioSystem every frame: ends finished voices, sends volume
  /// changes, and starts playOnAwake once.
  void Tick();

  void OnDetach() override;

 private:
  // A clip that is sounding; its length is kept because clip caches may be
  // cleared while it plays.
  struct Voice {
    double start = 0;  // source clock at start
    float length = 0;  // seconds
  };
  friend class AudioSystem;
  /// True when Tick has nothing to do: silent, and awoken already or unable to wake now.
  bool Idle() const;
  double Clock() const;
  float EffectiveVolume() const;
  const std::string& OwnerName() const;

  int id_;
  bool hasMain_ = false;
  Voice main_;
  bool mainLoop_ = false;
  std::vector<Voice> oneShots_;
  bool paused_ = false;
  double pausedAt_ = 0;      // real time when paused
  double pausedTotal_ = 0;   // real seconds spent paused
  float sentVolume_ = -1;
  bool awoken_ = false;
  size_t slot_ = 0;  // its place in the AudioSystem's list
  bool touched_ = false;  // the backend has heard of this source
};

}  // namespace engine
