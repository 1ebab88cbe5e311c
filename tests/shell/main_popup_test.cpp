// The screen manager and the popup manager on a scene made in code: screen objects,
// a screen clip player and popup canvases with clips of known lengths, handlers
// called by name recorded in order, and the input counters compared around each
// sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/hud_item.h"
#include "shell/screens_scene.h"

namespace Tovu::test {

namespace {

// The clips carry only a name and a length in seconds. WrapMode::Once lets each one come to an
// end, and the sequences under test wait for that end before they go on.
engine::ClipPtr clip(const std::string& name, float length) {
  return std::make_shared<engine::Clip>(name, length, engine::WrapMode::Once);
}

// Each test gets its own engine, Main and scene, built in the constructor so that the first line
// of a test can already switch screens or open popups. Handlers replaced through record() and
// every hub message land in the one list, calls, so their relative order can be compared.
struct World : ::testing::Test {
  World() {
    engine.files().set_resources_dir("data");
    ui.set_screen(engine::UiScreen{});
    auto& v = main.main_vars_s;
    // One object serves as both the screen and its canvas, and the enum value is the index into
    // both arrays. A test that needs ids to share an object overwrites the slots itself.
    for (size_t i = 0; i < v.screens.size(); ++i) {
      auto* g = engine::GameObject::create("S" + std::to_string(i));
      v.screens[i] = g;
      v.screen_canvases[i] = g;
    }
    auto* anim = engine::GameObject::create("ScreenAnim");
    v.screen_puzzle_non_canvas_anim = anim->add_component<engine::ClipPlayer>();
    // These are the only two screen clips: one for leaving Cinematic, one for entering
    // Episode_Main. The test that times a switch goes from the first screen to the second and
    // depends on both lengths.
    v.screen_puzzle_non_canvas_anim->add_clip(clip("screen_cinematic_exit", 0.5f));
    v.screen_puzzle_non_canvas_anim->add_clip(clip("screen_episode_main_enter", 0.25f));

    auto* popups = engine::GameObject::create("Popups");
    popups->add_component<engine::RectTransform>();
    v.go_popups_canvas = popups;
    v.popup_animation = popups->add_component<engine::ClipPlayer>();
    // The two holders tell a shown popup from a waiting one: canvases start under Parked, and a
    // test can look at the child count of Active to see whether anything is in front.
    auto* active = engine::GameObject::create("Active", &popups->transform());
    v.active_popup_holder = active->add_component<engine::RectTransform>();
    v.popup_canvas_group = active->add_component<engine::CanvasGroup>();
    auto* parked = engine::GameObject::create("Parked", &popups->transform());
    v.inactive_popup_holder = parked;
    // All slots start null and only the three ids in the loop below get a canvas. An id to be
    // opened for real in a new test has to be added to that loop, otherwise the request is dropped
    // with a log line.
    v.popup_canvases.assign(MainPopup::NUM_POPUP_IDS, nullptr);
    for (PopupID id : {PopupID::Meta_Quit, PopupID::Information, PopupID::Shop}) {
      auto* g = engine::GameObject::create(std::string(enum_name(id)), &parked->transform());
      g->add_component<engine::RectTransform>();
      auto* accessor = g->add_component<Accessor_PopupBase>();
      // The two names must match the clips added to popup_animation after the loop, since the
      // popup refers to its clips by name only.
      accessor->opening_anim = "Open";
      accessor->closing_anim = "Close";
      auto* close = engine::GameObject::create("Close", &g->transform());
      close->add_component<engine::RectTransform>();
      accessor->btn_close = close->add_component<engine::Button>();
      accessor->btn_close->on_click.add_listener([this] { main.popup_close_top(); });
      v.popup_canvases[static_cast<size_t>(id)] = g;
    }
    // 0.2 s and 0.1 s: 12 and 6 frames.
    v.popup_animation->add_clip(clip("Open", 0.2f));
    v.popup_animation->add_clip(clip("Close", 0.1f));

    // The popup sounds, each with a clip, so that the record of started effects shows them.
    main.msv_ns.sounds_def.sounds = {{"Ui_Popup_Open", SoundID::Ui_Popup_Open, {"ui/popup_open"}},
                                     {"Ui_Popup_Close", SoundID::Ui_Popup_Close, {"ui/popup_close"}}};
    // The hub has to be set up before the subscription. The default-constructed message narrows
    // nothing the tests look for: screen and popup messages of different types and ids all arrive
    // here and are stored as type, space, id, such as "Screen_Opened Cinematic".
    main.mhub_init_once();
    main.mhub_sub(MHubMessage{}, {this, "test", [this](const MHubMessage& m) {
                                    calls.push_back(std::string(enum_name(m.type)) + " " + m.id.value_or(""));
                                  }});
    main.popup_init_once();
  }
  // HudItem::screens is static and outlives the fixture, so it is emptied here. Otherwise the next
  // test would start with entries left from this scene. The body runs before the members, engine
  // included, are destroyed.
  ~World() override { HudItem::screens = {}; }

