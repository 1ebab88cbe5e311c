// The reward presentation on the shipped overlay, clips and boxes, stepped frame by
// frame at 60 frames a second with taps through the engine's input; test boxes and
// clips are written into the persistent folder, which resource reads look in first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/util_time.h"
#include "economy/generic_rewards_check.h"
#include "engine/anim/anim_components.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "events/event_panels.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/shell_components.h"
#include "tests/economy/economy_fixture.h"

namespace Tovu {
namespace {

using RD = Data::RewardData;

// The builders below give reward items the same JSON shape as the entries of a pack's "fixed"
// list, so they can go straight into a ledger record.
Value coin(int amount) { return Value{{"type", "currency"}, {"currency_type", "coin"}, {"amount", amount}}; }
Value gems(int amount) { return Value{{"type", "currency"}, {"currency_type", "gems"}, {"amount", amount}}; }
Value vi(const char* name, int amount) {
  return Value{{"type", "virtual_item"}, {"virtual_item_type", name}, {"amount", amount}};
}

// The constructor puts this under economy.reward, hence record paths such as
// "economy.reward.items". An empty header object takes its text from the default header, while an
// explicit empty text stays empty.
const char* reward_config() {
  return R"({
    "generic_reward_header_config_default": {"text": "Rewards", "font_size": 44, "shadow_y": -4, "content_y": 0},
    "custom_default_header": {"generic_reward_info": {"header": {}, "reward_display_type": "Custom"}},
    "custom_empty_header": {"generic_reward_info": {"header": {"text": ""}, "reward_display_type": "Custom"}},
    "items": {"generic_reward_info": {"header": {"text": "Nice!"}, "reward_display_type": "Items"}},
    "box": {"generic_reward_info": {"header": {"text": "A box"}, "reward_display_type": "Box", "box_name": "Test"}},
    "bad_box": {"generic_reward_info": {"header": {"text": "A box"}, "reward_display_type": "Box",
                                        "box_name": "../Wooden"}},
    "comeback": [
      {"id": 1, "day": 3, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 200}]},
       "generic_reward_info": {"header": {"text": "Welcome back!"}, "reward_display_type": "Items"}},
      {"id": 2, "day": 7, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 500}]},
       "generic_reward_info": {"header": {"text": "Welcome back!"}, "reward_display_type": "Items"}},
      {"id": 3, "day": 14, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 900}]},
       "generic_reward_info": {"header": {"text": "Welcome back!"}, "reward_display_type": "Items"}}
    ]
  })";
}

// Adds the reward scene, the UI input and the message subscriptions to the economy fixture. Tests
// put records into the ledger, start a presentation and step frames by hand, then look at
// balances, at the records left and at the hold counters in grv_ns.
class GenericRewardsTest : public EconomyTest {
 protected:
  // The base class has already started a Main on the plain configuration. The reward section is
  // added to config_text here, and start_world starts again so that the new Main reads it. The
  // component types are registered first because the scene's templates name them.
  GenericRewardsTest() : ui(eng) {
    // The path is relative, so the tests have to run from the folder that holds data.
    eng.files().set_resources_dir("data");
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    Value cfg = Value::parse(config_text);
    cfg["economy"]["reward"] = Value::parse(reward_config());
    config_text = cfg.dump();
    start_world();
  }
  ~GenericRewardsTest() override {
    // The captured log is printed on failure, as it shows which step of the sequence was reached
    // last.
    if (HasFailure()) {
      for (const auto& l : log.lines()) std::fprintf(stderr, "LOG %s\n", l.text.c_str());
    }
    // The clock override outlives the test object, so a test that set it must not pass it on to
    // the next one.
    Util::set_clock_override(std::nullopt);
    // The scene goes here, while Main still exists; the base destructor resets Main afterwards.
    if (scene_root) engine::GameObject::destroy_now(scene_root);
  }

  // Also called in the middle of a test to start over. The old scene is destroyed before restart()
  // replaces the Main it was built by. The save folder stays, so whatever was written there is
  // loaded again, while changes made only in memory are gone.
  void start_world() {
    if (scene_root) engine::GameObject::destroy_now(scene_root);
    restart();
    eng.files().set_persistent_dir(dir.path() / "persistent");
    main->mhub_init_once();
    main->generic_rewards_init_once();
    scene_root = engine::GameObject::create("Ui");
    ASSERT_TRUE(main->generic_rewards_build_scene(&scene_root->transform()));
    // Subscriptions belong to the Main just made, so every start has to make them again. The
    // recorded ids and the tap count are kept across starts.
    main->mhub_sub(MHubMessage{MHubMessageType::Reward, {}, {}, {}},
                   MHubCallback{this, "reward", [this](const MHubMessage& m) { rewards_sent.push_back(*m.id); }});
    main->mhub_sub(MHubMessage{MHubMessageType::Button_Clicked, {}, {}, {}},
                   MHubCallback{this, "tap", [this](const MHubMessage&) { ++taps_heard; }});
  }

