// Audio: clip lengths read from files, and source states on the null backend,
// all in real time regardless of the time scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds small sound files byte by byte, plays them through audio sources and checks clip lengths,
// source states and the events the backend recorded. Put16 and Put32 write little-endian numbers
// for the Wav and Ogg builders, whose results the fixture stores in a temporary data folder. Most
// tests make a source with Source, call its controls, step time with Seconds and then read the
// event list of the null backend. The last test puts the real mixer in that backend's place.
// Backend, clip cache, data folder and time are global, so the fixture sets them up and puts them
// back around each of its tests.
void Put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xff)); s.push_back(char(v >> 8)); }
// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& s, uint32_t v) { Put16(s, uint16_t(v & 0xffff)); Put16(s, uint16_t(v >> 16)); }

/// A 16-bit PCM WAV of `samples` silent frames; `claimedBytes` overrides the data size in the header.
std::string Wav(uint32_t rate, uint16_t channels, uint32_t samples, int64_t claimedBytes = -1) {
  // Two bytes per sample and channel: 33075 stereo frames take 132300 bytes, which at 44100 * 4
  // bytes a second last 0.75 s.
  const uint32_t bytes = samples * channels * 2;
  std::string s = "RIFF";
  Put32(s, 36 + bytes);
  s += "WAVE";
  s += "LIST";  // an extra chunk before "fmt " must be skipped
  Put32(s, 4);
  s += "INFO";
  s += "fmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, channels);
  Put32(s, rate);
  Put32(s, rate * channels * 2);
  Put16(s, uint16_t(channels * 2));
  Put16(s, 16);
  s += "data";
  // Only the number in the header can be overridden; the bytes appended below always match the
  // real sample count, which lets a test claim more than the file holds.
  Put32(s, claimedBytes >= 0 ? uint32_t(claimedBytes) : bytes);
  s.append(bytes, '\0');
  return s;
}

/// An Ogg Vorbis file reduced to what the length reader looks at: the
/// identification header page and a last page with the sample position.
std::string Ogg(uint32_t rate, uint64_t lastGranule) {
  auto page = [](uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p.push_back(0);  // version
    p.push_back(0);  // flags
    // The 64-bit sample position is written as two halves, low one first.
    Put32(p, uint32_t(granule));
    Put32(p, uint32_t(granule >> 32));
    Put32(p, 1);  // serial
    Put32(p, 0);  // sequence
    Put32(p, 0);  // crc (not checked)
    p.push_back(1);
    // A single length byte describes the packet, which works for packets under 255 bytes; the two
    // built here have 29 and 10.
    p.push_back(char(packet.size()));
    return p + packet;
  };
  std::string ident;
  ident.push_back(1);
  ident += "vorbis";
  Put32(ident, 0);
  ident.push_back(1);
  Put32(ident, rate);
  ident.append(13, '\0');
  // The filler keeps the last page from following directly on the first. The length is the last
  // position over the rate: 132300 / 44100 = 3 s.
  return page(0, ident) + std::string(100, 'x') + page(lastGranule, std::string(10, 'y'));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    // One of the tests sets the time scale to 0, and the scale is shared by the whole process.
    Time::Reset();
    dir = fs::temp_directory_path() / ("underfoot_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "sounds");
    Write("jump.wav", Wav(22050, 1, 11025));      // 0.5 s
    Write("music.wav", Wav(22050, 1, 44100));     // 2 s
    Write("coin.wav", Wav(44100, 2, 33075));      // 0.75 s
    Assets::SetDataDir(dir.string());
    // Clips are cached, so a result from an earlier test's folder could otherwise answer for a key
    // here.
    AudioClip::ClearCache();
    auto backend = std::make_unique<NullAudioBackend>();
    // A borrowed pointer for reading events, taken before ownership moves to Audio; it holds only
    // while this backend is installed.
    null = backend.get();
    Audio::SetBackend(std::move(backend));
    runtime = std::make_unique<Runtime>();
    AddAudioSystem(runtime->scene());
  }
  void TearDown() override {
    // The runtime goes first so that its sources are destroyed while a backend is still there to
    // release them.
    runtime.reset();
    Audio::SetBackend(nullptr);
    AudioClip::ClearCache();
    Assets::SetDataDir(UNDERFOOT_DATA_DIR);
    fs::remove_all(dir);
    Time::Reset();
    Log::SetConsoleEnabled(true);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // clip is looked up.
    std::ofstream(dir / "sounds" / name, std::ios::binary) << bytes;
  }
  AudioSource& Source(const std::string& name, const std::string& clip) {
    auto& s = runtime->scene().CreateEntity(name).AddComponent<AudioSource>();
    s.clip.key = clip;
    return s;
  }
  /// Frames of 0.1 s of real time.
  void Seconds(float s) {
    // Adding a half rounds to the nearest frame count; plain truncation could lose a frame when
    // the division lands just under a whole number.
    for (int n = int(s / 0.1f + 0.5f); n > 0; --n) runtime->Frame(0.1f);
  }
  fs::path dir;
  NullAudioBackend* null = nullptr;
  std::unique_ptr<Runtime> runtime;
};

