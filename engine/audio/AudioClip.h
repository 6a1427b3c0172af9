#pragma once
// AudioClip: one sound file (data/sounds/<key>.wav or .ogg) with its length in
// seconds, read from the file itself so it is known without an audio device.
// AudioClipRef names a clip in data and finds it in the clip cache.
#include <string>

struct SDL_RWops;

#include "engine/core/Fields.h"

namespace engine {

class AudioClip {
 public:
  /// The key (file stem in data/sounds/).
  std::string name;
  /// Full path of the file.
  std::string path;
  /// Seconds of sound at normal playback rate.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  /// Reads the length of a WAV or Ogg (Vorbis / Opus) file. False with
  /// "PATH: what" when the file is missing or not a sound this reader knows.
  static bool ReadInfo(const std::string& path, AudioClip& out, std::string& error);
  /// The same from an open stream (left open); `path` names it in messages.
  static bool ReadInfo(SDL_RWops* rw, const std::string& path, AudioClip& out, std::string& error);

  /// The clip for a key, looked up as data/sounds/<key>.wav then .ogg and
  /// cached per path. A missing or unreadable file is logged once and gives
  /// nullptr (with the message in `error`) on every call.
  static AudioClip* Load(const std::string& key, std::string* error = nullptr);
  static void ClearCache();

 private:
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
};

class AudioClipRef final : public AssetHandle {
 public:
  AudioClipRef() = default;
  AudioClipRef(std::string k) { key = std::move(k); }  // NOLINT: a key reads as a clip
  AudioClipRef(const char* k) { key = k ? k : ""; }    // NOLINT
  const char* Kind() const override { return "audio"; }
  /// False with the path that was looked for when the file is missing or unreadable.
  bool Resolve(std::string& error) override;
  /// The clip, or nullptr when the key is empty or names no readable file.
  AudioClip* get() const;
  /// Length in seconds; 0 when missing.
  float length() const;
};

}  // namespace engine