  // The path must be relative, since joining an absolute one would replace the temporary folder.
  // Parent folders are created first because ofstream does not make them.
  void write_resource(const std::string& path, const std::string& text) {
    const auto full = dir.path() / "persistent" / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
  }
  // A box whose Enter has its "dummy" events at 0.2 s and 0.7 s.
  void write_test_box() {
    write_resource("clips/Test_Box_Enter.json", R"({"name": "Test_Box_Enter", "length": 1.0, "events": [
        {"time": 0.2, "method": "dummy"}, {"time": 0.7, "method": "dummy"}], "tracks": []})");
    // The folder name Test matches box_name in the "box" configuration. Only the Enter clip is
    // written by the test; the idle and exit clips come from the shipped data.
    write_resource("templates/Boxes/Test/Prefab.json", R"({"name": "Prefab", "components": [
        {"type": "ClipPlayer", "properties": {"clips": ["Test_Box_Enter", "Reward_Box_Idle", "Reward_Box_Exit"]}},
        {"type": "AnimationHelper"}], "children": [{"name": "Body", "children": [{"name": "Lid"}]}]})");
  }

  // Pushes the record straight into the loaded data. Nothing is applied and no save is requested,
  // so balances stay as they are until a presentation gives the rewards.
  void add_record(RewardId id, const std::string& config, std::vector<Value> items) {
    RD r;
    r.reward_id = static_cast<int32_t>(id);
    r.config_json_reward_name = config;
    r.rewards = std::move(items);
    data().rewards.push_back(std::move(r));
  }
  // Applying a record removes it from the ledger, so false after a presentation means that its
  // rewards were given.
  bool pending(RewardId id) {
    for (const RD& r : data().rewards) {
      if (r.reward_id == static_cast<int32_t>(id)) return true;
    }
    return false;
  }

  // Advances the engine only. The fixture's clock in now stands still here, unlike in run_seconds.
  void frame() {
    eng.step_frame(1.0 / 60);
    ++frames;
  }
  void frames_for(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame, so 0.9 s is 54 frames even if the
    // product comes out slightly below 54.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  // Steps until the predicate holds; false after max_seconds.
  bool run_until(const std::function<bool()>& done, double max_seconds = 20) {
    // The predicate is asked before each step, so a condition that already holds costs no frame.
    // It runs once per frame, which lets callers tap from inside it, and once more after the last
    // step.
    for (int i = 0; i < max_seconds * 60; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Press and release at the same point with no frame between them, which makes a click and not a
  // drag.
  void tap() {
    ui.events().pointer_down(0, {270, 480});
    ui.events().pointer_up(0, {270, 480});
  }
  // Runs the presentation to its end, tapping at every tap wait.
  bool run_with_taps(double max_seconds = 30) {
    return run_until(
        [this] {
          // Taps are sent only while a wait is open, so none is spent on a part of the sequence
          // that does not listen.
          if (main->grv_ns.waiting_for_tap > 0) tap();
          return !main->grv_ns.in_progress;
        },
        max_seconds);
  }
  int32_t coins() { return data().get_currency_amount(GameCurrency::Coin); }

  // Declared in the derived class, so it is built after the engine it refers to and destroyed
  // before it.
  engine::UiSystem ui;
  engine::GameObject* scene_root = nullptr;
  std::vector<std::string> rewards_sent;
  int taps_heard = 0;
  // Counts every step; a test sets it to zero to time one stretch.
  int frames = 0;
};

TEST_F(GenericRewardsTest, FallbackWithoutRecordSendsRewardAtOnceAndExits) {
  main->generic_rewards_execute(RewardId::Level_Complete, false, true, {}, std::nullopt, {});
  EXPECT_TRUE(main->grv_ns.in_progress);
  // No frame has been stepped yet, so the message must have gone out inside the execute call.
  ASSERT_EQ(rewards_sent, (std::vector<std::string>{"1"}));
  EXPECT_TRUE(main->grv_s.go_generic_rewards_anim->is_playing("Generic_Reward_Fallback"));
  EXPECT_EQ(main->generic_rewards_state_json()["name"], "Generic_Reward_Fallback");
  EXPECT_EQ(main->generic_rewards_state_json()["reward_id"], "Level_Complete");
  // The end is awaited in two stages, so a sequence that skipped its exit clip would fail here.
  ASSERT_TRUE(
      run_until([this] { return main->grv_s.go_generic_rewards_anim->is_playing("Generic_Reward_Fallback_Exit"); }));
  ASSERT_TRUE(run_until([this] { return !main->grv_ns.in_progress; }));
  EXPECT_TRUE(log.contains("[generic-rewards] Generic Rewards Sequence ended!"));
  EXPECT_TRUE(main->generic_rewards_state_json().is_null());
  EXPECT_EQ(main->iv_ns.all_disabled, 0) << "input given back";
}

TEST_F(GenericRewardsTest, TheTintGoesBackUnderThePopupsAfterwards) {
  engine::TemplateLibrary templates(eng.files());
  engine::GameObject* tint = templates.instantiate("Hud/Items/Tint", &scene_root->transform(), {});
  ASSERT_TRUE(tint);
  engine::GameObject* m = engine::GameObject::create("Manager", &scene_root->transform());
  // The manager stays inactive until its ID and its list are filled in, so its activation already
  // finds the tint listed. The lookup of the tint comes only after that.
  m->set_active(false);
  HudItem* manager = m->add_component<HudItem>();
  manager->ID = HudId::HUD_MANAGER;
  manager->all_huds = {tint->get_component_in_children<HudItem>(true)};
  m->set_active(true);
  ASSERT_TRUE(HudItem::get(HudId::Tint));
  frame();
  auto* canvas = tint->get_component_in_children<engine::Canvas>(true);
  ASSERT_TRUE(canvas);
  // Without this starting state the last check could pass although nothing had been put back.
  ASSERT_FALSE(canvas->override_sorting);
  main->generic_rewards_execute(RewardId::Level_Complete, false, true, {}, std::nullopt, {});
  EXPECT_TRUE(canvas->override_sorting);
  EXPECT_EQ(canvas->sorting_layer, "GenericRewards");
  ASSERT_TRUE(run_until([this] { return !main->grv_ns.in_progress; }));
  frames_for(0.5);  // the sequence's last step waits for the HUD refresh
  // Left overriding its parent's sorting, the tint would draw over the popup it dims.
  EXPECT_FALSE(canvas->override_sorting);
  // This is static and would carry the destroyed objects of this scene into later tests.
  HudItem::screens = {};
}

TEST_F(GenericRewardsTest, CustomPartHoldsThePresentationAndItsHudGroupWins) {
  HudVisibleGroupData start_group;
  start_group.visible = {HudId::Panel_Coins};
  HudVisibleGroupData custom_group;
  custom_group.visible = {HudId::Panel_Gems};
  // Passes Panel_Coins as the group to show afterwards. The custom part's end passes Panel_Gems,
  // and the later one is what the last check expects.
  main->generic_rewards_execute("App_Update", false, false, {}, start_group, RewardId::NONE, {});
  // Raises the hold counter ended to 1. The presentation cannot finish until the matching call
  // lowers it, however many frames pass.
  main->generic_rewards_custom_sequence_started();
  frames_for(5);
  EXPECT_TRUE(main->grv_ns.in_progress) << "held while ended is raised";
  EXPECT_EQ(main->grv_ns.ended, 1);
  main->generic_rewards_custom_sequence_ended(custom_group);
  ASSERT_TRUE(run_until([this] { return !main->grv_ns.in_progress; }));
  ASSERT_TRUE(main->grv_ns.after_completion_hvgd);
  EXPECT_EQ(main->grv_ns.after_completion_hvgd->visible, custom_group.visible);
}

TEST_F(GenericRewardsTest, TapWaitEndsAfterOneSecondWithSeveralLevelRewardsPending) {
  // Two waiting records put the wait into its timed form, and the second one shows that an event's
  // reward id counts as well.
  add_record(RewardId::Level_Complete, "economy.reward.items", {coin(10)});
  add_record(static_cast<RewardId>(2001), "economy.reward.items", {coin(5)});
  main->generic_rewards_click_to_continue("Ui/GenericRewards/Header", "Exit");
  EXPECT_EQ(main->grv_ns.waiting_for_tap, 1);
  // The checks at 0.9 s and 1.1 s bracket the one-second limit without depending on the exact
  // frame.
  frames_for(0.9);
  EXPECT_EQ(main->grv_ns.waiting_for_tap, 1);
  frames_for(0.2);
  EXPECT_EQ(main->grv_ns.waiting_for_tap, 0) << "ended without a tap";
  // No click was heard, so it was the timer that closed the wait.
  EXPECT_EQ(taps_heard, 0);
  EXPECT_FALSE(main->grv_s.go_header_anim->is_playing("Exit")) << "its follow-up clip is not played";
  main->generic_rewards_action_enter();
  frames_for(0.5);
  EXPECT_FALSE(main->grv_ns.action_visibility) << "the action text does not enter";
}

TEST_F(GenericRewardsTest, TapWaitPlaysItsClipOnATap) {
  // The ledger is empty here, and 0.2 s is far below the one-second limit, so only the tap can end
  // this wait.
  main->generic_rewards_click_to_continue("Ui/GenericRewards", "Reset");
  frames_for(0.2);
  tap();
  frame();
  EXPECT_EQ(main->grv_ns.waiting_for_tap, 0);
  EXPECT_EQ(taps_heard, 1);
  EXPECT_TRUE(log.contains("[tutorial] Continue clicked"));
}

TEST_F(GenericRewardsTest, HeaderTextFromDefaultOrNone) {
  struct Case {
    const char* config;
    const char* text;
    bool shown;
  };
  const Case cases[] = {{"economy.reward.custom_default_header", "Rewards", true},
                        {"economy.reward.custom_empty_header", "", false}};
  for (const Case& c : cases) {
    // Both cases run on the same Main, so the first one's record and visible header have to go
    // before the second.
    data().rewards.clear();
    main->grv_ns.header_visibility = false;
    add_record(RewardId::App_Update, c.config, {coin(1)});
    main->generic_rewards_anim_for_reward(RewardId::App_Update, std::nullopt, std::nullopt);
    frames_for(0.1);
    EXPECT_EQ(main->grv_s.txt_headers[0]->text(), c.text) << c.config;
    EXPECT_EQ(main->grv_s.txt_headers[1]->text(), c.text) << c.config;
    // Size 44 and offset -4 come from the default header, also in the case where no text is shown.
    EXPECT_EQ(main->grv_s.txt_headers[0]->font_size, 44) << c.config;
    EXPECT_FLOAT_EQ(main->grv_s.txt_headers[0]->transform().local_position().y, -4) << c.config;
    EXPECT_EQ(log.contains("[generic-rewards] generic_rewards_header_enter"), c.shown) << c.config;
    EXPECT_TRUE(pending(RewardId::App_Update)) << "a custom reveal applies nothing by itself";
    // The second case expects the header line to be absent, so the first case's line must not
    // remain.
    log.clear();
  }
}

TEST_F(GenericRewardsTest, GiveRewardsAppliesOnceAndRemovesTheRecord) {
  add_record(RewardId::App_Update, "economy.reward.custom_default_header", {coin(40)});
  // This call selects the record that the give-rewards point below will apply. With the Custom
  // display type, the reveal itself leaves the balances alone.
  main->generic_rewards_anim_for_reward(RewardId::App_Update, std::nullopt, std::nullopt);
  const int32_t before = coins();
  main->generic_rewards_give_rewards();
  EXPECT_EQ(coins(), before + 40);
  EXPECT_FALSE(pending(RewardId::App_Update));
  main->generic_rewards_give_rewards();
  EXPECT_EQ(coins(), before + 40) << "a second give-rewards point applies nothing";
}

TEST_F(GenericRewardsTest, EventWalkRevealsTwoStagesInARow) {
  EventData ed;
  ed.id = 2;
  // Shown progress goes from 0 to 25, which passes the targets 10 and 20 but not 30, so two stages
  // are due.
  for (int target : {10, 20, 30}) {
    EventData::Stage s;
    s.progression_target = target;
    s.generic_reward_info = Value{{"reward_display_type", "Items"}};
    ed.stages.push_back(s);
  }
  main->ev_ns.events_data.push_back(ed);
  Data::EventParticipationData p;
  p.event_type_id = 2;
  p.state = Data::EventParticipationData::State::Active;
  p.new_progress_for_display = 25;
  data().event_participations.push_back(p);
  // Records 2001 and 2002 are the rewards of the first two stages of event 2. Together they hold
  // 10 + 20 = 30 coins.
  add_record(static_cast<RewardId>(2001), "economy.reward.items", {coin(10)});
  add_record(static_cast<RewardId>(2002), "economy.reward.items", {coin(20)});
  const int32_t before = coins();
  main->grv_s.go_generic_rewards->set_active(true);  // as a presentation shows it
  // Called directly and not through an execute, so the loop below watches the hold counter and not
  // in_progress.
  main->generic_rewards_events_maybe_execute_rewards("", std::nullopt);
  EXPECT_EQ(main->grv_ns.ended, 2) << "the walk and its first reveal";
  ASSERT_TRUE(run_until([this] {
    if (main->grv_ns.waiting_for_tap > 0) tap();
    return main->grv_ns.ended == 0;
  }));
  EXPECT_EQ(coins(), before + 30);
  EXPECT_FALSE(pending(static_cast<RewardId>(2001)));
  EXPECT_FALSE(pending(static_cast<RewardId>(2002)));
  const auto& walked = data().event_participations[0];
  // When the walk is over, the new progress has become the shown one and the field it came from is
  // back at zero, so the same stages are not walked again.
  EXPECT_EQ(walked.progression_for_display, 25);
  EXPECT_EQ(walked.new_progress_for_display, 0);
  // One line per stage: two stages make two separate reveals, neither of them with a box.
  EXPECT_EQ(log.count("[generic-rewards] generic_rewards_execute_rd_box_and_rewards_helper is_box: False"), 2u);
}

TEST(GenericRewardsOrder, DisplayOrder) {
  struct Case {
    std::vector<Value> items;
    std::vector<std::string> expected;  // by dump
  };
  // Virtual items go by their item type, currencies by their currency type.
  auto name = [](const Value& v) {
    return v.contains("virtual_item_type") ? v["virtual_item_type"].get<std::string>()
                                           : v["currency_type"].get<std::string>();
  };
  // Life, gems, the showroom item and coin move to the front in that order. The others keep the
  // order they came in: inbooster2 stays ahead of prebooster1 and inbooster1, and money ahead of
  // extra_moves.
  const Case cases[] = {
      {{coin(100), vi("life", 1), gems(50)}, {"life", "gems", "coin"}},
      {{vi("inbooster1", 1), vi("showroom_item", 1), coin(5)}, {"showroom_item", "coin", "inbooster1"}},
      {{vi("inbooster2", 1), vi("prebooster1", 1), vi("inbooster1", 1)}, {"inbooster2", "prebooster1", "inbooster1"}},
      {{Value{{"type", "currency"}, {"currency_type", "money"}, {"amount", 1}}, vi("extra_moves", 5), coin(1)},
       {"coin", "money", "extra_moves"}},
  };
  for (const Case& c : cases) {
    // The sort works in place and the table is const, so each case sorts a copy.
    std::vector<Value> items = c.items;
    MainGenericRewards::generic_rewards_sort_for_display(items);
    std::vector<std::string> got;
    for (const Value& v : items) got.push_back(name(v));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(GenericRewardsOrder, PlainBoxNames) {
  // Letters, digits, underscore and hyphen are accepted. The name becomes one folder of a template
  // path such as Boxes/Test/Prefab, so a slash, a dot, a space or an empty text is refused.
  for (const char* ok : {"Wooden", "Gold_2", "box-1"})
    EXPECT_TRUE(MainGenericRewards::generic_rewards_is_plain_name(ok));
  for (const char* bad : {"", "../Wooden", "a/b", "Gold box", "x.json"}) {
    EXPECT_FALSE(MainGenericRewards::generic_rewards_is_plain_name(bad)) << bad;
  }
}

TEST_F(GenericRewardsTest, BoxFliesInForHalfASecondFromItsDummyEvents) {
  write_test_box();
  add_record(RewardId::App_Update, "economy.reward.box", {coin(30)});
  // The pose the box flies in from; it must be set before execute, which places the box there at
  // once.
  main->grv_ns.ref_position = {0, -300, 0};
  main->grv_ns.ref_scale = {0.5f, 0.5f, 0.5f};
  main->generic_rewards_execute("", false, true, {}, std::nullopt, RewardId::App_Update, {});
  engine::Transform& root = *main->grv_s.tr_boxes_root;
  EXPECT_NE(root.local_position().y, 0) << "starts at the reference";
  // The flight lasts as long as the gap between the two dummy events, 0.7 - 0.2 = 0.5 s, counted
  // from the start and not from the first event. After 27 frames the box is still on its way,
  // after 33 it has landed.
  frames_for(0.45);
  EXPECT_NE(root.local_position().y, 0) << "still flying";
  frames_for(0.1);
  EXPECT_FLOAT_EQ(root.local_position().y, 0) << "landed at 0.5 s";
  EXPECT_FLOAT_EQ(root.local_scale().x, 1);
  ASSERT_TRUE(run_until([this] { return main->grv_ns.waiting_for_tap > 0; }));
  EXPECT_EQ(main->grv_s.txt_action->text(), "Tap to Open");
  ASSERT_TRUE(run_with_taps());
  EXPECT_FALSE(pending(RewardId::App_Update));
}

TEST_F(GenericRewardsTest, BalancesChangeWhenTheFirstWidgetLandsOnly) {
  add_record(RewardId::App_Update, "economy.reward.items", {coin(30), vi("life", 1), gems(50)});
  const int32_t coins_before = coins();
  main->generic_rewards_execute("", false, true, {}, std::nullopt, RewardId::App_Update, {});
  // The reveal stops at a tap wait with all three items shown and the record still unapplied.
  ASSERT_TRUE(run_until([this] { return main->grv_ns.waiting_for_tap > 0; }));
  EXPECT_EQ(main->grv_s.txt_action->text(), "Tap to Continue");
  EXPECT_EQ(coins(), coins_before) << "not when the reveal starts";
  int applies_seen = 0;
  tap();
  // Stops on the very frame the balance changes, so the count below is taken before the other
  // widgets have finished.
  ASSERT_TRUE(run_until([&] {
    if (coins() != coins_before) ++applies_seen;
    return coins() != coins_before;
  }));
  EXPECT_EQ(log.count("[generic-rewards] generic_rewards_spend_execute"), 1u);
  ASSERT_TRUE(run_with_taps());
  EXPECT_EQ(coins(), coins_before + 30);
  // The first landing applies the whole record. If each widget applied it, three items would give
  // 90 coins and not 30.
  EXPECT_EQ(log.count("[generic-rewards] generic_rewards_spend_execute"), 1u) << "later widgets apply nothing";
}

TEST_F(GenericRewardsTest, DoubleRewardsLingerOneAndAHalfSeconds) {
  auto run = [this](bool doubled) {
    // Each run gets a new Main and a new scene, so the two differ only in the flag. The flag is
    // set after this call because it lives in that Main.
    start_world();
    main->spv_ns.is_double_rewards_active = doubled;
    add_record(RewardId::App_Update, "economy.reward.items", {coin(30)});
    main->generic_rewards_execute("", false, true, {}, std::nullopt, RewardId::App_Update, {});
    EXPECT_TRUE(run_until([this] { return main->grv_ns.waiting_for_tap > 0; }));
    tap();
    // Counting starts at the tap, so the time before it plays no part.
    frames = 0;
    EXPECT_TRUE(run_until([this] { return !main->grv_ns.in_progress; }));
    return frames;
  };
  const int plain = run(false);
  const int doubled = run(true);
  // Subtracting the plain run cancels the clips both runs share. What remains is 1.5 s * 60 = 90
  // frames, with two frames of tolerance.
  EXPECT_NEAR(doubled - plain, 90, 2);
}

TEST_F(GenericRewardsTest, BadBoxNameRevealsItems) {
  add_record(RewardId::App_Update, "economy.reward.bad_box", {coin(30)});
  main->generic_rewards_execute("", false, true, {}, std::nullopt, RewardId::App_Update, {});
  // A refused box name changes only the way the reward is shown: the items are revealed without a
  // box and the record is still applied.
  ASSERT_TRUE(run_with_taps());
  EXPECT_TRUE(log.contains("box_name '../Wooden' is no plain name"));
  EXPECT_FALSE(pending(RewardId::App_Update));
}

TEST_F(GenericRewardsTest, PresentationEndingEarlyLeavesTheRecordPending) {
  add_record(RewardId::App_Update, "economy.reward.custom_default_header", {coin(30)});
  // Names the clip directly and passes no reward id, so the sequence is the clip alone.
  main->generic_rewards_execute("App_Update", false, true, {}, std::nullopt, RewardId::NONE, {});
  ASSERT_TRUE(run_until([this] { return !main->grv_ns.in_progress; }));
  EXPECT_TRUE(pending(RewardId::App_Update)) << "the clip has no give-rewards point: the next start applies it";
}

// ---- comeback rewards ----

class ComebackTest : public GenericRewardsTest {
 protected:
  // Now as a UTC date and time; the previous session started `away` seconds ago.
  int32_t set_now(int32_t ut) {
    // Widened before the multiplication, since 1800014400 * 1000 does not fit 32 bits. The zero
    // offset makes local time equal to UTC.
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(ut) * 1000, 0});
    return ut;
  }
  // Returns the id of the chosen entry, or -1 for none. A successful choice also stamps the day,
  // so a second call on the same day depends on the first.
  int32_t choose(int32_t last_session_start) {
    data().analytics.session.start_time = last_session_start;
    main->comeback_rewards_init_once();
    return main->cbv_ns.ready_comeback_reward_id;
  }
};

constexpr int32_t DAY = 86400;
// 2027-01-15 12:00 UTC.
constexpr int32_t NOON = 1800014400;

TEST_F(ComebackTest, ChoosesTheLargestDayReached) {
  struct Case {
    int32_t days_away;
    int32_t expected;
  };
  // Ten days away reaches day 7 but not day 14, hence id 2. Two days reach nothing, and sixty stay
  // with the last entry.
  const Case cases[] = {{3, 1}, {7, 2}, {14, 3}, {10, 2}, {2, -1}, {60, 3}};
  for (const Case& c : cases) {
    set_now(NOON);
    // The case before may have stamped today, which would turn this one into -1.
    data().comeback_rewards.last_comeback_reward_date = 0;
    EXPECT_EQ(choose(NOON - c.days_away * DAY), c.expected) << c.days_away;
  }
}

TEST_F(ComebackTest, OncePerUtcDayAndCalendarDays) {
  set_now(NOON);
  ASSERT_EQ(choose(NOON - 8 * DAY), 2);
  EXPECT_EQ(choose(NOON - 8 * DAY), -1) << "a second start on the same UTC day";
  // The stamp is the start of the UTC day, twelve hours before noon, and it is already in the save
  // file at this point.
  EXPECT_EQ(saved_json()["comeback_rewards"]["last_comeback_reward_date"], NOON - 12 * 3600);

  // Left at 23:00, back at 01:00 the next day: one day away.
  Value cfg = Value::parse(config_text);
  cfg["economy"]["reward"]["comeback"] = Value::parse(
      R"([{"id": 9, "day": 1, "pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 1}]}}])");
  config_text = cfg.dump();
  // The new Main reads the changed list and loads the stamp of the 15th from the save. The next
  // choice falls on the 16th, so the stamp does not block it.
  start_world();
  set_now(NOON + 13 * 3600);  // 01:00 the next day
  // Only two hours have passed, but midnight lies between them, and that counts as one day.
  EXPECT_EQ(choose(NOON + 11 * 3600), 9);
  // A fresh install: no session recorded, 0 days away.
  data().comeback_rewards.last_comeback_reward_date = 0;
  // A start time of 0 means no earlier session and not an absence since 1970. The stamp is cleared
  // above so that the once-a-day rule cannot be what gives -1.
  EXPECT_EQ(choose(0), -1);
}