  // Records the by-name calls, in order, with their name.
  void record(const std::string& name) {
    // In place of a real handler where there is one: the test watches the order only.
    main.call_registry().replace_function<void>(
        name, std::function<void(Main&)>([this, name](Main&) { calls.push_back(name); }));
  }
  // The id is the lower-case form used in call names: "episode_main" gives
  // "screen_episode_main_on_focus" and so on. The back_clicked handler is not in the list; it
  // returns a Task, and the back key test replaces it with that type.
  void record_screen(const std::string& id) {
    for (const char* step : {"init_once", "init", "pre_finit", "finit", "opened", "on_focus", "on_focus_lost"}) {
      record("screen_" + id + "_" + step);
    }
  }
  void record_popup(const std::string& id) {
    for (const char* step : {"init_once", "prepare", "opened", "closed", "sent_to_back", "front_from_back"}) {
      record("popup_" + id + "_" + step);
    }
  }
  // The step is fixed at 1/60 s, so clip lengths turn into frame counts: 0.5 s is 30 frames, 0.1 s
  // is 6.
  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }
  // Idle means no switch running, an empty popup queue and a global input counter of zero. The
  // check comes before the step, so an idle manager gets no frame at all. After 600 frames, 10 s
  // of game time, the loop gives up without failing; the expectations that follow have to catch a
  // sequence that hangs or an input disable that is never given back.
  void until_idle() {
    for (int i = 0; i < 600; ++i) {
      if (!main.pv_ns.is_screen_switching && main.pv_ns.popup_open_close_queue.empty() && main.iv_ns.all_disabled == 0)
        break;
      frames(1);
    }
  }
  // The extra frame is there because until_idle may return without stepping; with it, at least one
  // frame always follows the request. Both flags are false, the same form the clip length test
  // uses.
  void switch_to(ScreenID id, bool loading = false) {
    main.popup_switch_to_screen(id, false, false, loading);
    frames(1);
    until_idle();
  }
  int count(const std::string& entry) const { return static_cast<int>(std::count(calls.begin(), calls.end(), entry)); }
  // The order is from bottom to top: with Information opened over Meta_Quit the result is
  // {"Meta_Quit", "Information"}.
  std::vector<std::string> popup_names() const {
    std::vector<std::string> out;
    for (const auto& info : main.pv_ns.open_popups) out.emplace_back(enum_name(info.popup_id));
    return out;
  }

  // Declaration order matters, as members are built downwards and destroyed upwards. The log
  // capture is in place before the engine starts and stays until it is gone, ui is built on the
  // engine, and main is torn down while both still exist.
  engine::LogCapture log;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Main main{1, 2};
  std::vector<std::string> calls;
};

using Screens = World;
using Popups = World;

}  // namespace

