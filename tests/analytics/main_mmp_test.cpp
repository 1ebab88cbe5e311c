/*
 * Checks how the game starts its attribution client, what it sends through it and when. Starting
 * is a chain: consent and a settled tracking status let the services start, the client itself
 * starts after the first minute, and events raised earlier wait in a queue until then. Most tests
 * drive this chain by stepping frames and the clock, then read the recorded client calls,
 * analytics events and log lines. The others call conversion functions directly or exercise the
 * desktop client alone.
 */
#include "analytics/main_mmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/analytics_data_privacy.h"
#include "engine/platform/desktop_attribution_client.h"
#include "engine/platform/social_sdk.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

// The privacy state is held statically and outlives a single test. It is therefore prepared in the
// constructor and reset in the destructor, or a test that reached Running would pass that state
// on.
class Attribution : public AnalyticsTest {
 protected:
  Attribution() { engine::AnalyticsDataPrivacy::InitStepOne(); }
  ~Attribution() override { engine::AnalyticsDataPrivacy::reset(); }
  void consent() { data().settings.gdpr_permission = true; }
  // Real time since launch reaches exactly this many seconds in one step.
  void run_until_seconds(double seconds) {
    // Steps only the remaining difference, for example 59 seconds when 1 has passed. If the time
    // is already reached, no frame runs at all.
    const double at = eng.time().real_time_since_startup();
    if (seconds > at) eng.step_frame(seconds - at);
  }
  // A text that is not found gives lines.size(), which is above every real index. An absent text
  // on the left of a less-than check therefore fails it.
  size_t log_index(const std::string& text) const {
    const auto& lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text.find(text) != std::string::npos) return i;
    }
    return lines.size();
  }
};

// Consent alone is not enough: the start is held back until the tracking status leaves 0. The test
// opens the two gates one after the other and checks in between that nothing was initialised.
TEST_F(Attribution, ServicesStartWaitsForConsentAndForTheTrackingStatus) {
  main->analytics_init_once();
  frames(5);
  EXPECT_EQ(engine::AnalyticsDataPrivacy::state(), engine::AnalyticsDataPrivacy::State::Held_Back);
  EXPECT_FALSE(mmp.initialised);
  consent();
  mmp.tracking_status = 0;
  // The status is read at most once per second, so the clock has to move before the changed value
  // can be seen. The same holds for the later change to 3.
  advance(1);
  frames(5);
  EXPECT_EQ(engine::AnalyticsDataPrivacy::state(), engine::AnalyticsDataPrivacy::State::Held_Back);
  EXPECT_FALSE(mmp.initialised);
  EXPECT_FALSE(main->av_ns.third_party_sdks_initialized);
  mmp.tracking_status = 3;
  advance(1);
  frames(2);
  EXPECT_EQ(engine::AnalyticsDataPrivacy::state(), engine::AnalyticsDataPrivacy::State::Running);
  EXPECT_TRUE(mmp.initialised);
  EXPECT_FALSE(mmp.debug);
  EXPECT_EQ(mmp.customer_user_id, data().get_client_id());
  EXPECT_TRUE(main->av_ns.third_party_sdks_initialized);
  EXPECT_FALSE(mmp.started) << "the client starts a minute after launch";
}

TEST_F(Attribution, QueuedEventsGoOutInOrderRightAfterTheStart) {
  consent();
  main->analytics_init_once();
  frames(1);
  // Both events are raised before the client has started, so they must be queued. The second
  // arrives as a game message and becomes level_20_completed by the milestone rules.
  main->mmp_event("user_retained_d1", std::nullopt);
  main->mhub_send({MHubMessageType::Puzzle, std::string("Success"), std::string("20"), {}});
  run_until_seconds(60.0);
  // Runs a frame without moving the clock, so the start condition is evaluated at exactly 60.0.
  // The limit is exclusive, and the next ordinary frame passes it.
  eng.step_frame(0.0);
  EXPECT_FALSE(mmp.started) << "at exactly 60.0 s it still waits";
  EXPECT_FALSE(log.contains("[mmp] Started"));
  frames(1);
  ASSERT_TRUE(mmp.started);
  EXPECT_EQ(mmp.sent_names(), (std::vector<std::string>{"user_retained_d1", "level_20_completed"}));
  EXPECT_LT(log_index("[mmp] Started, seconds from launch: "), log_index("[mmp] Event: user_retained_d1"));
  EXPECT_LT(log_index("[mmp] Event: user_retained_d1"), log_index("[mmp] Event: level_20_completed"));
  EXPECT_TRUE(log.contains("[app-launch] MMP_STARTED"));
  EXPECT_EQ(main->mmp_state_json()["queued"], 0);
  // From now on events go out at once.
  main->mmp_send_purchase_event(4.99, "EUR");
  // Checking right after the call, with no frame in between, shows that the queue is no longer
  // used. The revenue travels as text.
  ASSERT_EQ(mmp.sent.back().name, "af_purchase");
  EXPECT_EQ(mmp.sent.back().parameters->at("af_revenue"), "4.99");
  EXPECT_EQ(mmp.sent.back().parameters->at("af_currency"), "EUR");
}

