/*
 * Calls the animation helper's clip event handlers by name, with the text arguments a clip would
 * carry, and checks what they did to a small world of clip players, sounds, rewards and texts.
 * Each case builds its own HelperWorld, so activations, timers and save data do not leak from one
 * case into the next. The usual path is to build the world, add the save data the handler looks
 * at, send the event, run frames for its timers and read the objects back. Two smaller components,
 * for z windows and animator parameters, are tested in the same world.
 */
#include "core/animation_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/data.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "events/accessor_event_panel.h"
#include "game/main.h"
#include "hud_fixture.h"
#include "shell/animation_helper_set_zwindow.h"
#include "shell/animator_parameter_set.h"
#include "shell/shell_components.h"

namespace Tovu {
namespace {

// Root objects A, B and C with clips a (1 s), b (2 s) and c (1 s), and the helper
// on "Helper" with its own clip "Open", on the HUD world (for the score text).
struct HelperWorld : test::HudWorld {
  HelperWorld() {
    // The registry is gone when the constructor ends, so event() cannot rely on it and looks the
    // handlers up through ClipEventTable instead.
    engine::ComponentRegistry registry;
    register_shell_components(registry, nullptr);
    auto owned = std::make_unique<engine::NullAudioBackend>();
    audio = std::make_unique<engine::Audio>(std::move(owned), &engine.files());
    main.ds.data = std::make_shared<Data>();
    main.main_sound_init_once();
    a = object("A", {{"a", 1.0f}});
    b = object("B", {{"b", 2.0f}});
    c = object("C", {{"c", 1.0f}});
    helper_object = object("Helper", {{"Open", 1.0f}});
    helper = helper_object->add_component<AnimationHelper>();
  }

  engine::GameObject* object(const std::string& name, const std::map<std::string, float>& clips) {
    engine::GameObject* g = engine::GameObject::create(name);
    auto* player = g->add_component<engine::ClipPlayer>();
    for (const auto& [clip, length] : clips) {
      player->add_clip(std::make_shared<const engine::Clip>(clip, length, engine::WrapMode::Once));
    }
    // Left inactive, so a handler that plays a clip has to activate the object first, and an
    // object that is still inactive shows that nothing was started on it.
    g->set_active(false);
    return g;
  }

  // Calls the handler the way a clip event does: by name through the table.
  void event(const std::string& method, const std::string& text) {
    const engine::ClipEventTable* table = engine::ClipEventTable::find_table(*helper);
    // A failed ASSERT in this void function leaves only event(). The calling test goes on with its
    // own checks.
    ASSERT_TRUE(table);
    const engine::ClipEventTable::Handler* handler = table->find(method);
    ASSERT_TRUE(handler) << method;
    (*handler)(*helper, &text);
  }

  // The unscaled time at which each clip was first seen playing, within `seconds`.
  std::map<std::string, double> start_times(double seconds) {
    std::map<std::string, double> seen;
    // Unscaled time is measured so that a case with time scale 0.5 is judged by real seconds.
    const double t0 = engine.time().unscaled_time();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      // Polled before each frame runs, so a clip started by the event itself is recorded at 0. A
      // delayed start is noticed only at the next poll, which is why the caller allows 1.5 frames
      // of difference.
      for (engine::GameObject* g : {a, b, c, helper_object}) {
        auto* player = g->get_component<engine::ClipPlayer>();
        for (engine::ClipState* s : player->states()) {
          // Only the first sighting is stored, as the same clip is seen again on the following
          // polls.
          if (player->is_playing(s->name()) && !seen.contains(s->name())) {
            seen[s->name()] = engine.time().unscaled_time() - t0;
          }
        }
      }
      frames(1);
    }
    return seen;
  }