// Screen_Opened is sent once before the opened handler and once after it, so a listener must cope
// with hearing it twice for one switch.
TEST_F(Screens, FirstSwitchRunsInitOnceInitOpenedAndSendsScreenOpenedTwice) {
  record_screen("cinematic");
  const Value before = main.input_state_json();
  bool called = false;
  main.popup_switch_to_screen(ScreenID::Cinematic, true, true, false, [&] { called = true; });
  // The flag is raised inside the call, before any frame has run. until_idle relies on this, for
  // it would otherwise see nothing pending.
  EXPECT_TRUE(main.pv_ns.is_screen_switching);
  until_idle();
  EXPECT_TRUE(called);
  EXPECT_EQ(main.pv_ns.active_screen_id, ScreenID::Cinematic);
  EXPECT_EQ(main.pv_ns.prev_screen_id, ScreenID::None);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"screen_cinematic_init_once", "screen_cinematic_init", "Screen_Opened Cinematic",
                                      "screen_cinematic_opened", "Screen_Opened Cinematic"}));
  EXPECT_TRUE(main.main_vars_s.screens[static_cast<size_t>(ScreenID::Cinematic)]->active_self());
  // The global counter is back; only the screen's mask moved (Hud on).
  EXPECT_EQ(main.iv_ns.all_disabled, before["all_disabled"].get<int>());
  EXPECT_TRUE(main.input_is_enabled(MainInput::InputStateFor::Hud));
}

// The path is Cinematic, Episode_Main, Cinematic. Cinematic is entered twice and left once, hence
// two init calls, one pre_finit and one finit, while init_once stays at one for the life of Main.
TEST_F(Screens, SecondVisitCallsOnlyInitAndSwitchingToTheActiveScreenDoesNothing) {
  record_screen("cinematic");
  record_screen("episode_main");
  switch_to(ScreenID::Cinematic);
  switch_to(ScreenID::Episode_Main);
  switch_to(ScreenID::Cinematic);
  EXPECT_EQ(count("screen_cinematic_init_once"), 1);
  EXPECT_EQ(count("screen_cinematic_init"), 2);
  EXPECT_EQ(count("screen_cinematic_pre_finit"), 1);
  EXPECT_EQ(count("screen_cinematic_finit"), 1);
  calls.clear();
  bool called = false;
  // A switch to the screen that is already active is refused entirely, and its completion callback
  // is not run either. A caller must not make later work depend on that callback without checking
  // the active screen.
  main.popup_switch_to_screen(ScreenID::Cinematic, false, false, false, [&] { called = true; });
  frames(30);
  EXPECT_FALSE(called);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Screens, ExitClipLoadingAndEnterClipTakeTheirLengths) {
  switch_to(ScreenID::Cinematic);
  int n = 0;
  main.popup_switch_to_screen(ScreenID::Episode_Main, false, false, false);
  // The cap of 600 turns a switch that never ends into a failed upper bound instead of an endless
  // loop. The lower bound of 45 is the two clips alone, 30 + 15 frames; the upper one leaves a few
  // frames for the waits between steps.
  while (main.pv_ns.is_screen_switching && n < 600) {
    frames(1);
    ++n;
  }
  // 0.5 s exit (30 frames), one frame, 0.25 s enter (15 frames), plus the frame waits
  // (the episode screen's room takes one more).
  EXPECT_GE(n, 45);
  EXPECT_LE(n, 53);
}

TEST_F(Screens, IdsSharingOneObjectKeepItActiveAndInPlace) {
  auto& v = main.main_vars_s;
  // Showroom_Room_Edit now points at Showroom's object in both arrays. Hiding the screen being
  // left would therefore hide the one being entered, which is why active_self is checked on each
  // of the first frames and not only at the end.
  v.screens[static_cast<size_t>(ScreenID::Showroom_Room_Edit)] = v.screens[static_cast<size_t>(ScreenID::Showroom)];
  v.screen_canvases[static_cast<size_t>(ScreenID::Showroom_Room_Edit)] =
      v.screen_canvases[static_cast<size_t>(ScreenID::Showroom)];
  switch_to(ScreenID::Showroom);
  engine::GameObject* shared = v.screens[static_cast<size_t>(ScreenID::Showroom)].get();
  // A z of 5 puts the object visibly out of place. Finding 0 after the switch shows that the
  // entered screen is positioned even when its object was active all along.
  shared->transform().set_local_position({0, 0, 5});
  main.popup_switch_to_screen(ScreenID::Showroom_Room_Edit, true, true, false);
  for (int i = 0; i < 10; ++i) {
    frames(1);
    EXPECT_TRUE(shared->active_self());
  }
  until_idle();
  EXPECT_EQ(main.pv_ns.active_screen_id, ScreenID::Showroom_Room_Edit);
  EXPECT_FLOAT_EQ(shared->transform().local_position().z, 0);
}

