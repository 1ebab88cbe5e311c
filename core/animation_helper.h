#pragma once
// AnimationHelper: the component that turns clip events of an animated object into
// game actions (chained clips, sounds, haptics, reward-sequence and event-panel
// steps, tweens, texts), plus tween helpers shared by flights.
//
// The handlers are called only by clip players, through the component's
// ClipEventTable (register_clip_events). Each takes nothing or one text whose
// fields are separated by commas; a handler parses its whole argument before it
// acts, so a bad field does nothing at all. The handlers live in
// shell/animation_helper_events.cpp, beside the families they call.
//
// deflect_tween_helper swings an object sideways while its parent flies straight:
// resource-flight icons use it on their first child, with a curve that goes out and
// comes back.

#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/sequence.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace Tovu {

class AnimationHelper final : public engine::Component {
  ENGINE_COMPONENT(AnimationHelper)

  // Tweens tr's local position to the perpendicular of the direction from tr to
  // end_pos (in the x-y plane), turned by rotation degrees around z, distance long,
  // eased by the named curve when there is one; joined into seq when given.
  static engine::TweenPtr deflect_tween_helper(engine::Transform& tr, engine::Vec3 end_pos, float rotation,
                                               float duration, float distance, std::string_view curve_name,
                                               const engine::SequencePtr& seq);
  // The offset the tween above ends at, before easing.
  static engine::Vec3 deflect_offset(engine::Vec3 from, engine::Vec3 end_pos, float rotation, float distance);

  // The clip-event table of the handlers below; once at start-up.
  static void register_clip_events();
  // What `quenbarrow validate` finds wrong with an event's text: an effect name that
  // is no Main::SoundID, play_anim fields that are not delay,path,anim triples, a
  // reward id that is no Main::RewardId. None when it can tell nothing is wrong.
  static std::optional<std::string> check_event_argument(std::string_view method, const std::string* text);

  // "delay,path,anim[,delay,path,anim...]": path "this" is this object. The first
  // played triple starts after its delay; each later one after the sum of the
  // earlier delays plus the previous clip's length, then its own delay. Timers run
  // in real time and hold their objects weakly.
  void play_anim(const std::string& arg);
  void play_anim_if_events_active(const std::string& arg);
  void activate_if_events_active(const std::string& arg);
  // A Main::SoundID name or number.
  void play_sfx(const std::string& arg);
  void haptic_light();
  void haptic_heavy();
  void haptic_medium();
  void haptic_selection();
  void haptic_success();
  void haptic_warning();
  void haptic_failure();
  void haptic_rigid();
  void haptic_soft();
  void close_top_action_btn();
  void close_top_close_btn();
  // "reward id" or "reward id,callback path,callback clip".
  void anim_for_reward(const std::string& arg);
  void custom_reward_sequence_completed();
  void custom_reward_sequence_ended();
  void click_to_continue(const std::string& arg);
  void click_to_continue_no_cb();
  void events_maybe_execute_rewards(const std::string& arg);
  void mystery_chest_maybe_execute(const std::string& arg);
  void mystery_chest_enter_if_present();
  void event_progress_bar_update(const std::string& arg);
  void update_txt(const std::string& arg);
  void give_rewards();
  void copy_reward_posscale_ref_info(const std::string& arg);
  void header_enter();
  void header_exit();
  void description_enter();
  void description_exit();
  void events_enter_if_events_active();
  void events_exit_if_events_active();
  void refresh_event_panel_reward();
  void pos_tween(const std::string& arg);
  void pos_tween_o(const std::string& arg);
  void scale_tween(const std::string& arg);
  void scale_tween_o(const std::string& arg);
  void deflect90_tween(const std::string& arg);
  void deflect90_o_tween(const std::string& arg);
  void update_event_score_text(const std::string& arg);
  void update_event_reward_text(const std::string& arg);
  void stop_all_particles();
  void dummy() {}

 private:
  // One triple of play_anim entered again by its timer.
  void play_anim_triple(float delay, const std::string& path, const std::string& anim);
  void deflect_event(engine::Transform& tr, std::string_view arg_after_path, const std::string& full_arg,
                     const char* prefix);
};

}  // namespace Tovu