TEST_F(AudioTest, ClipLengthsComeFromTheFiles) {
  // The header claims 441000 bytes but 44100 follow, so the length has to be limited by what the
  // file really holds.
  Write("short.wav", Wav(22050, 1, 22050, 22050 * 2 * 10));  // header claims 10 s, holds 1 s
  Write("theme.ogg", Ogg(44100, 44100 * 3));
  struct Case {
    const char* key;
    float length;
  };
  for (const Case& c : {Case{"jump", 0.5f}, Case{"music", 2.0f}, Case{"coin", 0.75f}, Case{"short", 1.0f},
                        Case{"theme", 3.0f}}) {
    AudioClipRef ref(c.key);
    std::string error;
    EXPECT_TRUE(ref.Resolve(error)) << error;
    EXPECT_NEAR(ref.length(), c.length, 1e-4) << c.key;
    EXPECT_EQ(ref.get()->name, c.key);
  }
}

TEST_F(AudioTest, BadOrMissingClipsAreReportedWithTheirPath) {
  Write("noise.wav", "this is not audio at all");
  // The first 48 bytes are the RIFF header (12), the extra chunk (12) and the format chunk (24),
  // so the cut falls just before "data".
  Write("nodata.wav", Wav(22050, 1, 10).substr(0, 48));
  LogCapture log;
  struct Case {
    const char* key;
    const char* expected;
  };
  for (const Case& c : {Case{"absent", "absent.wav"}, Case{"noise", "not a WAV or Ogg"},
                        Case{"nodata", "no data chunk"}}) {
    AudioClipRef ref(c.key);
    std::string error;
    EXPECT_FALSE(ref.Resolve(error)) << c.key;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(ref.length(), 0.0f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 3);  // each once, though looked up twice

  // Playing a missing clip does nothing.
  AudioSource& s = Source("Silent", "absent");
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(null->events().empty());
}

TEST_F(AudioTest, PlayPauseUnPauseStopFollowRealTime) {
  AudioSource& s = Source("Player", "music");
  s.volume = 0.5f;
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  Time::timeScale = 0.0f;  // audio does not follow the pause of the game
  Seconds(0.5f);
  EXPECT_NEAR(s.time(), 0.5f, 1e-3);

  s.Pause();
  EXPECT_TRUE(s.isPaused());
  EXPECT_FALSE(s.isPlaying());
  Seconds(3.0f);  // longer than the clip: a paused clip does not run out
  EXPECT_NEAR(s.time(), 0.5f, 1e-3);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  Seconds(1.0f);
  EXPECT_NEAR(s.time(), 1.5f, 1e-3);
  // 1.5 s plus 0.6 s passes the 2 s of the clip, which gives the End event expected below rather
  // than a Stop.
  Seconds(0.6f);
  EXPECT_FALSE(s.isPlaying());  // ended by itself after its 2 s

  s.Play();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);

  using K = AudioEvent::Kind;
  std::vector<K> kinds;
  for (auto& e : null->events()) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Play, K::Pause, K::Resume, K::End, K::Play, K::Stop}));
  EXPECT_EQ(null->events()[0].owner, "Player");
  EXPECT_EQ(null->events()[0].clip, "music");
  EXPECT_FLOAT_EQ(null->events()[0].volume, 0.5f);
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndVolumeChangesReachTheBackend) {
  AudioSource& s = Source("Music", "jump");
  s.loop = true;
  s.Play();
  Seconds(1.2f);
  EXPECT_TRUE(s.isPlaying());
  // 1.2 s through a 0.5 s clip is two full rounds and 0.2 s of the third.
  EXPECT_NEAR(s.time(), 0.2f, 1e-3);
  s.volume = 0.0f;  // the music button
  Seconds(0.1f);
  s.mute = true;
  // What counts is the volume after muting: it stays 0 here, equal to the value last sent, so the
  // new 0.35 waits until the mute is lifted.
  s.volume = 0.35f;
  Seconds(0.1f);  // muted: still 0, nothing new to send
  ASSERT_EQ(null->Count(AudioEvent::Kind::Volume), 1);
  EXPECT_TRUE(s.isPlaying());
  s.mute = false;
  Seconds(0.1f);
  EXPECT_EQ(null->Count(AudioEvent::Kind::Volume), 2);
  EXPECT_FLOAT_EQ(null->events().back().volume, 0.35f);
}