// An id_mapping event is sent when a newly known identifier changes the set: first at the
// services' start, then with the device id, then with the advertising id. Each one repeats the
// identifiers known so far.
TEST_F(Attribution, AdvertisingIdArrivingLaterMapsIdentifiersAgain) {
  consent();
  main->analytics_init_once();
  frames(1);
  EXPECT_EQ(count("id_mapping"), 1u);
  run_until_seconds(61.0);
  frames(1);
  ASSERT_TRUE(mmp.started);
  // The client's device id became known at its start.
  EXPECT_EQ(count("id_mapping"), 2u);
  EXPECT_EQ(last("id_mapping")->properties["mmp_device_id"], "mmp-device-1");
  // An identifier that is not known yet is sent as null, and its key stays present.
  EXPECT_TRUE(last("id_mapping")->properties["gps_adid"].is_null());
  mmp.answer_advertising_id("ad-77");
  ASSERT_EQ(count("id_mapping"), 3u);
  const Value& p = last("id_mapping")->properties;
  EXPECT_EQ(p["gps_adid"], "ad-77");
  EXPECT_EQ(p["mmp_device_id"], "mmp-device-1");
  EXPECT_FALSE(p["tovu_device_id"].is_null());
  // Nothing new: no event.
  main->analytics_id_mapping();
  EXPECT_EQ(count("id_mapping"), 3u);
}

// The first answer settles the matter and sets ua_data_sent in the save data. The later failure
// then neither sends a second event nor turns the reported success into false.
TEST_F(Attribution, InstallDataIsHandledOncePerInstallation) {
  main->mmp_on_conversion_data_success(R"({"af_status": "Organic"})");
  main->mmp_on_conversion_data_fail("late");
  EXPECT_EQ(count("mmp_ua"), 1u);
  EXPECT_EQ(last("mmp_ua")->properties["success"], true);
  EXPECT_TRUE(data().mmp_data.ua_data_sent);
  EXPECT_TRUE(log.contains("[app-launch] MMP_UA_RECEIVED_SUCCESS"));
}

TEST_F(Attribution, Milestones) {
  struct Case {
    MHubMessageType type;
    const char* category;
    const char* id;
    const char* expected;  // null: nothing
  };
  // An episode task id is written as episode, dash, task. Several tasks can share one milestone:
  // 2-1 and 2-2 both give task_ep2_1_completed, while 2-4 gives nothing. An id without a dash,
  // such as 2, is no task and gives nothing either.
  const Case cases[] = {
      {MHubMessageType::Puzzle, "Success", "15", nullptr},
      {MHubMessageType::Puzzle, "Success", "20", "level_20_completed"},
      {MHubMessageType::Puzzle, "Success", "350", "level_350_completed"},
      {MHubMessageType::Puzzle, "Failed", "20", nullptr},
      {MHubMessageType::Episode, "Completed", "4", "episode_4_completed"},
      {MHubMessageType::Episode, "Completed", "5", nullptr},
      {MHubMessageType::Episode, "Task_Completed", "2-2", "task_ep2_1_completed"},
      {MHubMessageType::Episode, "Task_Completed", "2-1", "task_ep2_1_completed"},
      {MHubMessageType::Episode, "Task_Completed", "2-4", nullptr},
      {MHubMessageType::Episode, "Task_Completed", "3-3", "task_ep3_1_completed"},
      {MHubMessageType::Episode, "Task_Completed", "1-21", "task_ep1_21_completed"},
      {MHubMessageType::Episode, "Task_Completed", "2", nullptr},
      {MHubMessageType::Tutorial, "Completed", "14", "dailygift_tutorial_complete"},
      {MHubMessageType::Tutorial, "Completed", "13", nullptr},
      {MHubMessageType::Virtual_Purchase, "3", "10001", "diamond_spend"},
      {MHubMessageType::Virtual_Purchase, "2", "10001", nullptr},
  };
  for (const auto& c : cases) {
    // The mapping is static and needs no started client. Both sides turn "no milestone" into the
    // same word, so a null expectation is never compared as a string.
    const auto got = MainMMP::mmp_milestone_event({c.type, std::string(c.category), std::string(c.id), {}});
    EXPECT_EQ(got.value_or("nothing"), c.expected ? c.expected : "nothing") << c.category << " " << c.id;
  }
}