TEST_F(ComebackTest, PriorityItemGrantsPresentsAndCompletesAfterThePresentation) {
  set_now(NOON);
  ASSERT_EQ(choose(NOON - 10 * DAY), 2);
  EXPECT_TRUE(main->priority_comeback_rewards_should_show());
  const int32_t before = coins();
  main->priority_comeback_rewards_show();
  // Showing uses up the choice at once, so the popup queue cannot offer it again while it is still
  // on screen.
  EXPECT_FALSE(main->priority_comeback_rewards_should_show());
  const auto id = static_cast<RewardId>(2000003);
  // The grant is in the ledger before its animation runs, so a presentation that is cut short
  // leaves it pending and not lost.
  EXPECT_TRUE(pending(id));
  EXPECT_EQ(main->generic_rewards_state_json()["name"], "Comeback_Reward_2");
  EXPECT_EQ(main->priority_comeback_rewards_is_complete(),
            MainPopupPriority::PopupPriorityCompleteResult::NotCompleted);
  ASSERT_TRUE(run_with_taps());
  EXPECT_EQ(main->priority_comeback_rewards_is_complete(), MainPopupPriority::PopupPriorityCompleteResult::Closed);
  EXPECT_FALSE(pending(id));
  // Ten days away chose the day 7 entry, which is worth 500 coins.
  EXPECT_EQ(coins(), before + 500);
}

