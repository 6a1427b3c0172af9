// Timed sequences: every kind of wait, nesting, stopping and dying with the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// The log entries carry the frame number, so a test checks when a sequence went on as well as that
// it did. Frame 1 is the first frame of the test's own Runtime.
struct Seq : Behaviour {
  std::vector<std::string> log;
  bool flag = false;
  Co Frames() {
    log.push_back("start");
    co_await NextFrame{};
    log.push_back("f" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    log.push_back("f" + std::to_string(Time::frameCount));
  }
  Co Game(float s) {
    co_await WaitForSeconds{s};
    log.push_back("game@" + std::to_string(Time::frameCount));
  }
  Co Real(float s) {
    co_await WaitForSecondsRealtime{s};
    log.push_back("real@" + std::to_string(Time::frameCount));
  }
  Co Until() {
    // The condition reads the component through this, so the sequence must not outlive it.
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("until");
    co_await WaitWhile{[this] { return flag; }};
    log.push_back("while");
  }
  Co Eof() {
    co_await EndOfFrame{};
    log.push_back("eof@" + std::to_string(Time::frameCount));
  }
  Co Inner() {
    log.push_back("inner-start");
    co_await NextFrame{};
    log.push_back("inner-end");
  }
  Co Outer() {
    // Inner runs at once up to its first wait, so "inner-start" is logged before StartCoroutine
    // returns.
    co_await Inner();
    log.push_back("outer-after");
  }
  Co Throws() {
    co_await NextFrame{};
    throw std::runtime_error("sequence broke");
  }
};

struct Fixture : ::testing::Test {
  Runtime rt;
  // Set up from rt, so it must stay declared after it.
  Seq& seq = rt.scene().CreateEntity("S").AddComponent<Seq>();
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) rt.Frame(dt);
  }
};

// Two waits take two frames; the third finds nothing left to resume.
TEST_F(Fixture, NextFrameResumesOncePerFrame) {
  seq.StartCoroutine(seq.Frames());
  EXPECT_EQ(seq.log, (std::vector<std::string>{"start"}));  // runs at once up to its first wait
  Frames(3);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"start", "f1", "f2"}));
}

// 0.5 s at 0.02 s a frame is 25 frames, hence real@25. The game wait has 0.3 s behind it after 15
// frames, gains nothing in frames 16 to 30 and needs 10 more for the last 0.2 s, hence game@40.
TEST_F(Fixture, GameTimeWaitStopsAtTimeScaleZeroRealTimeWaitDoesNot) {
  seq.StartCoroutine(seq.Game(0.5f));
  seq.StartCoroutine(seq.Real(0.5f));
  Frames(15, 0.02f);  // 0.3 s
  Time::timeScale = 0;
  Frames(15, 0.02f);  // real time reaches 0.6 s; game time stays at 0.3 s
  EXPECT_EQ(seq.log, (std::vector<std::string>{"real@25"}));
  Time::timeScale = 1;
  Frames(10, 0.02f);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"real@25", "game@40"}));
}

// The second wait starts while the flag is still true, so "while" cannot follow in the same frame
// as "until".
TEST_F(Fixture, ConditionWaitsAreCheckedEveryFrame) {
  seq.StartCoroutine(seq.Until());
  Frames(2);
  EXPECT_TRUE(seq.log.empty());
  seq.flag = true;
  Frames(1);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"until"}));
  seq.flag = false;
  Frames(1);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"until", "while"}));
}

TEST_F(Fixture, EndOfFrameResumesInTheSameFrameAfterUpdate) {
  Frames(1);
  seq.StartCoroutine(seq.Eof());
  Frames(1);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"eof@2"}));
}

// The end of the inner sequence resumes the outer one in the same frame, without one more frame in
// between.
TEST_F(Fixture, AwaitingAnotherSequenceRunsItToItsEnd) {
  seq.StartCoroutine(seq.Outer());
  EXPECT_EQ(seq.log, (std::vector<std::string>{"inner-start"}));
  Frames(1);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"inner-start", "inner-end", "outer-after"}));
  EXPECT_EQ(rt.scene().sequenceCount(), 0u);
}

TEST_F(Fixture, SequenceDiesWithItsEntity) {
  seq.StartCoroutine(seq.Game(1.0f));
  EXPECT_EQ(rt.scene().sequenceCount(), 1u);
  rt.scene().Destroy(&seq.entity());
  Frames(1);
  Frames(100);
  EXPECT_EQ(rt.scene().sequenceCount(), 0u);
}

// 0.1 s at 0.02 s a frame ends in frame 5; the stopped wait would have been over by frame 10 as
// well and must leave no entry.
TEST_F(Fixture, StopCoroutineEndsOnlyThatOne) {
  auto a = seq.StartCoroutine(seq.Game(0.1f));
  seq.StartCoroutine(seq.Real(0.1f));
  seq.StopCoroutine(a);
  Frames(10, 0.02f);
  EXPECT_EQ(seq.log, (std::vector<std::string>{"real@5"}));
}

// The throw comes when the sequence is resumed inside Frame(), which must log it and not pass it
// on to the caller.
TEST_F(Fixture, ThrowingSequenceIsLoggedAndRemoved) {
  LogCapture log;
  seq.StartCoroutine(seq.Throws());
  Frames(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sequence broke"));
  EXPECT_EQ(rt.scene().sequenceCount(), 0u);
}

}  // namespace