// On this screen a switch ends with is_hvgd_applied still false and a request flag raised in its
// place, although both Screen_Opened messages have been sent. Losing focus in that state is
// silent, because on_focus never ran and has nothing to be paired with.
TEST_F(Screens, MetaScreenFocusIsPostponedAndALostFocusNeverAppliedSendsNothing) {
  record_screen("episode_main");
  switch_to(ScreenID::Episode_Main);
  EXPECT_FALSE(main.pv_ns.is_hvgd_applied);
  EXPECT_TRUE(main.ppv_ns.needs_screen_hvgd_apply);
  EXPECT_EQ(count("Screen_Opened Episode_Main"), 2);
  calls.clear();
  main.popup_screen_lost_focus();
  frames(2);
  EXPECT_TRUE(calls.empty());
  // The priority engine's apply: on_focus starts and Screen_Opened follows.
  main.popup_screen_got_focus(false);
  frames(2);
  EXPECT_TRUE(main.pv_ns.is_hvgd_applied);
  EXPECT_EQ(calls, (std::vector<std::string>{"screen_episode_main_on_focus", "Screen_Opened Episode_Main"}));
}

// The argument of popup_screen_got_focus decides between postponing (true) and applying at once
// (false), but a running tutorial overrides true. Without that the screen would wait for an apply
// that does not come before the tutorial ends.
TEST_F(Screens, AMetaScreenRegainingFocusDuringATutorialAppliesItsHudAtOnce) {
  record_screen("episode_main");
  switch_to(ScreenID::Episode_Main);
  main.popup_screen_got_focus(false);
  ASSERT_TRUE(main.pv_ns.is_hvgd_applied);
  // A popup of a tutorial step opens and closes: the engine shows nothing until the
  // tutorial ends, so the screen does not wait for it.
  main.mtv_ns.is_executing = true;
  main.popup_screen_lost_focus();
  // The flag is cleared by hand so that the check below shows whether this focus call raised it,
  // not whether an earlier one did.
  main.ppv_ns.needs_screen_hvgd_apply = false;
  main.popup_screen_got_focus(true);
  EXPECT_TRUE(main.pv_ns.is_hvgd_applied);
  EXPECT_FALSE(main.ppv_ns.needs_screen_hvgd_apply);
  main.mtv_ns.is_executing = false;
  main.popup_screen_lost_focus();
  main.popup_screen_got_focus(true);
  EXPECT_FALSE(main.pv_ns.is_hvgd_applied) << "postponed again once the tutorial is over";
}

TEST_F(Screens, LoadingClipFollowsTheLevelAndTheReason) {
  using R = MainScreen::ShowLoadingReason;
  main.ds.data = std::make_shared<Data>();
  main.ds.data->level_progress.push_back({});
  struct Case {
    int level;
    ScreenID to;
    R reason;
    const char* expected;
  };
  // Level 3 appears with three outcomes: its own clip on the way to Puzzle, the episode clip for
  // reason Episode_2, and the generic clip for another screen with no reason. So the level counts
  // only when the target is Puzzle.
  const Case cases[] = {{3, ScreenID::Puzzle, R::None, "Loading_Level_Bomb"},
                        {8, ScreenID::Puzzle, R::None, "Loading_Level_PowerUpCreation"},
                        {1, ScreenID::Puzzle, R::None, "Loading_Level_Rocket"},
                        {3, ScreenID::Episode_Main, R::Episode_2, "Loading_Episode"},
                        {3, ScreenID::Episode_Main, R::None, "Loading_Generic"}};
  for (const auto& c : cases) {
    main.ds.data->level_progress[0].index = c.level;
    EXPECT_EQ(main.main_loading_choose_anim(c.to, c.reason), c.expected) << c.level;
  }
  const std::vector<std::string> random_ones = {"Loading_Level_Rocket",   "Loading_Level_Bomb",
                                                "Loading_Level_Disco",    "Loading_Level_RocketRocket",
                                                "Loading_Level_BombBomb", "Loading_Level_BombRocket"};
  // Levels 0 and 9 have no clip of their own and draw from the list. The 50 draws check that no
  // name outside it comes up; they do not require each name to appear.
  for (int level : {0, 9}) {
    main.ds.data->level_progress[0].index = level;
    for (int i = 0; i < 50; ++i) {
      const std::string name = main.main_loading_choose_anim(ScreenID::Puzzle, R::None);
      EXPECT_NE(std::find(random_ones.begin(), random_ones.end(), name), random_ones.end()) << name;
    }
  }
}