TEST_F(ComebackTest, StubsGiveTheirFixedResults) {
  // Set to something other than zero so that the reset below can be seen.
  data().mystery_chest.last_shown_chest_rarity_id = 2;
  main->economy_init_once();
  EXPECT_EQ(data().mystery_chest.last_shown_chest_rarity_id, 0);
  EXPECT_FALSE(main->economy_is_section_unlocked(1));
  EXPECT_TRUE(main->economy_rewards_from_source(1, 0).is_null());
  // Even a request for Gold gives null items and the rarity None.
  const auto [items, rarity] = main->calculate_mystery_chest_rewards(MainComeback::ChestRarityType::Gold);
  EXPECT_TRUE(items.is_null());
  EXPECT_EQ(rarity, MainComeback::ChestRarityType::None);
  EXPECT_EQ(main->economy_get_source_from_mystery_chest_type_selection({}), EconomyDefinition::SourceType::None);
  // With no chest pending, the chest steps hand their clip on and end.
  main->generic_rewards_mystery_chest_maybe_execute("Ui/GenericRewards", "Reset");
  frame();
  // The step has released its hold again, and the clip name it was given is kept as the next one
  // to play.
  EXPECT_EQ(main->grv_ns.ended, 0);
  EXPECT_EQ(main->grv_ns.anim_for_reward_next_cb_anim_name, std::optional<std::string>("Reset"));
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

TEST(GenericRewardsClipCheck, ShippedClipsPassAndBadOnesAreNamed) {
  Tovu::Test::TempDir dir;
  engine::Engine eng;
  eng.files().set_resources_dir("data");
  {
    // This library lives only in this block, so the one made further down starts with nothing
    // loaded and reads the files written in between.
    engine::ClipLibrary clips(eng.files());
    EXPECT_EQ(generic_rewards_check_clips(eng.files(), clips), std::vector<std::string>{});
  }
  // An overlay whose clip grants nothing and ends a custom part it never began.
  eng.files().set_persistent_dir(dir.path());
  std::filesystem::create_directories(dir.path() / "templates/Rewards");
  std::filesystem::create_directories(dir.path() / "clips");
  // The persistent folder is looked in first, so this template takes the place of the shipped
  // overlay and its clip list decides what is checked.
  std::ofstream(dir.path() / "templates/Rewards/GenericRewards.json")
      << R"({"name": "GenericRewards", "components": [{"type": "ClipPlayer", "properties": {"clips":
            ["Reset", "Bad", "Bad_Exit", "Good", "Good_Exit"]}}]})";
  // The only event lowers the hold, with nothing before it that raised it and no way to a
  // give-rewards point. One clip thus breaks two rules.
  std::ofstream(dir.path() / "clips/Bad.json")
      << R"({"name": "Bad", "length": 1, "events": [{"time": 0.5, "method": "custom_reward_sequence_ended"}]})";
  std::ofstream(dir.path() / "clips/Bad_Exit.json") << R"({"name": "Bad_Exit", "length": 0.1})";
  // Good gives nothing by itself. It passes because the check follows the clip named after the
  // comma in its tap event, and Good_Next gives the rewards without being in the overlay's list.
  std::ofstream(dir.path() / "clips/Good.json") << R"({"name": "Good", "length": 1, "events": [
      {"time": 0.1, "method": "click_to_continue", "text": "Ui/GenericRewards,Good_Next"}]})";
  std::ofstream(dir.path() / "clips/Good_Next.json")
      << R"({"name": "Good_Next", "length": 1, "events": [{"time": 0.1, "method": "give_rewards"}]})";
  std::ofstream(dir.path() / "clips/Good_Exit.json") << R"({"name": "Good_Exit", "length": 0.1})";
  engine::ClipLibrary clips(eng.files());
  // Each broken rule has its own line. Reset and the two exit clips carry no give-rewards point
  // either and are not reported.
  EXPECT_EQ(generic_rewards_check_clips(eng.files(), clips),
            (std::vector<std::string>{"Bad: lowers the presentation's hold 1 time(s) without a raise",
                                      "Bad: reaches neither give_rewards nor a reveal"}));
}

}  // namespace
}  // namespace Tovu
