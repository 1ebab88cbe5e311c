/*
 * Checks how MainShell collects the times of a clip's "dummy" events into an array of ten entries,
 * filled from the front and zero after the last mark taken.
 */
#include <gtest/gtest.h>

#include "engine/anim/clip.h"
#include "shell/main_shell.h"

namespace Tovu {
namespace {

engine::Clip clip_with_events(std::initializer_list<std::pair<float, const char*>> events) {
  engine::Clip clip("Steps", 2.0f, engine::WrapMode::Once);
  for (const auto& [time, method] : events) clip.add_event({time, method, std::nullopt});
  return clip;
}

TEST(FindFirstNDummyTimes, TakesTheFirstMarksInClipOrderAndClampsTheCount) {
  const engine::Clip clip = clip_with_events({{0.1f, "dummy"}, {0.2f, "collect"}, {0.4f, "dummy"}, {0.9f, "dummy"}});
  struct Case {
    int32_t count;
    std::array<float, 3> head;
  };
  // Count 2 skips "collect" at 0.2 and yields 0.1 and 0.4. A count of -4 acts as 0, and 50 yields
  // just the three marks that the clip has.
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{2, {0.1f, 0.4f, 0}}, Case{3, {0.1f, 0.4f, 0.9f}}, Case{-4, {0, 0, 0}},
                        Case{50, {0.1f, 0.4f, 0.9f}}}) {
    const auto times = MainShell::find_first_n_dummy_times(clip, c.count);
    ASSERT_EQ(times.size(), 10u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(times[i], c.head[i]) << "count " << c.count << " entry " << i;
    for (size_t i = 3; i < times.size(); ++i) EXPECT_EQ(times[i], 0.0f);
  }
}

TEST(FindFirstNDummyTimes, OneMarkAndCountTwoLeavesTheSecondEntryZero) {
  const auto times = MainShell::find_first_n_dummy_times(clip_with_events({{0.25f, "dummy"}}), 2);
  EXPECT_EQ(times.size(), 10u);
  EXPECT_FLOAT_EQ(times[0], 0.25f);
  // With fewer marks than asked for, the leftover entry reads 0 instead of repeating the last
  // time.
  EXPECT_EQ(times[1], 0.0f);
}

}  // namespace
}  // namespace Tovu
