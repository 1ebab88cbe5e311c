/*
 * Checks how local notifications are scheduled, cancelled and read back, using a fake service and
 * a fixed clock. Each test builds a world with remote config, player data and the service, calls
 * the game's notification methods and inspects the service's entries by id. Fire times are
 * absolute seconds, computed from the clock at the moment of the call, so moving the clock between
 * two calls shows which one set the entry.
 */
#include "shell/main_notifications.h"

#include <gtest/gtest.h>

#include "core/data.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/fake_notification_service.h"
#include "game/main.h"

namespace Tovu {
namespace {

constexpr int64_t T = 1767000000;  // the fixed "now" of these tests
constexpr int64_t DAY = 86400;

// The retention list mixes usable and broken entries: index 2 has no texts and index 3 no id. The
// gift's empty title and the two texts of 2002 are there for checks of their own.
const char* const CONFIG = R"({"local_notifications": {
  "life_refill": {"id": 1001, "title": "Lives refilled!", "texts": ["Full"]},
  "special_offer": {"id": 1002, "title": "Last chance!", "texts": ["Ends soon"]},
  "dailygift": {"id": 1003, "title": "", "texts": ["Gift"]},
  "retention": [
    {"id": 2001, "days": 1, "ftue_level": 20, "texts": ["Early"]},
    {"id": 2002, "days": 3, "title": "We miss you", "texts": ["Come back", "Return"]},
    {"id": 2003, "texts": []},
    {"days": 5, "texts": ["no id"]},
    {"id": 2004, "hours": 2, "minutes": 30, "seconds": 5, "texts": ["Soon"]}
  ]}})";

// Everything a notification call reads is set here, but notifications_init_once is left to the
// tests, since some need calls made before it.
struct NotificationsWorld {
  explicit NotificationsWorld(const char* config = CONFIG) : main(1, 2) {
    set_now(T);
    main.remote_config_set_document(std::make_shared<const Value>(Value::parse(config)));
    main.ds.data = std::make_shared<Data>();
    main.ds.data->level_progress.push_back({});
    // Level 5 is below the ftue_level of 20, so entry 2001 is scheduled unless a test raises the
    // level.
    main.ds.data->level_progress[0].index = 5;
    service = std::make_shared<engine::FakeNotificationService>();
    main.nv_ns.service = service;
  }
  // The clock override is static and outlives this object; without the reset, later tests would
  // keep running at the fixed time.
  ~NotificationsWorld() { Util::set_clock_override(std::nullopt); }
  // Takes seconds, while the override is in milliseconds.
  static void set_now(int64_t t) { Util::set_clock_override(Util::ClockOverride{t * 1000, 0}); }
  std::optional<engine::ScheduledNotification> entry(int32_t id) const {
    const auto it = service->entries.find(id);
    if (it == service->entries.end()) return std::nullopt;
    return it->second;
  }
  // -1 stands for no entry, so a missing notification fails the comparison instead of
  // dereferencing an empty optional.
  int64_t fire(int32_t id) const { return entry(id) ? entry(id)->fire_time_ut : -1; }

  engine::Engine engine;
  engine::LogCapture log;
  Main main;
  std::shared_ptr<engine::FakeNotificationService> service;
};

TEST(Notifications, StartUpRegistersTheOneChannel) {
  NotificationsWorld w;
  w.main.notifications_init_once();
  ASSERT_EQ(w.service->channels.size(), 1u);
  EXPECT_EQ(w.service->channels[0].id, "com.tovu.notifications");
  EXPECT_EQ(w.service->channels[0].name, "Tovu Default Channel");
  EXPECT_EQ(w.service->channels[0].importance, 3);
}

TEST(Notifications, RetentionCountsFromTheLatestPauseOrResume) {
  NotificationsWorld w;
  w.main.notifications_on_application_pause(true);
  EXPECT_EQ(w.fire(2002), T + 3 * DAY);
  EXPECT_EQ(w.fire(2001), T + DAY);
  // Days, hours, minutes and seconds add up: 7200 + 1800 + 5 = 9005 seconds after now.
  EXPECT_EQ(w.fire(2004), T + 2 * 3600 + 30 * 60 + 5);
  EXPECT_EQ(w.service->entries.size(), 3u);  // entries without texts or id are skipped
  EXPECT_TRUE(w.log.contains("[notifications] local_notifications.retention[2] has no texts: skipped"));
  EXPECT_TRUE(w.log.contains("[notifications] local_notifications.retention[3] has no id: skipped"));
  const auto text = w.entry(2002)->text;
  // Either text is accepted because the entry configures two and the choice between them is not
  // fixed.
  EXPECT_TRUE(text == "Come back" || text == "Return") << text;
  EXPECT_EQ(w.entry(2002)->title, "We miss you");

  NotificationsWorld::set_now(T + DAY);
  w.main.notifications_on_application_pause(false);
  // Resuming schedules again from the new time: T + 1 day + 3 days. Had the entry from the pause
  // been kept, this would still be T + 3 days.
  EXPECT_EQ(w.fire(2002), T + 4 * DAY);
}