// Three blocks are tried one at a time: a running tutorial, the grv_ns sequence and disabled Hud
// input. Each is lifted before the next is set, so each has to stop the key by itself.
TEST_F(Screens, BackKeyIsIgnoredWhileBlockedAndOtherwiseClosesOrAsksTheScreen) {
  switch_to(ScreenID::Cinematic);
  int back = 0;
  // The replacement must be a coroutine returning engine::Task, the type this call is registered
  // with. It counts in a local captured by reference, which is fine only because the test's frames
  // all run before the local goes away.
  main.call_registry().replace_function<engine::Task>(
      "screen_cinematic_back_clicked", std::function<engine::Task(Main&)>([&back](Main&) -> engine::Task {
        ++back;
        co_return;
      }));
  main.mtv_ns.is_executing = true;
  main.main_process_back_button();
  main.mtv_ns.is_executing = false;
  main.grv_ns.in_progress = true;
  main.main_process_back_button();
  main.grv_ns.in_progress = false;
  main.input_disable(MainInput::InputStateFor::Hud);
  main.main_process_back_button();
  main.input_enable(MainInput::InputStateFor::Hud);
  // These frames give a handler started by mistake the time to run, so that a count of 0 means
  // something.
  frames(2);
  EXPECT_EQ(back, 0);
  main.main_process_back_button();
  frames(2);
  EXPECT_EQ(back, 1);

  main.popup_open(PopupID::Meta_Quit);
  until_idle();
  ASSERT_EQ(popup_names(), std::vector<std::string>{"Meta_Quit"});
  // With a popup open the key closes the popup and the screen is not asked, so the count stays at
  // 1.
  main.main_process_back_button();
  until_idle();
  EXPECT_TRUE(popup_names().empty());
  EXPECT_EQ(back, 1);
}

TEST_F(Popups, OverAnotherAndBackInOrderWithoutASecondPrepare) {
  switch_to(ScreenID::Cinematic);
  record_popup("meta_quit");
  record_popup("information");
  const Value before = main.input_state_json();
  main.popup_open(PopupID::Meta_Quit);
  until_idle();
  main.popup_open(PopupID::Information);
  until_idle();
  EXPECT_EQ(popup_names(), (std::vector<std::string>{"Meta_Quit", "Information"}));
  main.popup_close_top();
  until_idle();
  main.popup_close_top();
  until_idle();
  EXPECT_TRUE(popup_names().empty());
  // The lower popup is sent to the back, and its Popup_Closed goes out, before the new one is even
  // initialised. On the way back Meta_Quit gets front_from_back in place of prepare and opened,
  // yet Popup_Opened is sent again. That makes three opened and three closed messages for two
  // popups, but only two sounds of each kind.
  const std::vector<std::string> expected = {
      "popup_meta_quit_init_once",       "popup_meta_quit_prepare",      "popup_meta_quit_opened",
      "Popup_Opened Meta_Quit",          "popup_meta_quit_sent_to_back", "Popup_Closed Meta_Quit",
      "popup_information_init_once",     "popup_information_prepare",    "popup_information_opened",
      "Popup_Opened Information",        "popup_information_closed",     "Popup_Closed Information",
      "popup_meta_quit_front_from_back", "Popup_Opened Meta_Quit",       "popup_meta_quit_closed",
      "Popup_Closed Meta_Quit"};
  std::vector<std::string> popup_calls;
  // Only popup handlers and popup messages are kept; the screen's own messages, also in calls,
  // would mix into the order.
  for (const auto& c : calls) {
    if (c.rfind("popup_", 0) == 0 || c.rfind("Popup_", 0) == 0) popup_calls.push_back(c);
  }
  EXPECT_EQ(popup_calls, expected);
  // Open, open, close, close: the sounds of the shown popups only (not when sent back).
  std::vector<SoundID> sounds;
  for (const auto& s : main.msv_ns.started) sounds.push_back(s.sound_id);
  EXPECT_EQ(sounds, (std::vector<SoundID>{SoundID::Ui_Popup_Open, SoundID::Ui_Popup_Open, SoundID::Ui_Popup_Close,
                                          SoundID::Ui_Popup_Close}));
  // The whole input state is compared, not just the global counter, so a mask left changed also
  // fails here.
  EXPECT_EQ(main.input_state_json(), before);
  EXPECT_FALSE(main.main_vars_s.go_popups_canvas->active_self());
}