TEST_F(AudioTest, OneShotsOverlapWithoutTouchingTheMainClip) {
  AudioSource& s = Source("Player", "music");
  s.volume = 0.8f;
  s.PlayOneShot(AudioClipRef("jump"));
  Seconds(0.2f);
  s.PlayOneShot(AudioClipRef("coin"), 0.5f);
  EXPECT_EQ(s.oneShotCount(), 2);
  // One-shots do not make the source count as playing; that state belongs to its main clip.
  EXPECT_FALSE(s.isPlaying());
  Seconds(0.4f);  // jump (0.5 s) is over, coin (0.75 s from 0.2) is not
  EXPECT_EQ(s.oneShotCount(), 1);
  s.Pause();      // pauses the one-shot too
  Seconds(2.0f);
  EXPECT_EQ(s.oneShotCount(), 1);
  s.UnPause();
  // The coin had played 0.4 s before the pause, so 0.4 s more takes it past its 0.75 s.
  Seconds(0.4f);
  EXPECT_EQ(s.oneShotCount(), 0);

  EXPECT_EQ(null->PlayedClips("Player"), (std::vector<std::string>{"jump", "coin"}));
  ASSERT_EQ(null->Count(AudioEvent::Kind::OneShot), 2);
  EXPECT_FLOAT_EQ(null->events()[0].volume, 0.8f);
  // The scale given to the one-shot multiplies the source's volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(null->events()[1].volume, 0.4f);
}

TEST_F(AudioTest, PlayOnAwakeAndDestroyedSourcesAreReleased) {
  AudioSource& s = Source("Ambience", "music");
  s.playOnAwake = true;
  s.loop = true;
  AudioSource& later = Source("Later", "jump");
  later.playOnAwake = true;
  // Switched off before its first frame, so it must stay silent until it is activated below.
  later.entity().SetActive(false);
  Seconds(0.1f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(later.isPlaying());
  // Copied now because the source no longer exists once the next frame has ended.
  const int id = s.id();
  runtime->scene().Destroy(&s.entity());
  Seconds(0.1f);
  ASSERT_FALSE(null->events().empty());
  EXPECT_EQ(null->events().back().kind, AudioEvent::Kind::Release);
  EXPECT_EQ(null->events().back().source, id);
  later.entity().SetActive(true);
  Seconds(0.1f);
  EXPECT_TRUE(later.isPlaying());
}

TEST(MixerAudioBackend, VolumeMapsToMixerRange) {
  EXPECT_EQ(MixerAudioBackend::ToMixerVolume(0.0f), 0);
  // 0.35 * 128 = 44.8 is rounded up to 45, not cut to 44; values outside 0 to 1 are held at the
  // ends of the range.
  EXPECT_EQ(MixerAudioBackend::ToMixerVolume(0.35f), 45);
  EXPECT_EQ(MixerAudioBackend::ToMixerVolume(1.0f), 128);
  EXPECT_EQ(MixerAudioBackend::ToMixerVolume(7.0f), 128);
  EXPECT_EQ(MixerAudioBackend::ToMixerVolume(-1.0f), 0);
}

}  // namespace

namespace {

// The real mixer on SDL's dummy audio driver: sources map onto channels and
// every call is safe, including for more sources than reserved channels.
TEST_F(AudioTest, MixerBackendDrivesChannels) {
  std::string error;
  auto mixer = MixerAudioBackend::Open(error);
  if (!mixer) GTEST_SKIP() << "no audio device: " << error;
  // This replaces the null backend, so the fixture's null pointer must not be used in the rest of
  // this test.
  Audio::SetBackend(std::move(mixer));
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 40; ++i) sources.push_back(&Source("S" + std::to_string(i), "jump"));
  for (AudioSource* s : sources) s->Play();
  sources[0]->PlayOneShot(AudioClipRef("coin"));
  sources[0]->Pause();
  Seconds(0.2f);
  EXPECT_TRUE(sources[1]->isPlaying());
  sources[0]->UnPause();
  sources[0]->Stop();
  runtime->scene().Destroy(&sources[2]->entity());
  // Together with the 0.2 s above this makes 0.8 s, past the 0.5 s of the jump clip.
  Seconds(0.6f);
  EXPECT_FALSE(sources[1]->isPlaying());
  // The sources still exist here and are destroyed later in TearDown, so they also have to cope
  // with having no backend.
  Audio::SetBackend(nullptr);
}

}  // namespace
