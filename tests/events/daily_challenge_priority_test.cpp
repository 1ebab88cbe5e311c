// The daily challenge's priority items and heads-up item: which of the six items
// asks to show in each state, the claim's completion rolling the day, and the
// heads-up bar growing by the progress made since it last showed.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "shell/hud_item.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

// 2024-03-04 00:00 on the local scale.
constexpr int64_t MONDAY = 1709510400;
constexpr int64_t DAY = 86400;

// The path is relative, so the tests have to run from the directory that holds data/. An
// unreadable file yields an empty string.
std::string shipped_config() {
  std::ifstream in("data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// intro, progress, hud_progress, hud_complete, completion_today, completion_previousdays.
using Shows = std::array<bool, 6>;

// Brings the challenge to a quiet state in which none of the six items asks to show, so a test
// changes only the fields its case is about.
class DailyChallengePriority : public AnalyticsTest {
 public:
  DailyChallengePriority() {
    config_text = shipped_config();
    start();
    main->spend_init_once();
    main->daily_challenge_load_definitions();
    data().level_progress[0].index = 30;
    local_at(MONDAY + 10 * 3600);
    main->daily_challenge_update();
    // A target of 10 on every day; every type already introduced, past the first 20 days.
    for (auto& def : main->dcv_ns.daily_challenge_defs) def.targets.assign(def.targets.size(), 10);
    // With the intro seen, no type left to introduce and 25 contributed days, a reason to show has
    // to come from progress or from a waiting reward.
    dc().intro_seen = true;
    for (size_t i = 0; i < dc().first_type_progress_seen.size(); ++i) dc().first_type_progress_seen[i] = true;
    dc().lifetime_total_contributed_days = 25;
  }
  // Sets both clocks to one instant, now in seconds and the override in milliseconds. The zone
  // offset is 0, so local time and UTC agree here.
  void local_at(int64_t t) {
    now = static_cast<int32_t>(t);
    Util::set_clock_override(Util::ClockOverride{t * 1000, 0});
  }
  Data::DailyChallengeData& dc() { return data().daily_challenge; }
  // Type values count from 1 and first_type_progress_seen from 0, so type 1 uses slot 0.
  int32_t type_index() { return static_cast<int32_t>(main->daily_challenge_get_data_of_current_day().type) - 1; }
  // Queues a reward by id alone. Id 26 is the reward for a completed day, and while it waits the
  // day does not roll over.
  void pend(int32_t reward_id) {
    Data::RewardData r;
    r.reward_id = reward_id;
    data().rewards.push_back(r);
  }
  // The order must match the list above Shows, since the expected values are compared by position.
  Shows shows() {
    return {main->priority_daily_challenge_intro_should_show(),
            main->priority_daily_challenge_progress_should_show(),
            main->priority_daily_challenge_hud_progress_should_show(),
            main->priority_daily_challenge_hud_complete_should_show(),
            main->priority_daily_challenge_completion_today_should_show(),
            main->priority_daily_challenge_completion_previousdays_should_show()};
  }
};

TEST_F(DailyChallengePriority, WhichItemsShow) {
  struct Case {
    const char* name;
    std::function<void(DailyChallengePriority&)> setup;
    Shows expected;
  };
  // The popup and the bar each remember the progress they last showed. With 3 seen and 5 reached
  // on the 25th contributed day, only the bar's progress item asks. With 4 contributed days, a
  // first progress of 2 brings up the progress popup and hud_complete instead.
  const std::vector<Case> cases = {
      {"nothing new", [](auto&) {}, {false, false, false, false, false, false}},
      {"new cycle", [](auto& t) { t.dc().intro_seen = false; }, {true, false, false, false, false, false}},
      {"type not introduced, no progress",
       [](auto& t) { t.dc().first_type_progress_seen[t.type_index()] = false; },
       {false, true, false, false, false, false}},
      {"3 -> 5 of 10 on the 25th day",
       [](auto& t) {
         t.dc().last_seen_progress_in_hud = 3;
         t.dc().last_seen_progress_in_popup = 3;
         t.dc().current_progress = 5;
       },
       {false, false, true, false, false, false}},
      {"first progress within the first 20 days",
       [](auto& t) {
         t.dc().lifetime_total_contributed_days = 4;
         t.dc().current_progress = 2;
       },
       {false, true, false, true, false, false}},
      {"target reached, day reward waiting",
       [](auto& t) {
         t.dc().last_seen_progress_in_hud = 6;
         t.dc().last_seen_progress_in_popup = 6;
         t.dc().current_progress = 10;
         t.pend(26);
       },
       {false, false, false, true, true, false}},
      {"completed day left unclaimed past midnight",
       [](auto& t) {
         // Both places have already shown 10, so the bar has nothing left to grow and only the
         // reward of the past day remains.
         t.dc().last_seen_progress_in_hud = 10;
         t.dc().last_seen_progress_in_popup = 10;
         t.dc().current_progress = 10;
         t.pend(26);
         t.local_at(MONDAY + DAY + 3600);
       },
       {false, false, false, false, false, true}},
      {"below the first level",
       [](auto& t) {
         // Gives the intro, the progress and the reward a reason to show at once; level index 5
         // must silence them all.
         t.dc().intro_seen = false;
         t.dc().current_progress = 10;
         t.pend(26);
         t.data().level_progress[0].index = 5;
       },
       {false, false, false, false, false, false}},
  };
  // Taken after the constructor, so it holds day 0 and the quiet flags. Rewards, level and clock
  // lie outside this struct and are reset separately before each setup.
  const Data::DailyChallengeData start_state = dc();
  for (const auto& c : cases) {
    dc() = start_state;
    data().rewards.clear();
    data().level_progress[0].index = 30;
    local_at(MONDAY + 10 * 3600);
    c.setup(*this);
    EXPECT_EQ(shows(), c.expected) << c.name;
  }
}

TEST_F(DailyChallengePriority, ClaimCompletionWaitsForTheRewardsThenRollsTheDay) {
  dc().current_progress = 10;
  pend(26);
  local_at(MONDAY + DAY + 3600);
  ASSERT_TRUE(main->priority_daily_challenge_completion_previousdays_should_show());
  using R = MainPopupPriority::PopupPriorityCompleteResult;
  // The list is emptied while the rewards are still marked as in progress: an empty list alone
  // must not complete the claim or roll the day.
  main->grv_ns.in_progress = true;
  data().rewards.clear();
  EXPECT_EQ(main->priority_daily_challenge_claim_is_complete(), static_cast<int32_t>(R::NotCompleted));
  EXPECT_EQ(dc().current_day, 0);
  main->grv_ns.in_progress = false;
  // No update is called in between: the call that returns Closed also rolls the day. The clock
  // stands at 01:00 on Tuesday, so day 0 becomes day 1.
  EXPECT_EQ(main->priority_daily_challenge_claim_is_complete(), static_cast<int32_t>(R::Closed));
  EXPECT_EQ(dc().current_day, 1);
  EXPECT_EQ(dc().current_progress, 0);
  EXPECT_FALSE(main->priority_daily_challenge_completion_previousdays_should_show());
}

class DailyChallengeHud : public DailyChallengePriority {
 public:
  DailyChallengeHud() {
    eng.files().set_resources_dir("data");
    canvas = engine::GameObject::create("Hud");
    canvas->add_component<engine::RectTransform>();
    canvas->add_component<engine::Canvas>();
    engine::GameObject* g = engine::GameObject::create("Daily_Challenge", &canvas->transform());
    g->add_component<engine::RectTransform>();
    item = g->add_component<HudItem>();
    item->ID = HudId::Daily_Challenge;
    anim = g->add_component<engine::ClipPlayer>();
    // The clips get a name and a length but no curves, so they serve as timers: at 60 frames a
    // second 0.25 s is 15 frames and 0.4 s is 24.
    for (const auto& [clip, length] :
         std::vector<std::pair<std::string, float>>{{"CurrencyTween", 0.25f},
                                                    {"Reset_CurrencyTween_1", 0.0f},
                                                    {"Button_Progress_To_Daily_Complete", 0.4f},
                                                    {"Button_Progress_To_Monthly_Complete", 0.4f}}) {
      anim->add_clip(std::make_shared<engine::Clip>(clip, length, engine::WrapMode::Once), clip);
    }
    engine::GameObject* fill_parent = nullptr;
    engine::Transform* at = &g->transform();
    // Each part becomes the child of the one before, giving Root/Button/FillBar/Fill below the
    // item. The item is not handed the image, so these names and their nesting matter.
    for (const char* part : {"Root", "Button", "FillBar"}) {
      fill_parent = engine::GameObject::create(part, at);
      at = &fill_parent->transform();
    }
    fill = engine::GameObject::create("Fill", at)->add_component<engine::UiImage>();
    at = &g->transform();
    for (const char* part : {"TrophyTween", "Root", "Text"}) at = &engine::GameObject::create(part, at)->transform();
    text = engine::GameObject::create("TxtValue", at)->add_component<engine::Text>();
    engine::GameObject* m = engine::GameObject::create("Manager", &canvas->transform());
    // Kept inactive until its ID and list are set, so that activation meets a finished manager.
    m->set_active(false);
    m->add_component<engine::RectTransform>();
    HudItem* manager = m->add_component<HudItem>();
    manager->ID = HudId::HUD_MANAGER;
    manager->all_huds = {item};
    m->set_active(true);
    // Shown, as on the meta screens: its clips advance.
    g->set_active(true);
  }
  // screens is static and outlives the fixture, so it is emptied before another test builds its
  // own HUD.
  ~DailyChallengeHud() override { HudItem::screens = {}; }
  void frames(int n) { eng.run_frames(n, 1.0 / 60.0); }
  int32_t hud_complete() { return main->priority_daily_challenge_hud_is_complete(); }

  engine::GameObject* canvas = nullptr;
  HudItem* item = nullptr;
  engine::ClipPlayer* anim = nullptr;
  engine::UiImage* fill = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(DailyChallengeHud, ShowGrowsTheBarBySinceLastSeen) {
  ASSERT_EQ(HudItem::get(HudId::Daily_Challenge), item);
  dc().last_seen_progress_in_hud = 3;
  dc().last_seen_progress_in_popup = 3;
  dc().current_progress = 5;
  ASSERT_TRUE(main->priority_daily_challenge_hud_progress_should_show());
  main->priority_daily_challenge_hud_show();
  // The text shows the gain, 5 - 3 = 2, and not the total.
  EXPECT_EQ(text->text(), "2");
  // The seen value is raised when the show starts, not when it ends, so the same progress cannot
  // ask to be shown twice.
  EXPECT_EQ(dc().last_seen_progress_in_hud, 5);
  EXPECT_EQ(hud_complete(), 0);
  // The currency clip plays first; the bar then starts at 0.3 of the day.
  frames(16);
  // The fill runs from 0.1713 for an empty day to 0.1713 + 0.6574 = 0.8287 for a full one, so 3 of
  // 10 is about 0.369. The tolerance covers what the bar may have moved since the 15-frame clip
  // ended.
  EXPECT_NEAR(fill->fill_amount, 0.1713f + 0.3f * 0.6574f, 0.02f);
  EXPECT_EQ(hud_complete(), 0);
  frames(40);
  // 5 of 10 gives 0.1713 + 0.3287 = 0.5.
  EXPECT_FLOAT_EQ(fill->fill_amount, 0.1713f + 0.5f * 0.6574f);
  EXPECT_FALSE(anim->is_playing("Button_Progress_To_Daily_Complete"));
  EXPECT_FALSE(main->priority_daily_challenge_hud_progress_should_show());
  // Clip and fill done: the item is complete.
  EXPECT_EQ(hud_complete(), static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::Closed));
}

TEST_F(DailyChallengeHud, ReachingTheTargetOnTheLastDayEndsWithTheMonthlyClip) {
  // Days count from 0, so 29 days after activation is the last of the 30-day cycle.
  local_at(MONDAY + 29 * DAY + 3600);
  main->daily_challenge_update();
  ASSERT_EQ(dc().current_day, 29);
  dc().intro_seen = true;
  // The progress is set after the update, because a day roll clears it.
  dc().last_seen_progress_in_hud = 8;
  dc().last_seen_progress_in_popup = 8;
  dc().current_progress = 10;
  main->priority_daily_challenge_hud_show();
  // 60 frames are 1 s, which lands inside the 0.4 s monthly clip after the currency clip and the
  // fill. The 30 frames further down outlast it.
  frames(60);
  EXPECT_TRUE(anim->is_playing("Button_Progress_To_Monthly_Complete"));
  EXPECT_FALSE(anim->is_playing("Button_Progress_To_Daily_Complete"));
  EXPECT_EQ(hud_complete(), 0);
  frames(30);
  EXPECT_EQ(hud_complete(), static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::Closed));
}

}  // namespace
}  // namespace Tovu