TEST_F(Popups, DontBringPrevLeavesTheBelowOneInTheBack) {
  switch_to(ScreenID::Cinematic);
  record_popup("meta_quit");
  const Value before = main.input_state_json();
  main.popup_open(PopupID::Meta_Quit);
  main.popup_open(PopupID::Information);
  until_idle();
  // The last argument keeps the popup below from returning. Meta_Quit stays in the list of open
  // popups but not under the active holder, which is left with no children.
  main.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, true);
  until_idle();
  EXPECT_EQ(popup_names(), std::vector<std::string>{"Meta_Quit"});
  EXPECT_EQ(main.main_vars_s.active_popup_holder->game_object().child_count(), 0u);
  EXPECT_EQ(count("popup_meta_quit_front_from_back"), 0);
  // Meta_Quit is already in the back when Shop opens over it, so sent_to_back must not run a
  // second time. Closing Shop in the normal way brings it to the front again, and one more close
  // empties the list.
  main.popup_open(PopupID::Shop);
  until_idle();
  EXPECT_EQ(popup_names(), (std::vector<std::string>{"Meta_Quit", "Shop"}));
  EXPECT_EQ(count("popup_meta_quit_sent_to_back"), 1);
  main.popup_close_top();
  until_idle();
  main.popup_close_top();
  until_idle();
  EXPECT_EQ(main.input_state_json(), before);
}

TEST_F(Popups, TwoOpensInOneFrameKeepInputOffAndLoseFocusOnce) {
  record_screen("cinematic");
  switch_to(ScreenID::Cinematic);
  // Set by hand because a screen whose focus was never applied loses it silently, and there would
  // be no on_focus_lost to count.
  main.pv_ns.is_hvgd_applied = true;
  const Value before = main.input_state_json();
  main.popup_open(PopupID::Meta_Quit);
  main.popup_open(PopupID::Information);
  // The counter is checked on each frame until both popups are listed, which includes the gap
  // between the end of the first opening and the start of the second. Input coming back for a
  // single frame there would let a tap through.
  for (int i = 0; i < 600 && main.pv_ns.open_popups.size() < 2; ++i) {
    EXPECT_GT(main.iv_ns.all_disabled, before["all_disabled"].get<int>());
    frames(1);
  }
  until_idle();
  EXPECT_EQ(count("screen_cinematic_on_focus_lost"), 1);
  EXPECT_EQ(count("Screen_Closed Cinematic"), 1);
  // Both closes are asked for in the same frame; the second waits in the queue until the first is
  // done.
  main.popup_close_top();
  main.popup_close_top();
  until_idle();
  EXPECT_EQ(main.input_state_json(), before);
}

TEST_F(Popups, ReferrerEmptyNamesTheBelowAbsentStaysAbsent) {
  switch_to(ScreenID::Cinematic);
  // An empty referrer asks for the name of the popup below. The first has nothing below and stays
  // empty, the second becomes "Meta_Quit", and Shop, opened with no referrer at all, stays without
  // one although Information is below it.
  main.popup_open(PopupID::Meta_Quit, {}, {}, std::string());
  main.popup_open(PopupID::Information, {}, {}, std::string());
  main.popup_open(PopupID::Shop);
  until_idle();
  std::vector<std::optional<std::string>> referrers;
  // The keys are the popup's name and its sub id's name joined by an underscore. at() throws on a
  // missing key, so an opening that was not recorded fails the test.
  for (const char* key : {"Meta_Quit_None", "Information_None", "Shop_None"}) {
    referrers.push_back(main.av_ns.popups.at(key).referrer);
  }
  EXPECT_EQ(referrers,
            (std::vector<std::optional<std::string>>{std::string(), std::string("Meta_Quit"), std::nullopt}));
}

