// The first SIGINT or SIGTERM only asks the run to stop; a second one ends the
// process at once. Death tests, so the handlers live in a child process.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "engine/app/StopSignals.h"

TEST(StopSignalsDeathTest, FirstSignalAsksToStopSecondEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGINT, SIGTERM}) {
    EXPECT_EXIT(
        {
          engine::InstallStopSignals();
          std::raise(sig);
          _exit(engine::StopSignal() == sig ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << sig;
    EXPECT_EXIT(
        {
          engine::InstallStopSignals();
          std::raise(sig);
          std::raise(sig);
          _exit(0);  // not reached
        },
        ::testing::KilledBySignal(sig), "")
        << sig;
  }
}
