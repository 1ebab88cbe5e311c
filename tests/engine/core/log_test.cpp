/*
 * Checks that LogCapture collects the lines written during its lifetime and that the minimum level
 * drops lower ones.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, CaptureSeesLinesWithLevelsAndRestoresTheHandler) {
  {
    LogCapture capture;
    Log::warning("[datastore] write failed");
    Log::error("[backend] error: timeout");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(capture.contains("[backend] error:"));
    {
      // The inner capture takes lines away from the outer one, which receives them again once this
      // scope ends.
      LogCapture inner;
      Log::info("inner only");
      EXPECT_EQ(inner.lines().size(), 1u);
    }
    Log::info("outer again");
    EXPECT_EQ(capture.count("outer again"), 1u);
    EXPECT_EQ(capture.count("inner only"), 0u);
  }
}

TEST(Log, MinimumLevelDropsLowerLines) {
  LogCapture capture;
  Log::set_min_level(LogLevel::Warning);
  Log::info("dropped");
  Log::assertion("kept");
  // The level is shared by the whole process, so it is set back for the tests that follow.
  Log::set_min_level(LogLevel::Info);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text, "kept");
}

}  // namespace
}  // namespace engine
