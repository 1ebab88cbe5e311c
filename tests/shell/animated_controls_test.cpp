/*
 * Drives the animated button, toggle, toggle group and settings drawer by calling their pointer
 * and click methods directly, then reads back clip states, sounds, events and saved settings. The
 * worlds assemble a control on an inactive object under the canvas and switch it on once its clips
 * and references are in place. Time passes only through frames(), so a check right after a call
 * sees that call's immediate effect, and a check after frames() sees the played result. Sounds are
 * judged by comparing two counts, one taken just before the tap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/main.h"
#include "hud_fixture.h"
#include "shell/anim_controller_button.h"
#include "shell/anim_controller_settings.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/fix_scroll_rect.h"

namespace Tovu {
namespace {

using State = AnimatedStateSwitcher::State;

// A clip that scales its object from 1 to `to` over `length`.
engine::ClipPtr scale_clip(const std::string& name, float length, float to) {
  engine::Clip clip(name, length, engine::WrapMode::Once);
  engine::ClipTrack track;
  track.property = engine::TrackProperty::Scale;
  // Channels 0 and 1 run from 1 to `to`, while channel 2 runs from 1 to 1, so the z scale does not
  // change. With `to` 0.8 the x scale is 0.9 half-way through the clip.
  for (int ch = 0; ch < 3; ++ch)
    track.channels.push_back(engine::AnimationCurve::linear(0, 1, length, ch == 2 ? 1 : to));
  clip.add_track(track);
  return std::make_shared<const engine::Clip>(std::move(clip));
}

// A HUD world with what the controls reach for: a sound system without output, save data, and a
// raycaster on the canvas, which has to be enabled for is_input_enabled() to be true.
struct ControlsWorld : test::HudWorld {
  ControlsWorld() {
    audio = std::make_unique<engine::Audio>(std::make_unique<engine::NullAudioBackend>(), &engine.files());
    main.ds.data = std::make_shared<Data>();
    main.main_sound_init_once();
    canvas->add_component<engine::GraphicRaycaster>();
  }

  // An object under the canvas with a toolkit button, a clip player holding the
  // named clips and, when asked, a control of type T.
  template <class T>
  T* control(const std::string& name, const std::vector<std::string>& clips, engine::GameObject* parent = nullptr) {
    engine::GameObject* g = engine::GameObject::create(name, &(parent ? parent : canvas)->transform());
    // Kept inactive until the button, the clips and T are all on it, so T is first activated with
    // a complete set of clips to search.
    g->set_active(false);
    g->add_component<engine::RectTransform>()->set_size_delta({80, 80});
    g->add_component<engine::Button>();
    auto* player = g->add_component<engine::ClipPlayer>();
    // Names containing "Press" end at scale 0.8 and all others at 1.2, so the x scale tells which
    // clip posed the object last. PressSmall and Button_Press count as press clips too.
    for (const auto& clip : clips)
      player->add_clip(scale_clip(clip, 0.5f, clip.find("Press") != clip.npos ? 0.8f : 1.2f));
    T* t = g->add_component<T>();
    g->set_active(true);
    return t;
  }

  // Counts all starts since the world was built, so tests compare two readings instead of
  // expecting a fixed total.
  size_t sounds() const { return main.msv_ns.started.size(); }
  // Past the sound player's burst window, so each tap may sound.
  void pause() { frames(30); }

  std::unique_ptr<engine::Audio> audio;
  engine::PointerEventData ped;
};

struct AnimatedControls : ::testing::Test, ControlsWorld {};

// The search wants a complete press and release pair. With two pairs present the small one wins, a
// lone Press beside the Button_ pair is passed over, and a lone PressSmall gives no names at all.
// A switcher without names must still accept transition() calls.
TEST_F(AnimatedControls, TheSmallPairWinsTheClipSearch) {
  auto* b = control<AnimController_Button>("B", {"Press", "Release", "PressSmall", "ReleaseSmall"});
  ASSERT_TRUE(b->animated_state_switcher.anim_names);
  EXPECT_EQ(b->animated_state_switcher.anim_names->anim_names[0], "PressSmall");
  auto* other = control<AnimController_Button>("C", {"Button_Press", "Button_Release", "Press"});
  EXPECT_EQ(other->animated_state_switcher.anim_names->anim_names[0], "Button_Press");
  auto* none = control<AnimController_Button>("D", {"PressSmall"});
  EXPECT_FALSE(none->animated_state_switcher.anim_names);
  none->animated_state_switcher.transition(State::ST1);  // no clips: nothing to play
  EXPECT_FALSE(none->anim->is_playing());
}

TEST_F(AnimatedControls, PressThenReleaseSnapsThePressClipToItsEnd) {
  auto* b = control<AnimController_Button>("B", {"Press", "Release"});
  b->on_pointer_down(ped);
  EXPECT_TRUE(b->anim->is_playing("Press"));
  frames(6);
  pause();
  // Read after the pause, so that only the release below can raise the count.
  const size_t before = sounds();
  b->on_pointer_up(ped);
  EXPECT_FALSE(b->anim->is_playing("Press"));
  EXPECT_TRUE(b->anim->is_playing("Release"));
  // No frame runs between the release and this read. Release, whose own curve starts at 1, has not
  // posed the object yet, so the scale is still 0.8.
  EXPECT_NEAR(b->transform().local_scale().x, 0.8f, 1e-4) << "the press clip's end pose";
  EXPECT_EQ(sounds(), before + 1);
  EXPECT_EQ(main.msv_ns.started.back().sound_id, SoundID::Ui_Button_Tap);
}

TEST_F(AnimatedControls, ATransitionToThePlayingStateDoesNothing) {
  auto* b = control<AnimController_Button>("B", {"Press", "Release"});
  AnimatedStateSwitcher& sw = b->animated_state_switcher;
  sw.transition(State::ST1);
  // Ten frames are about 0.17 s, well inside the 0.5 s clip, so it is still running. A restart
  // would show as the time going back to 0.
  frames(10);
  const double t = sw.asts[0]->time();
  sw.transition(State::ST1);
  EXPECT_TRUE(sw.asts[0]->enabled());
  EXPECT_DOUBLE_EQ(sw.asts[0]->time(), t);
}

TEST_F(AnimatedControls, ATransitionOnAnInactiveObjectPosesTheEnd) {
  auto* b = control<AnimController_Button>("B", {"Press", "Release"});
  b->game_object().set_active(false);
  // No frame is run before the checks, so the transition itself must apply the end pose: scale
  // 0.8, the clip state disabled, and st already at ST1.
  b->animated_state_switcher.transition(State::ST1);
  EXPECT_FALSE(b->animated_state_switcher.asts[0]->enabled());
  EXPECT_NEAR(b->transform().local_scale().x, 0.8f, 1e-4);
  EXPECT_EQ(b->animated_state_switcher.st, State::ST1);
}

TEST_F(AnimatedControls, AButtonUnderADisabledRaycasterGivesNoFeedback) {
  auto* b = control<AnimController_Button>("B", {"Press", "Release"});
  // Rules out the sound player's burst window as the reason for the silence checked below.
  pause();
  canvas->get_component<engine::GraphicRaycaster>()->set_enabled(false);
  const size_t before = sounds();
  b->on_pointer_down(ped);
  b->on_pointer_up(ped);
  EXPECT_FALSE(b->anim->is_playing());
  EXPECT_EQ(sounds(), before);
  // Busy and a non-interactable button say the same.
  canvas->get_component<engine::GraphicRaycaster>()->set_enabled(true);
  // Both conditions are needed: with the raycaster back on, input stays enabled only until the
  // button stops being interactable.
  EXPECT_TRUE(b->is_input_enabled());
  b->btn->set_interactable(false);
  EXPECT_FALSE(b->is_input_enabled());
}

TEST_F(AnimatedControls, AGroupSelectionBeforeTheFirstFrameFollowsTheInitialDeselect) {
  engine::GameObject* holder = engine::GameObject::create("Tabs", &canvas->transform());
  holder->add_component<engine::RectTransform>();
  auto* t0 = control<AnimController_ToggleButton>("T0", {"Button_Select", "Button_Unselect"}, holder);
  auto* t1 = control<AnimController_ToggleButton>("T1", {"Button_Select", "Button_Unselect"}, holder);
  int selected_events = 0;
  t1->on_select_func.add_listener([&] { ++selected_events; });
  // Switched off so that the group already has both toggles in its list when the holder comes back
  // on.
  holder->set_active(false);
  auto* group = holder->add_component<AnimController_ToggleGroup>();
  group->add(*t0);
  group->add(*t1);
  holder->set_active(true);
  // Before its first frame the group only keeps the request, so t1 stays unselected until
  // frames(1). That frame first deselects the toggles and then applies the last request, (1,
  // true). The other way round, the deselect would wipe the selection.
  group->select(0, false);
  group->select(1, true);  // replaces the earlier request
  EXPECT_FALSE(t1->selected);
  frames(1);
  EXPECT_TRUE(group->initted);
  EXPECT_FALSE(t0->selected);
  EXPECT_TRUE(t1->selected);
  EXPECT_EQ(group->selected.get(), t1);
  EXPECT_EQ(selected_events, 1);
  // ST2 is the unselected look, left by the initial deselect.
  EXPECT_EQ(t0->animated_state_switcher_for_selection.st, State::ST2);
  EXPECT_EQ(ui.events().selected(), &t1->game_object());
}

TEST_F(AnimatedControls, TappingTheSelectedToggleOfAGroupOnlyGivesFeedback) {
  engine::GameObject* holder = engine::GameObject::create("Tabs", &canvas->transform());
  holder->add_component<engine::RectTransform>();
  auto* t0 = control<AnimController_ToggleButton>("T0", {"Button_Select", "Button_Unselect"}, holder);
  auto* group = holder->add_component<AnimController_ToggleGroup>();
  group->add(*t0);
  frames(1);
  group->select(0, true);
  ASSERT_TRUE(t0->selected);
  int events = 0;
  // The listeners are added after select(0, true), so that selection is not counted and an event
  // seen here can only come from the tap.
  t0->on_select_func.add_listener([&] { ++events; });
  t0->on_unselect_func.add_listener([&] { ++events; });
  pause();
  const size_t before = sounds();
  // Set by hand, because the test sends on_pointer_up alone, with no pointer-enter event before
  // it.
  t0->pointer_in = true;
  t0->on_pointer_up(ped);
  EXPECT_TRUE(t0->selected);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(sounds(), before + 1);
}

TEST_F(AnimatedControls, ATogglePlaysSelectionAndPressOnTheirOwnLayers) {
  auto* t =
      control<AnimController_ToggleButton>("T", {"Button_Press", "Button_Release", "Button_Select", "Button_Unselect"});
  // The two switchers drive the same clip player. Each has its own layer, so starting
  // Button_Select leaves Button_Press running.
  EXPECT_EQ(t->animated_state_switcher.asts[0]->layer(), AnimController_ToggleButton::PRESS_LAYER);
  EXPECT_EQ(t->animated_state_switcher_for_selection.asts[0]->layer(), AnimController_ToggleButton::SELECTION_LAYER);
  t->on_pointer_down(ped);
  t->on_selected(false);
  EXPECT_TRUE(t->anim->is_playing("Button_Press"));
  EXPECT_TRUE(t->anim->is_playing("Button_Select"));
}

TEST_F(AnimatedControls, AReleaseThatEndsAFastScrollIsNoTap) {
  engine::GameObject* list = engine::GameObject::create("List", &canvas->transform());
  list->add_component<engine::RectTransform>();
  auto* view = list->add_component<engine::ScrollRect>();
  engine::GameObject* g = engine::GameObject::create("T", &list->transform());
  g->set_active(false);
  g->add_component<engine::RectTransform>();
  g->add_component<engine::Button>();
  g->add_component<engine::ClipPlayer>();
  // Added before the toggle, and while the object is inactive, so that the toggle can pick it up
  // as its fsr.
  g->add_component<FixScrollRect>();
  auto* t = g->add_component<AnimController_ToggleButton>();
  g->set_active(true);
  ASSERT_TRUE(t->fsr);
  struct Case {
    engine::Vec2 velocity;
    bool can_click;
  };
  // The velocity (60, 80) has length 100 and still allows a tap, while 100.5 does not. The order
  // of the cases matters: the last velocity stays on the view, so the first release below ends a
  // fast scroll.
  for (const Case& c : {Case{{60, 80}, true}, Case{{0, 100.5f}, false}}) {
    view->set_velocity(c.velocity);
    EXPECT_EQ(t->fsr->can_click(), c.can_click);
  }
  t->pointer_in = true;
  t->on_pointer_up(ped);
  EXPECT_FALSE(t->selected);
  // The same release with the view at rest, so that the velocity alone decides between a tap and
  // none.
  view->set_velocity({});
  t->on_pointer_up(ped);
  EXPECT_TRUE(t->selected);
}

// The drawer: a 1 s default clip and three toggles.
struct DrawerWorld : ControlsWorld {
  DrawerWorld() {
    engine::GameObject* g = engine::GameObject::create("Drawer", &canvas->transform());
    // The drawer stays inactive until its three references are set. control() switches each toggle
    // on, but under an inactive parent they only come alive with the last set_active(true).
    g->set_active(false);
    g->add_component<engine::RectTransform>();
    auto* player = g->add_component<engine::ClipPlayer>();
    player->add_clip(scale_clip("Drawer", 1, 2));
    player->set_default_clip("Drawer");
    const std::vector<std::string> clips{"Button_Press", "Button_Release", "Button_Select", "Button_Unselect"};
    sfx = control<AnimController_ToggleButton>("Sfx", clips, g);
    music = control<AnimController_ToggleButton>("Music", clips, g);
    haptic = control<AnimController_ToggleButton>("Haptic", clips, g);
    drawer = g->add_component<AnimController_Settings>();
    drawer->sfx = sfx->get_component<engine::ClipPlayer>();
    drawer->music = music->get_component<engine::ClipPlayer>();
    drawer->haptic = haptic->get_component<engine::ClipPlayer>();
    g->set_active(true);
  }
  data_record::SettingsData& settings() { return main.ds.data->settings; }

  AnimController_ToggleButton* sfx = nullptr;
  AnimController_ToggleButton* music = nullptr;
  AnimController_ToggleButton* haptic = nullptr;
  AnimController_Settings* drawer = nullptr;
};

struct SettingsDrawer : ::testing::Test, DrawerWorld {};

TEST_F(SettingsDrawer, StartsClosedAndReversesMidWay) {
  ASSERT_TRUE(drawer->ast);
  EXPECT_DOUBLE_EQ(drawer->ast->normalized_time(), 0);
  EXPECT_FALSE(drawer->ast->enabled());
  drawer->on_click();
  EXPECT_FLOAT_EQ(drawer->ast->speed(), 1);
  // Thirty frames are 0.5 s of the 1 s clip, so the position is near 0.5, and the limits 0.3 and
  // 0.7 leave slack for frame timing. A click here only turns the speed to -1. The 60 frames after
  // it outlast the way back, and a position at or below 0 counts as closed, so the third click
  // opens again.
  frames(30);
  const double halfway = drawer->ast->normalized_time();
  ASSERT_GT(halfway, 0.3);
  ASSERT_LT(halfway, 0.7);
  drawer->on_click();
  EXPECT_FLOAT_EQ(drawer->ast->speed(), -1);
  EXPECT_DOUBLE_EQ(drawer->ast->normalized_time(), halfway) << "reversed from where it was";
  frames(60);
  EXPECT_LE(drawer->ast->normalized_time(), 0);
  drawer->on_click();
  EXPECT_FLOAT_EQ(drawer->ast->speed(), 1) << "closed again: opens";
}

TEST_F(SettingsDrawer, TheMusicToggleFlipsMarksTheSaveAndSetsTheMusic) {
  main.msv_ns.target_music_meta_volume = 0.8f;
  main.msv_s.as_music_meta.set_volume(0.8f);
  drawer->refresh_state();
  EXPECT_EQ(music->animated_state_switcher_for_selection.st, State::ST2) << "music on: unselected look";
  // Cleared so that the true read after the tap can only come from the tap.
  main.ds.is_dirty = false;
  music->pointer_in = true;
  music->on_pointer_up(ped);
  EXPECT_FALSE(settings().is_music_on);
  EXPECT_TRUE(main.ds.is_dirty);
  EXPECT_FLOAT_EQ(main.msv_s.as_music_meta.volume(), 0);
  EXPECT_EQ(music->animated_state_switcher_for_selection.st, State::ST1);
  // A second refresh replaces the run-time listener rather than adding another.
  drawer->refresh_state();
  // One tap must flip the setting once. A doubled listener would flip it twice and leave the music
  // off.
  music->on_pointer_up(ped);
  EXPECT_TRUE(settings().is_music_on);
  EXPECT_EQ(music->on_select_func.listener_count(), 1u);
  EXPECT_TRUE(music->btn->has_handler("on_music_clicked"));
}

TEST_F(SettingsDrawer, TheHapticSwitchReportsTheValueBeforeTheClick) {
  std::vector<std::string> clicks;
  main.analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name == "button_click") clicks.push_back(p.value("button_clicked_id", ""));
  };
  ASSERT_TRUE(settings().is_haptic_on);
  drawer->on_haptic_clicked();
  EXPECT_FALSE(settings().is_haptic_on);
  drawer->on_haptic_clicked();
  // The first id says "on" although that click switches haptics off, because the id is built from
  // the setting as it was before the flip.
  EXPECT_EQ(clicks, (std::vector<std::string>{"puzzle-haptic-on", "puzzle-haptic-off"}));
}

TEST_F(SettingsDrawer, QuitCallsTheQuitHandlerOfTheActiveScreen) {
  // Both quit handlers are the game's own: a meta screen asks Meta_Quit, the level Level_Quit.
  drawer->on_quit_clicked();
  // Asserted because back() on an empty queue is undefined. The newest request is at the back, so
  // each quit call is checked there.
  ASSERT_FALSE(main.pv_ns.popup_open_close_queue.empty());
  EXPECT_EQ(main.pv_ns.popup_open_close_queue.back().popup_id, PopupID::Meta_Quit);
  main.pv_ns.active_screen_id = ScreenID::Puzzle;
  drawer->on_quit_clicked_no_anim();
  EXPECT_EQ(main.pv_ns.popup_open_close_queue.back().popup_id, PopupID::Level_Quit);
  EXPECT_FLOAT_EQ(drawer->ast->speed(), 1) << "quit plays the drawer";
}

}  // namespace
}  // namespace Tovu
