/*
 * Plays the pauses and resumes of the application against a movable clock and checks when a
 * session is extended or renewed, what the install record holds, and which retention milestones
 * are queued for the attribution client. A resume after a short pause continues the session; a
 * long pause, or a resume with no pause before it, begins a new one. The state lives in the save
 * data, so start() can show what was really written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

class Sessions : public AnalyticsTest {
 protected:
  // Fetched anew on each call, because start() replaces the Main that owns it.
  Data::Analytics::SessionData& session() { return data().analytics.session; }
  void pause() { main->main_analytics_on_application_pause(true); }
  void resume() { main->main_analytics_on_application_pause(false); }
  std::vector<std::string> mmp_queue() const {
    std::vector<std::string> names;
    // The queue is optional; an absent one gives the same empty list as one without events.
    if (main->mmpv_ns.queued_events) {
      for (const auto& e : *main->mmpv_ns.queued_events) names.push_back(e.name);
    }
    return names;
  }
};

TEST_F(Sessions, FirstResumeSetsTheInstallRecordAndBuildsStartAndDeviceInfo) {
  resume();
  EXPECT_EQ(data().analytics.install_date, now);
  EXPECT_EQ(data().analytics.install_version, std::string("1.0.0"));
  EXPECT_EQ(session().index, 1);
  // 36 characters is the length of a UUID written with dashes.
  EXPECT_EQ(session().id->size(), 36u);
  EXPECT_EQ(sent_names(), (std::vector<std::string>{"session_start", "device_info"}));
  EXPECT_TRUE(mmp_queue().empty()) << "day 0 sends no milestone";
  EXPECT_EQ(last("device_info")->properties["dinfo_system_memory_size"], 4096);
  EXPECT_TRUE(log.contains("is_first_session: True"));
}

TEST_F(Sessions, PauseLengthDecidesBetweenExtendingAndRenewing) {
  struct Case {
    int32_t away_secs;
    bool renewed;
  };
  // The fixture's timeout is 5 minutes, and the pause must be longer than that to renew: 300
  // seconds extend, 301 renew.
  const Case cases[] = {{120, false}, {360, true}, {300, false}, {301, true}};
  for (const auto& c : cases) {
    // From the second case on this resume follows another without a pause, so it renews the
    // session itself. The id and index are therefore read after it.
    resume();
    const std::string id = *session().id;
    const int32_t index = session().index;
    pause();
    advance(c.away_secs);
    resume();
    EXPECT_EQ(session().index, c.renewed ? index + 1 : index) << c.away_secs;
    EXPECT_EQ(*session().id != id, c.renewed) << c.away_secs;
    EXPECT_EQ(session().extended, !c.renewed) << c.away_secs;
    EXPECT_FALSE(session().sent_to_background);
  }
}

TEST_F(Sessions, AResumeWithoutAPauseRenews) {
  resume();
  advance(10);
  resume();
  EXPECT_EQ(session().index, 2);
  EXPECT_TRUE(log.contains("was_killed: True"));
  // The device is reported with the first session, not again with the second.
  EXPECT_EQ(count("device_info"), 1u);
}

TEST_F(Sessions, EveryReportIsOnDiskAtOnce) {
  resume();
  pause();
  EXPECT_FALSE(main->ds.is_dirty);
  // The fresh Main knows just what is on disk, so the flag and the count prove that the pause was
  // saved.
  start();
  EXPECT_TRUE(session().sent_to_background);
  EXPECT_EQ(session().num_sent_to_background, 1);
}

TEST_F(Sessions, DaysPlayedCountOnceADayAndNeverForAClockSetBack) {
  resume();
  // The clock starts at 08:00 UTC, so an hour later is still the same day.
  advance(3600);
  resume();
  EXPECT_EQ(data().analytics.days_played, 1);
  advance(86400);
  resume();
  EXPECT_EQ(data().analytics.days_played, 2);
  // Going back three days gives another date, but an earlier one, and must not count.
  advance(-3 * 86400);
  resume();
  EXPECT_EQ(data().analytics.days_played, 2);
}

TEST_F(Sessions, RetentionMilestones) {
  struct Case {
    const char* what;
    std::vector<int> days;  // days after install of each later resume
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"days 1 and 2",
       {1, 2},
       {"user_retained_consecutive_d1", "user_retained_d1", "user_retained_consecutive_d2", "user_retained_d2"}},
      {"day 2 skipped", {1, 3}, {"user_retained_consecutive_d1", "user_retained_d1", "user_retained_d3"}},
      {"day 61", {61}, {}},
      {"a clock set back repeats no day", {1, 0, 1}, {"user_retained_consecutive_d1", "user_retained_d1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the old save the next resume is a first one again, so the case gets its own install
    // date and an empty history.
    std::filesystem::remove_all(dir.path() / "persistent");
    set_now(1'800'000'000);
    start();
    resume();
    const int32_t install = now;
    for (const int day : c.days) {
      // Days are counted from the install, not from the previous resume: {1, 3} leaves out day 2,
      // which ends the consecutive row but still earns the milestone of day 3.
      set_now(install + day * 86400);
      resume();
    }
    EXPECT_EQ(mmp_queue(), c.expected);
  }
}

TEST_F(Sessions, CalendarDaysCountUtcDates) {
  // 2027-01-15 23:59 and 2027-01-16 00:01 UTC.
  const int32_t midnight = 1'800'000'000 - 1'800'000'000 % 86400 + 86400;
  set_now(midnight + 60);
  // Two minutes apart but on two dates, so the answer is 1; whole days of 86400 seconds would give
  // 0.
  EXPECT_EQ(Main::analytics_helper_calendar_days_since(Util::time_unix_to_datetime(midnight - 60)), 1);
  EXPECT_EQ(Main::analytics_helper_calendar_days_since(Util::time_unix_to_datetime(midnight + 30)), 0);
}

}  // namespace
}  // namespace Tovu