TEST_F(Attribution, StatusIsReadAtMostOncePerSecond) {
  EXPECT_EQ(main->mmp_get_tracking_auth_status(), 3);
  mmp.tracking_status = 0;
  // The client already says 0, but within the same second the remembered 3 is returned and the
  // read counter stays at 1.
  EXPECT_EQ(main->mmp_get_tracking_auth_status(), 3);
  EXPECT_EQ(mmp.tracking_status_reads, 1);
  advance(1);
  EXPECT_EQ(main->mmp_get_tracking_auth_status(), 0);
  EXPECT_EQ(mmp.tracking_status_reads, 2);
}

// The text has to be the shortest that stands for the number. 0.1 has no exact binary form, so
// printing all digits would show a long tail, and 10 must not become 10.0.
TEST_F(Attribution, RevenueTextIsShortestWithAPoint) {
  EXPECT_EQ(MainMMP::mmp_revenue_text(4.99), "4.99");
  EXPECT_EQ(MainMMP::mmp_revenue_text(0.1), "0.1");
  EXPECT_EQ(MainMMP::mmp_revenue_text(10), "10");
}

// The two tracking prompt stages leave neither a log line nor an event, so three calls give one
// app_launch. The log shows the stage's name, while the event carries its number.
TEST_F(Attribution, LaunchStagesLogTheirNamesButNeverTheTrackingPrompt) {
  main->analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage::POPUP_ATT_S, 5);
  main->analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage::POPUP_ATT_E, 6);
  main->analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage::MAIN_START, 7);
  EXPECT_FALSE(log.contains("POPUP_ATT"));
  EXPECT_TRUE(log.contains("[app-launch] MAIN_START"));
  EXPECT_EQ(count("app_launch"), 1u);
  EXPECT_EQ(last("app_launch")->properties["stage"], 300);
  EXPECT_EQ(last("app_launch")->properties["msecs_since_launch"], 7);
}

TEST_F(Attribution, SocialSdkThatFailsStillEndsTheServicesStart) {
  struct FailingSdk : engine::SocialSdk {
    int activations = 0;
    bool is_initialized() const override { return false; }
    // Reports completion at once although is_initialized stays false, which is how a failed start
    // looks to the game. The services' start must still finish, and the app must not be activated.
    void init(std::function<void()> on_done, std::function<void(bool)>) override { on_done(); }
    void activate_app() override { ++activations; }
    void set_auto_log_app_events_enabled(bool) override {}
    void set_advertiser_id_collection_enabled(bool) override {}
    void set_advertiser_tracking_enabled(bool) override {}
  } sdk;
  engine::SocialSdk* previous = engine::SocialSdk::install(&sdk);
  consent();
  main->analytics_init_once();
  frames(2);
  // The stub is a local object, so the earlier SDK has to be put back before the test ends and the
  // stub is destroyed.
  engine::SocialSdk::install(previous);
  EXPECT_TRUE(log.contains("Failed to Initialize the Facebook SDK"));
  EXPECT_TRUE(main->fbv_ns.initialization_completed);
  EXPECT_TRUE(main->av_ns.third_party_sdks_initialized);
  EXPECT_EQ(sdk.activations, 0);
}

// The desktop client has no attribution service, yet it answers each request so that callers do
// not wait. A second start must not report the failure again.
TEST(DesktopAttributionClient, NotAvailableAnswers) {
  struct Listener : engine::AttributionListener {
    std::vector<std::string> fails;
    void on_conversion_data_success(const std::string&) override {}
    void on_conversion_data_fail(const std::string& e) override { fails.push_back(e); }
    void on_app_open_attribution(const std::string&) override {}
    void on_app_open_attribution_failure(const std::string&) override {}
  } listener;
  engine::DesktopAttributionClient client;
  client.init("key", std::nullopt, &listener);
  client.start();
  client.start();
  EXPECT_EQ(listener.fails, std::vector<std::string>{"not available on this platform"});
  const std::string id = client.get_device_id();
  // 36 characters is the length of a UUID in text form, 32 digits and 4 dashes. The second call
  // must return the same id and not create a new one.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(client.get_device_id(), id);
  bool answered = false;
  client.request_advertising_id([&](const std::string& adid, bool tracking, const std::string&) {
    answered = true;
    EXPECT_TRUE(adid.empty());
    EXPECT_FALSE(tracking);
  });
  // The flag is checked right after the request, so the answer has to arrive within the call
  // itself.
  EXPECT_TRUE(answered);
  client.send_event("level_1_completed", std::nullopt);
  EXPECT_EQ(client.sent(), std::vector<std::string>{"level_1_completed"});
}

}  // namespace
}  // namespace Tovu