  std::unique_ptr<engine::Audio> audio;
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  engine::GameObject* c = nullptr;
  engine::GameObject* helper_object = nullptr;
  AnimationHelper* helper = nullptr;
};

TEST(AnimationHelper, PlayAnimStartTimes) {
  struct Case {
    const char* arg;
    double time_scale;
    std::map<std::string, double> starts;
  };
  // The argument is a list of triples: delay, object, clip. A clip starts at the sum of the delays
  // so far plus the length of the clip just before it. For the last case that gives 0.25 for a,
  // and 0.25 + 1 + 0.5 = 1.75 for c. Spaces around the fields are dropped.
  const Case cases[] = {
      {"0.5,this,Open", 1, {{"Open", 0.5}}},
      // A missing first object: the next triple is played as the first one.
      {"0,Missing,x,0.25,B,b", 1, {{"b", 0.25}}},
      // Only the previous clip's length counts: c at 0 + 0 + 2 + 0.
      {"0,A,a,0,B,b,0,C,c", 1, {{"a", 0}, {"b", 1}, {"c", 2}}},
      // Real-time timers: the time scale changes nothing.
      {"0,A,a,0,B,b,0,C,c", 0.5, {{"a", 0}, {"b", 1}, {"c", 2}}},
      // A clip the player lacks is skipped like a missing object.
      {"0,A,nope,0.5,B,b", 1, {{"b", 0.5}}},
      {" 0.25 , A , a , 0.5 , C , c ", 1, {{"a", 0.25}, {"c", 1.75}}},
  };
  for (const Case& k : cases) {
    HelperWorld w;
    w.engine.time().set_time_scale(k.time_scale);
    // The minimum level is static and would outlive this world, so it goes back to Info right
    // after the event.
    engine::Log::set_min_level(engine::LogLevel::Error);
    w.event("play_anim", k.arg);
    engine::Log::set_min_level(engine::LogLevel::Info);
    // The object becomes active while the event runs. Only its clip waits for the 0.5 s delay.
    if (std::string(k.arg).starts_with("0.5,this")) {
      EXPECT_TRUE(w.helper_object->active_self()) << "at once";
    }
    // The latest expected start is 2 s. If both earlier lengths were added up, c would start at 3
    // s, still inside the window, and fail the time check below. The size check catches clips that
    // should not have played at all.
    const auto seen = w.start_times(3.5);
    ASSERT_EQ(seen.size(), k.starts.size()) << k.arg;
    for (const auto& [clip, at] : k.starts) {
      ASSERT_TRUE(seen.contains(clip)) << k.arg << " " << clip;
      EXPECT_NEAR(seen.at(clip), at, 1.5 / 60) << k.arg << " " << clip;
    }
    if (std::string(k.arg).find("nope") != std::string::npos) {
      EXPECT_FALSE(w.a->active_self()) << "not activated";
    }
  }
}

TEST(AnimationHelper, AnObjectDestroyedBeforeItsTimerIsSkipped) {
  HelperWorld w;
  // A is activated at once but its clip waits 0.5 s, which leaves time to destroy the object while
  // the timer is pending.
  w.event("play_anim", "0.5,A,a");
  ASSERT_TRUE(w.a->active_self());
  engine::GameObject* b = w.b;
  engine::GameObject::destroy_now(w.a);
  // w.a would otherwise keep pointing at the destroyed object. The 60 frames below last 1 s, well
  // past the 0.5 s timer.
  w.a = w.object("Other", {});
  // The timer fires on nothing (a sanitiser build would catch a dangling player).
  w.frames(60);
  EXPECT_FALSE(b->get_component<engine::ClipPlayer>()->is_playing());
}

TEST(AnimationHelper, BadArgumentsChangeNothing) {
  struct Case {
    const char* method;
    const char* arg;
  };
  // One bad field rejects the whole argument: in "0,A,a,later,B,b" the first triple is fine, yet A
  // must stay inactive. Sound names are matched with their case, so "ui_button_tap" fails, and 153
  // is refused as a sound number although 30 is accepted.
  const Case cases[] = {
      {"play_anim", "0.5,this"},
      {"play_anim", "x,this,Open"},
      {"play_anim", "0,A,a,later,B,b"},
      {"play_anim_if_events_active", "0,A"},
      {"play_sfx", "Ui_Button_Tapp"},
      {"play_sfx", "ui_button_tap"},
      {"play_sfx", "153"},
      {"anim_for_reward", "Mystery"},
      {"anim_for_reward", "Level_Complete,A"},
      {"anim_for_reward", "1.5"},
      {"click_to_continue", "A"},
      {"mystery_chest_maybe_execute", "A"},
      {"event_progress_bar_update", "2,ten"},
      {"event_progress_bar_update", "2"},
      {"update_txt", "Label"},
      {"pos_tween", "B,fast,Linear"},
      {"pos_tween_o", "A,B,1"},
      {"scale_tween", "big,1,Linear"},
      {"scale_tween_o", "A,2,1"},
      {"deflect90_tween", "B,10,1,Linear,right"},
      {"deflect90_o_tween", "A,B,ten,1,Linear,0"},
  };
  for (const Case& k : cases) {
    HelperWorld w;
    engine::GameObject* label = engine::GameObject::create("Label");
    label->add_component<engine::Text>()->set_text("before");
    // A reading from before the event, so that sounds started while the world was set up do not
    // count.
    const size_t sounds = w.main.msv_ns.started.size();
    engine::Log::set_min_level(engine::LogLevel::Error);
    w.event(k.method, k.arg);
    engine::Log::set_min_level(engine::LogLevel::Info);
    // 1.5 s, so that a clip or tween wrongly started with a short delay has shown its effect
    // before the checks.
    w.frames(90);
    const std::string what = std::string(k.method) + " " + k.arg;
    const auto& g = w.main.grv_ns;
    EXPECT_TRUE(!g.ad && g.ended == 0 && g.waiting_for_tap == 0 && !g.anim_for_reward_next_cb_path &&
                !g.after_click_cb_path && !g.header_visibility && !g.description_visibility)
        << what;
    EXPECT_EQ(w.main.msv_ns.started.size(), sounds) << what;
    EXPECT_FALSE(w.a->active_self()) << what;
    EXPECT_FALSE(w.helper_object->get_component<engine::ClipPlayer>()->is_playing()) << what;
    EXPECT_EQ(label->get_component<engine::Text>()->text(), "before") << what;
    EXPECT_EQ(w.helper_object->transform().local_position(), engine::Vec3{}) << what;
    EXPECT_EQ(w.a->transform().local_scale(), engine::Vec3::one()) << what;
  }
}

TEST(AnimationHelper, PlaySfxTakesANameOrANumber) {
  HelperWorld w;
  w.event("play_sfx", "Ui_Button_Tap");
  w.frames(6);
  // A text of digits is taken as the sound's number, and 30 is Ui_Popup_Open. The size is asserted
  // before the list is indexed.
  w.event("play_sfx", "30");
  ASSERT_EQ(w.main.msv_ns.started.size(), 2u);
  EXPECT_EQ(w.main.msv_ns.started[0].sound_id, SoundID::Ui_Button_Tap);
  EXPECT_EQ(w.main.msv_ns.started[1].sound_id, SoundID::Ui_Popup_Open);
}

TEST(AnimationHelper, AnimForRewardPassesACallbackOnlyWithThreeFields) {
  HelperWorld w;
  engine::LogCapture log;
  // With one field the callback's object path and clip stay empty, so the expected log line ends
  // in two spaces. In the second call the number 2000000 is logged by its name, Mystery_Chest_End,
  // followed by the two further fields.
  w.event("anim_for_reward", "Level_Complete");
  w.event("anim_for_reward", "2000000,Popups/Box,Open");
  EXPECT_EQ(log.count("[generic-rewards] generic_rewards_anim_for_reward "), 2u);
  EXPECT_TRUE(log.contains("[generic-rewards] generic_rewards_anim_for_reward Level_Complete  "));
  EXPECT_TRUE(log.contains("[generic-rewards] generic_rewards_anim_for_reward Mystery_Chest_End Popups/Box Open"));
}

TEST(AnimationHelper, MysteryChestStartsOnlyForAChestReward) {
  // The match is exact: 2000000 is the number logged as Mystery_Chest_End in the test above, and
  // neither 2000001 nor 999999 starts the chest.
  for (const int32_t id : {2000000, 2000001, 999999}) {
    HelperWorld w;
    w.helper_object->set_active(true);
    data_record::RewardData reward;
    reward.reward_id = id;
    w.main.ds.data->rewards.push_back(reward);
    engine::LogCapture log;
    w.event("mystery_chest_enter_if_present", "");
    const bool started = log.contains("[generic-rewards] generic_rewards_mystery_chest_enter");
    EXPECT_EQ(started, id == 2000000) << id;
  }
}

TEST(AnimationHelper, EventScoreTextShowsTwiceTheScore) {
  HelperWorld w;
  HudItem* item = w.item(HudId::Player_Tournament, test::HudWorld::Loc::TopLeft, true, false, 1);
  w.start();
  engine::GameObject* g = &item->game_object();
  // Each new object becomes the parent of the next, which gives the path
  // TrophyTween/Root/Text/TxtValue below the item. The text sits on the last one.
  for (const char* name : {"TrophyTween", "Root", "Text", "TxtValue"})
    g = engine::GameObject::create(name, &g->transform());
  auto* text = g->add_component<engine::Text>();
  text->set_text("0");
  data_record::EventParticipationData epd;
  epd.event_type_id = 7;
  w.main.ds.data->event_participations.push_back(epd);
  w.main.ds.data->level_progress[0].index = 61;  // a level worth 3 points
  // The level's 3 points are shown doubled, so the "0" in the text becomes "6".
  w.event("update_event_score_text", "7");
  EXPECT_EQ(text->text(), "6");
  // A kind without a trophy item changes nothing.
  w.event("update_event_score_text", "2");
  EXPECT_EQ(text->text(), "6");
}

TEST(AnimationHelper, PlayAnimIfEventsActiveWaitsForAnActiveParticipation) {
  HelperWorld w;
  w.event("play_anim_if_events_active", "0,A,a");
  EXPECT_FALSE(w.a->active_self());
  data_record::EventParticipationData epd;
  epd.event_type_id = 2;
  epd.state = data_record::EventParticipationData::State::Active;
  w.main.ds.data->event_participations.push_back(epd);
  // The argument is the same as before and names no event kind, so the participation added above
  // is what lets the clip play.
  w.event("play_anim_if_events_active", "0,A,a");
  EXPECT_TRUE(w.a->active_self());
}

TEST(AnimationHelper, EventRewardTextDoublesTheGoldenTagCount) {
  HelperWorld w;
  engine::GameObject* panel = engine::GameObject::create("Panel9");
  auto* accessor = panel->add_component<Accessor_Event9Panel>();
  auto* text = engine::GameObject::create("Count", &panel->transform())->add_component<engine::Text>();
  accessor->txt_collected_neon_chips_golden_tag = text;
  text->set_text("21");
  // The argument is the event kind and the panel's name, and the space after the comma is
  // accepted: the same text works below once a participation of kind 9 exists.
  w.event("update_event_reward_text", "9, Panel9");
  EXPECT_EQ(text->text(), "21") << "no participation of kind 9";
  data_record::EventParticipationData epd;
  epd.event_type_id = 9;
  w.main.ds.data->event_participations.push_back(epd);
  w.event("update_event_reward_text", "9, Panel9");
  // Twice the number that was in the text: 2 * 21 = 42.
  EXPECT_EQ(text->text(), "42");
  w.event("update_event_reward_text", "2,Panel9");  // the neon panel's view is not there
  EXPECT_EQ(text->text(), "42");
}

TEST(AnimationHelper, ZWindowEventsKeepTheOffsetInsideTheWindow) {
  HelperWorld w;
  engine::GameObject* chip = engine::GameObject::create("Chip");
  engine::GameObject* view = engine::GameObject::create("View", &chip->transform());
  view->transform().set_local_position({10, 20, 160500});
  auto* z = chip->add_component<AnimationHelper_Set_ZWindow>();
  // The component sits on the chip, but the object it moves is this target, here a child of the
  // chip.
  z->zwindow_target = view;
  const engine::ClipEventTable* table = engine::ClipEventTable::find_table(*z);
  ASSERT_TRUE(table);
  const std::string none;
  (*table->find("set_zwindow_fall"))(*z, &none);
  // Only the window part of z changes. The 500 above it is kept, so 160500 becomes 140000 + 500
  // here and 40000 + 500 for the merge combo event, while x stays 10 and y stays 20.
  EXPECT_EQ(view->transform().local_position(), (engine::Vec3{10, 20, 140500}));
  (*table->find("set_zwindow_mergecombo"))(*z, &none);
  EXPECT_EQ(view->transform().local_position(), (engine::Vec3{10, 20, 40500}));
}

TEST(AnimationHelper, AnimatorParameterSetHoldsItsValueUnlessMinusOne) {
  // With -1 the component leaves the animator alone, so the 5 and the later 7 stay. With 2 it
  // keeps writing its value, and the 7 set from outside is 2 again after one frame.
  for (const int32_t value : {-1, 2}) {
    HelperWorld w;
    engine::GameObject* g = engine::GameObject::create("Stage");
    auto* animator = g->add_component<engine::Animator>();
    animator->set_integer("stage", 5);
    auto* holder = g->add_component<Animator_Parameter_Set>();
    holder->parameter_name = "stage";
    holder->parameter_value = value;
    w.frames(2);
    EXPECT_EQ(animator->get_integer("stage"), value == -1 ? 5 : 2) << value;
    animator->set_integer("stage", 7);
    w.frames(1);
    EXPECT_EQ(animator->get_integer("stage"), value == -1 ? 7 : 2) << value;
  }
}

TEST(AnimationHelper, ValidatorArgumentChecks) {
  struct Case {
    const char* method;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"play_sfx", "Ui_Button_Tap", true},
      {"play_sfx", "Ui_Button_Tapp", false},
      {"play_sfx", "29", true},
      {"play_anim", "0.5,this,Open", true},
      {"play_anim", "0.5,this", false},
      {"play_anim", "soon,A,a", false},
      {"anim_for_reward", "Level_Complete", true},
      {"anim_for_reward", "1001,A,b", true},
      {"anim_for_reward", "Bogus", false},
      {"dummy", "", true},
  };
  for (const Case& k : cases) {
    const std::string text = k.text;
    // The check returns an error or nothing, hence the negated has_value(). It runs without a
    // world, so it judges the form of the text and not whether an object such as A exists.
    EXPECT_EQ(!AnimationHelper::check_event_argument(k.method, &text).has_value(), k.ok) << k.method << " " << k.text;
  }
}

}  // namespace
}  // namespace Tovu
