/*
 * Works out how long a WAV or Ogg sound lasts from its headers, without decoding samples, and
 * caches the result by path. AudioClip::Load picks the file, the path form of ReadInfo opens it,
 * and the stream form looks at the first four bytes to choose ReadWav or ReadOgg. Failures come
 * back as text in `error` and are cached just as clips are. AudioClipRef goes through Load at each
 * use, so it still works after ClearCache has destroyed the clips.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct RwCloser {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Rw = std::unique_ptr<SDL_RWops, RwCloser>;

// The top byte is widened to unsigned before the shift; as an int, a value of 128 or more would
// run into the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t Le64(const unsigned char* p) { return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32); }

bool ReadExact(SDL_RWops* rw, void* dst, size_t n) { return SDL_RWread(rw, dst, 1, n) == n; }

// RIFF/WAVE: the "fmt " chunk gives the rate and block size, "data" the byte
// count; compressed formats carry their sample count in "fact".
bool ReadWav(SDL_RWops* rw, const std::string& path, float& length, int& rate, int& channels, std::string& error) {
  unsigned char head[12];
  if (!ReadExact(rw, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = path + ": not a RIFF/WAVE file";
    return false;
  }
  bool haveFmt = false;
  uint16_t format = 0, blockAlign = 0;
  uint32_t byteRate = 0;
  uint32_t factSamples = 0;
  bool haveFact = false;
  for (;;) {
    unsigned char ch[8];
    if (!ReadExact(rw, ch, 8)) break;
    const uint32_t size = Le32(ch + 4);
    // Taken before the body is read, so the seek below lands right however much a branch consumed.
    // Chunks are padded to an even length: a 5-byte body starting at 20 puts the next header at
    // 26.
    const Sint64 next = SDL_RWtell(rw) + size + (size & 1);
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char f[16];
      if (size < 16 || !ReadExact(rw, f, 16)) {
        error = path + ": the WAV format chunk is damaged";
        return false;
      }
      format = Le16(f);
      channels = Le16(f + 2);
      rate = static_cast<int>(Le32(f + 4));
      byteRate = Le32(f + 8);
      blockAlign = Le16(f + 12);
      haveFmt = true;
    } else if (std::memcmp(ch, "fact", 4) == 0 && size >= 4) {
      unsigned char f[4];
      if (ReadExact(rw, f, 4)) {
        factSamples = Le32(f);
        haveFact = true;
      }
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFmt || rate <= 0) {
        error = path + ": the WAV data comes before its format chunk";
        return false;
      }
      // A truncated file holds less than its header claims: count what is there.
      const Sint64 here = SDL_RWtell(rw);
      const Sint64 total = SDL_RWsize(rw);
      uint32_t bytes = size;
      // With the data starting at 44 in a 544-byte file, a claimed size of 1000 is cut to 500.
      if (total >= 0 && here >= 0 && here + Sint64(bytes) > total) bytes = static_cast<uint32_t>(total - here);
      // For these formats a block is one sample for every channel, so bytes / blockAlign counts
      // sample frames: 88200 bytes in 4-byte blocks at 44100 Hz are 22050 frames, or 0.5 s.
      const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
      if (!pcm && haveFact) {
        length = static_cast<float>(double(factSamples) / rate);
      } else if (blockAlign > 0) {
        length = static_cast<float>(double(bytes / blockAlign) / rate);
      } else if (byteRate > 0) {
        length = static_cast<float>(double(bytes) / byteRate);
      } else {
        error = path + ": the WAV format chunk gives no block size";
        return false;
      }
      return true;
    }
    if (SDL_RWseek(rw, next, RW_SEEK_SET) < 0) break;
  }
  error = path + (haveFmt ? ": the WAV file has no data chunk" : ": the WAV file has no format chunk");
  return false;
}

// Ogg: the first page holds the codec header (rate), the last page's granule
// position is the number of samples (at 48 kHz for Opus, minus its pre-skip).
bool ReadOgg(SDL_RWops* rw, const std::string& path, float& length, int& rate, int& channels,
             std::string& error) {
  // Room for the 27-byte page header, the longest segment table (255 entries) and the start of the
  // codec header behind it.
  unsigned char first[28 + 255 + 64];
  const size_t got = SDL_RWread(rw, first, 1, sizeof first);
  if (got < 28 + 19 || std::memcmp(first, "OggS", 4) != 0) {
    error = path + ": not an Ogg file";
    return false;
  }
  const int segments = first[26];
  // The segment table has one byte per segment, so the codec header starts at 28 for a one-segment
  // page. The 19 bytes required from there cover every field read below.
  const size_t body = 27 + static_cast<size_t>(segments);
  if (body + 19 > got) {
    error = path + ": the Ogg header page is damaged";
    return false;
  }
  const unsigned char* p = first + body;
  uint64_t preSkip = 0;
  double sampleRate = 0;
  if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
    channels = p[11];
    rate = static_cast<int>(Le32(p + 12));
    sampleRate = rate;
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    channels = p[9];
    preSkip = Le16(p + 10);
    // Only reported to the caller; the length does not depend on it.
    rate = static_cast<int>(Le32(p + 12));
    sampleRate = 48000.0;  // Opus granule positions always count 48 kHz samples
  } else {
    error = path + ": the Ogg stream is neither Vorbis nor Opus";
    return false;
  }
  if (sampleRate <= 0) {
    error = path + ": the Ogg header gives no sample rate";
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  // An Ogg page is at most 65307 bytes, so the last 64 KiB hold the start of the final page.
  const Sint64 tail = size > 65536 ? 65536 : size;
  std::vector<unsigned char> buf(static_cast<size_t>(tail));
  if (SDL_RWseek(rw, size - tail, RW_SEEK_SET) < 0 || !ReadExact(rw, buf.data(), buf.size())) {
    error = path + ": cannot read the end of the Ogg file";
    return false;
  }
  // Scans backwards so that the first match is the last page, starting where a whole 27-byte page
  // header still fits.
  for (Sint64 i = tail - 27; i >= 0; --i) {
    if (std::memcmp(&buf[size_t(i)], "OggS", 4) != 0) continue;
    const uint64_t granule = Le64(&buf[size_t(i) + 6]);
    if (granule == ~uint64_t(0)) continue;  // page with no finished packet
    // A granule of 48312 with a pre-skip of 312 gives 48000 samples, 1 s of Opus. A granule below
    // the pre-skip counts as 0 instead of wrapping round.
    const uint64_t samples = granule > preSkip ? granule - preSkip : 0;
    length = static_cast<float>(double(samples) / sampleRate);
    return true;
  }
  error = path + ": no Ogg page with a position found at the end of the file";
  return false;
}

// Holds either a clip or the reason there is none, so a repeated request for a bad sound gets its
// message without touching the disk.
struct CacheEntry {
  std::unique_ptr<AudioClip> clip;
  std::string error;
};

std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

}  // namespace

bool AudioClip::ReadInfo(const std::string& path, AudioClip& out, std::string& error) {
  Rw rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) {
    error = path + ": cannot open the sound file";
    return false;
  }
  return ReadInfo(rw.get(), path, out, error);
}

bool AudioClip::ReadInfo(SDL_RWops* rw, const std::string& path, AudioClip& out, std::string& error) {
  unsigned char magic[4] = {0, 0, 0, 0};
  // A file shorter than four bytes leaves zeros here and matches neither format. The rewind
  // matters because both readers parse from the very start.
  SDL_RWread(rw, magic, 1, 4);
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // Results go into locals first, so a failed read leaves `out` untouched.
  float length = 0;
  int rate = 0, channels = 0;
  bool ok;
  if (std::memcmp(magic, "RIFF", 4) == 0) {
    ok = ReadWav(rw, path, length, rate, channels, error);
  } else if (std::memcmp(magic, "OggS", 4) == 0) {
    ok = ReadOgg(rw, path, length, rate, channels, error);
  } else {
    error = path + ": not a WAV or Ogg sound file";
    ok = false;
  }
  if (!ok) return false;
  out.length_ = length;
  out.frequency_ = rate;
  out.channels_ = channels;
  out.path = path;
  return true;
}

AudioClip* AudioClip::Load(const std::string& key, std::string* error) {
  // The .wav path is the cache key even when the .ogg is what gets loaded, so a hit needs no
  // probing.
  const std::string wav = Assets::Path("sounds/" + key + ".wav");
  auto& cache = Cache();
  auto found = cache.find(wav);
  if (found == cache.end()) {
    CacheEntry entry;
    std::string path = wav;
    // A .wav that opens wins even if it turns out to be damaged; the .ogg is tried only when the
    // .wav cannot be opened.
    if (SDL_RWops* probe = SDL_RWFromFile(wav.c_str(), "rb")) {
      SDL_RWclose(probe);
    } else {
      const std::string ogg = Assets::Path("sounds/" + key + ".ogg");
      if (SDL_RWops* probe2 = SDL_RWFromFile(ogg.c_str(), "rb")) {
        SDL_RWclose(probe2);
        path = ogg;
      } else {
        path.clear();
        entry.error = fmt::format("sound '{}' not found: neither {} nor {} exists", key, wav, ogg);
      }
    }
    if (!path.empty()) {
      auto clip = std::make_unique<AudioClip>();
      if (ReadInfo(path, *clip, entry.error)) {
        clip->name = key;
        entry.clip = std::move(clip);
      }
    }
    if (!entry.clip) Log::Error(entry.error);
    found = cache.emplace(wav, std::move(entry)).first;
  }
  // `error` is written only on failure; after a success it keeps what the caller had in it.
  if (error && !found->second.clip) *error = found->second.error;
  return found->second.clip.get();
}

// Pointers handed out by Load dangle after this. Failures are forgotten too, so a bad file is
// tried and logged again.
void AudioClip::ClearCache() { Cache().clear(); }

bool AudioClipRef::Resolve(std::string& error) {
  // An empty key means no sound was chosen, which counts as resolved although get() gives nullptr.
  if (key.empty()) return true;
  return AudioClip::Load(key, &error) != nullptr;
}

AudioClip* AudioClipRef::get() const { return key.empty() ? nullptr : AudioClip::Load(key); }

float AudioClipRef::length() const {
  const AudioClip* c = get();
  return c ? c->length() : 0.0f;
}

}  // namespace engine
