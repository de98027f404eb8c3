/*
 * Checks through a capture sink that the static logger delivers lines, stops while disabled, and
 * no longer calls a sink that has been destroyed.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"

using namespace engine;

TEST(Log, CaptureSeesEveryLevelUntilSwitchedOff) {
    Log::SetConsoleEnabled(false);
    CaptureSink capture;
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::SetEnabled(false);
    Log::Error("silent");
    // The switch is shared state, restored for later tests.
    Log::SetEnabled(true);

    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "two"));
    EXPECT_FALSE(capture.Contains("silent"));
}

TEST(Log, RemovedSinkHearsNothing) {
    Log::SetConsoleEnabled(false);
    auto capture = std::make_unique<CaptureSink>();
    capture.reset();
    Log::Info("after removal");  // would crash if the sink were still installed
    SUCCEED();
}
