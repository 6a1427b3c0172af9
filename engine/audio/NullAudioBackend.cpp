/*
 * Turns every playback request into an AudioEvent on one in-memory list, without tracking what is
 * currently playing. The playback methods all go through Record, which stamps the time and bounds
 * the list. PlayedClips and Count scan that list later, so they see just the events still held,
 * not everything since start-up.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/core/Time.h"

namespace engine {

const char* AudioEventKindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play: return "play";
    case AudioEvent::Kind::OneShot: return "oneShot";
    case AudioEvent::Kind::Pause: return "pause";
    case AudioEvent::Kind::Resume: return "resume";
    case AudioEvent::Kind::Stop: return "stop";
    case AudioEvent::Kind::End: return "end";
    case AudioEvent::Kind::Volume: return "volume";
    case AudioEvent::Kind::Release: return "release";
  }
  return "?";
}

// Arguments a caller leaves out keep their defaults, so a Pause event has an empty owner and clip
// and volume 0. With 65536 events stored, the oldest 32768 go in one erase and the new one makes
// 32769, so the remaining events are not shifted on each call.
void NullAudioBackend::Record(AudioEvent::Kind kind, int source, std::string owner, std::string clip, float volume,
                              bool loop) {
  AudioEvent e;
  e.kind = kind;
  e.source = source;
  e.owner = std::move(owner);
  e.clip = std::move(clip);
  e.volume = volume;
  e.loop = loop;
  e.realTime = Time::unscaledTime;
  // A long headless run keeps the recent past only.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back(std::move(e));
}

void NullAudioBackend::Play(int source, const std::string& owner, const AudioClip& clip, float volume, bool loop) {
  Record(AudioEvent::Kind::Play, source, owner, clip.name, volume, loop);
}
void NullAudioBackend::PlayOneShot(int source, const std::string& owner, const AudioClip& clip, float volume) {
  Record(AudioEvent::Kind::OneShot, source, owner, clip.name, volume);
}
void NullAudioBackend::Pause(int source) { Record(AudioEvent::Kind::Pause, source); }
void NullAudioBackend::Resume(int source) { Record(AudioEvent::Kind::Resume, source); }
void NullAudioBackend::Stop(int source) { Record(AudioEvent::Kind::Stop, source); }
// Recorded as End, so Count(Stop) does not include it.
void NullAudioBackend::StopMain(int source) { Record(AudioEvent::Kind::End, source); }
void NullAudioBackend::SetVolume(int source, float volume) { Record(AudioEvent::Kind::Volume, source, {}, {}, volume); }
void NullAudioBackend::ReleaseSource(int source) { Record(AudioEvent::Kind::Release, source); }

// An empty owner matches every event. A clip started twice is listed twice.
std::vector<std::string> NullAudioBackend::PlayedClips(std::string_view owner) const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if ((e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::OneShot) &&
        (owner.empty() || e.owner == owner))
      out.push_back(e.clip);
  return out;
}

int NullAudioBackend::Count(AudioEvent::Kind kind) const {
  int n = 0;
  for (auto& e : events_) n += e.kind == kind;
  return n;
}

}  // namespace engine