TEST(Notifications, FtueEntryRemindsOnlyPlayersBelowItsLevel) {
  NotificationsWorld w;
  w.main.notifications_reschedule_retention_notifications();
  EXPECT_EQ(w.fire(2001), T + DAY);
  // Level 25 is past the entry's limit of 20. The entry from the first call is still in the
  // service, so leaving it out is not enough; it must be cancelled.
  w.main.ds.data->level_progress[0].index = 25;
  w.main.notifications_reschedule_retention_notifications();
  EXPECT_FALSE(w.entry(2001));  // cancelled, not scheduled again
  EXPECT_TRUE(w.entry(2002));
}

TEST(Notifications, SpecialOfferOnlyInTheFuture) {
  NotificationsWorld w;
  w.main.notifications_schedule_special_offer_notification(T - 10);
  // A time equal to now is refused like a past one; the offer has to end strictly later.
  w.main.notifications_schedule_special_offer_notification(T);
  EXPECT_TRUE(w.service->entries.empty());
  w.main.notifications_schedule_special_offer_notification(T + 500);
  EXPECT_EQ(w.fire(1002), T + 500);
  EXPECT_EQ(w.entry(1002)->title, "Last chance!");
  w.main.notifications_cancel_special_offer_notification();
  EXPECT_TRUE(w.service->entries.empty());
}

TEST(Notifications, DailyGiftTwiceKeepsOneAndAnEmptyTitleSendsNone) {
  NotificationsWorld w;
  w.main.notifications_schedule_dailygift_notification();
  NotificationsWorld::set_now(T + 60);
  w.main.notifications_schedule_dailygift_notification();
  ASSERT_EQ(w.service->entries.size(), 1u);
  // Both calls use id 1003, so the later one replaces the earlier and the day counts from T + 60.
  EXPECT_EQ(w.fire(1003), T + 60 + DAY);
  // The config holds "" as title, which reaches the service as no title and appears as null in the
  // JSON.
  EXPECT_FALSE(w.entry(1003)->title.has_value());
  EXPECT_EQ(w.main.notifications_state_json().dump(),
            R"([{"id":1003,"title":null,"text":"Gift","fire_time_ut":)" + std::to_string(T + 60 + DAY) + "}]");
}

TEST(Notifications, NoConfiguredEntriesScheduleNothing) {
  // This config has no local_notifications section at all, which must lead to no entries and no
  // failure.
  NotificationsWorld w(R"({"board": {}})");
  w.main.notifications_on_application_pause(true);
  w.main.notifications_schedule_dailygift_notification();
  w.main.notifications_schedule_special_offer_notification(T + 500);
  EXPECT_TRUE(w.service->entries.empty());
}

TEST(Notifications, ClickIsReadOnTheNextResume) {
  NotificationsWorld w;
  w.service->clicked = 1003;
  w.main.notifications_on_application_pause(true);
  // Going to the background does not read the click; it waits for the resume.
  EXPECT_FALSE(w.main.nv_ns.is_launched_from_notification);
  w.main.notifications_on_application_pause(false);
  EXPECT_TRUE(w.main.nv_ns.is_launched_from_notification);
  w.main.notifications_on_application_pause(false);
  // The test has not changed the clicked id, yet a second resume no longer reports it: one click
  // counts for one resume.
  EXPECT_FALSE(w.main.nv_ns.is_launched_from_notification);
  w.service->clicked = -1;  // the platform's "no intent"
  w.main.notifications_on_application_pause(false);
  EXPECT_FALSE(w.main.nv_ns.is_launched_from_notification);
}

TEST(Notifications, CallsBeforeStartUpAreKeptAndErrorsLoggedOnce) {
  NotificationsWorld w;
  // The last four numbers are days, hours, minutes and seconds, so this is due one minute from
  // now, at T + 60.
  w.main.notifications_schedule_notification(7, "", "early", 0, 0, 1, 0);
  w.main.notifications_init_once();
  EXPECT_EQ(w.fire(7), T + 60);

  w.service->failure = "service gone";
  w.main.notifications_schedule_notification(8, "", "x", 0, 0, 1, 0);
  w.main.notifications_cancel_notification(7);
  // Scheduling and cancelling both hit the failing service, yet the same error is logged once and
  // neither call throws.
  EXPECT_EQ(w.log.count("[notifications] error: service gone"), 1u);
}

TEST(Notifications, DueEntriesAreShownByTheFrameUpdate) {
  NotificationsWorld w;
  w.main.notifications_init_once();
  w.main.notifications_schedule_notification(9, "Hi", "now", 0, 0, 0, 2);
  w.engine.step_frame(1.0 / 60);
  // The entry is due at T + 2 and the clock still reads T. The frame's own duration does not bring
  // it closer; due times follow the overridden clock.
  EXPECT_TRUE(w.service->shown.empty());
  NotificationsWorld::set_now(T + 2);
  w.engine.step_frame(1.0 / 60);
  // Reaching the due time exactly is enough for the next frame to show it.
  ASSERT_EQ(w.service->shown.size(), 1u);
  EXPECT_EQ(w.service->shown[0].id, 9);
}

}  // namespace
}  // namespace Tovu