TEST_F(Popups, LastCloseWaitsForTheSwitchAndTheRewardSequence) {
  switch_to(ScreenID::Cinematic);
  const Value before = main.input_state_json();
  main.popup_open(PopupID::Meta_Quit);
  until_idle();
  main.grv_ns.in_progress = true;
  main.popup_close_top();
  // 60 frames are far more than the 6 of the closing clip. The popup has left the list by then,
  // but input stays off until the grv_ns flag clears, and comes back within two frames of that.
  frames(60);
  EXPECT_TRUE(popup_names().empty());
  EXPECT_TRUE(main.pv_ns.input_disabled_for_popup_open_close_sequence);
  main.grv_ns.in_progress = false;
  frames(2);
  EXPECT_FALSE(main.pv_ns.input_disabled_for_popup_open_close_sequence);
  EXPECT_EQ(main.input_state_json(), before);
}

TEST_F(Popups, KillAllButTopWithOneChangesNothingWithTwoBalancesInput) {
  switch_to(ScreenID::Cinematic);
  const Value before = main.input_state_json();
  main.popup_open(PopupID::Meta_Quit);
  until_idle();
  const Value one = main.input_state_json();
  // With a single popup there is nothing to kill, and the input state must stay exactly as it was
  // with that popup open.
  main.popup_kill_all_but_top();
  EXPECT_EQ(main.input_state_json(), one);
  EXPECT_EQ(popup_names(), std::vector<std::string>{"Meta_Quit"});
  main.popup_open(PopupID::Information);
  until_idle();
  // Meta_Quit is removed from below and does not come back, so one close is enough to empty the
  // list. The final comparison shows that whatever the killed popup had changed in the input state
  // was given back too.
  main.popup_kill_all_but_top();
  EXPECT_EQ(popup_names(), std::vector<std::string>{"Information"});
  main.popup_close_top();
  until_idle();
  EXPECT_EQ(main.input_state_json(), before);
}

TEST_F(Popups, AnIdWithoutCanvasIsDroppedWithInputGivenBack) {
  switch_to(ScreenID::Cinematic);
  const Value before = main.input_state_json();
  // Opening disables input before the canvas is looked for, so each dropped request has to undo
  // that itself. The ids go one after another: a request that failed to do so would also upset the
  // next.
  for (PopupID id : {PopupID::None, PopupID::Max, PopupID::New_Task_Popup_ONLY_FOR_ANALYTICS}) {
    main.popup_open(id);
    until_idle();
  }
  EXPECT_TRUE(popup_names().empty());
  EXPECT_TRUE(log.contains("has no canvas"));
  EXPECT_EQ(main.input_state_json(), before);
  // This call writes the "no popup is open" line, so it has to come before the log check below it.
  EXPECT_FALSE(main.popup_get_top_info().has_value());
  EXPECT_TRUE(log.contains("no popup is open"));
}

// A line needs a popup name; other keys such as "frame" do not disturb the parse, and a missing
// sub_id reads as None. The bad lines cover an unknown popup, a number in place of a name and an
// unknown sub id beside a valid popup.
TEST(PopupLine, NamesAndSubIdsAreChecked) {
  std::string error;
  auto ok = screens_parse_popup_line(nlohmann::json::parse(R"({"frame": 3, "popup": "Information"})"), error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->popup_id, PopupID::Information);
  EXPECT_EQ(ok->popup_sub_id, PopupSubID::None);
  ok = screens_parse_popup_line(nlohmann::json::parse(R"({"popup": "Generic", "sub_id": "Team_Leave1"})"), error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->popup_sub_id, PopupSubID::Team_Leave1);
  for (const char* bad : {R"({"popup": "Nope"})", R"({"popup": 3})", R"({"popup": "Shop", "sub_id": "X"})"}) {
    EXPECT_FALSE(screens_parse_popup_line(nlohmann::json::parse(bad), error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(MainPopup::popup_get_player_name_or_default(std::string()), "Player");
  EXPECT_EQ(MainPopup::popup_get_player_name_or_default(std::nullopt), "Player");
  // Whether an id may be opened is a separate question from whether its name is known.
  EXPECT_FALSE(popup_id_can_open(PopupID::Level_Complete_Obsolete));
  EXPECT_TRUE(popup_id_can_open(PopupID::IOS14_Att_Permission));
}

}  // namespace Tovu::test
