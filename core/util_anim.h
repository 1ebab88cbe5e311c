#pragma once
// Util animation helpers every view uses on its clip player: posing at the first or
// last frame of a clip without playing it, one shared group of up to 10 clips played
// together with a frame-task wait for all of them to stop, a reliable restart, a
// clip advanced by hand on game time, delayed calls, the named easing curves of the
// animation tuning, and the resource flights (icons flying from a start to an end
// position, their count and flight time scaled by the amount).
//
// The group is one shared object, not re-entrant: starting a group while a wait on
// an earlier one runs ends that wait at its next check. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/accessor_animation_config.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/ui/text.h"

namespace Tovu::Util {

// A clip name the player does not have, a resource flight name the tuning does not
// have: errors of the caller.
struct AnimError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AnimRecord {
  bool active = false;
  engine::Ref<engine::ClipPlayer> anim;
  std::string name;
};

inline constexpr int32_t MAX_GROUP_ANIMS = 10;
inline std::array<AnimRecord, MAX_GROUP_ANIMS> anims;
inline int32_t anim_count = 0;

// Pose at a time (seconds or normalised) without playing: the state is enabled at
// weight 1 for one sample, then disabled with its weight restored; it keeps the time.
void anim_sample_t(engine::ClipPlayer& anim, engine::ClipState& ast, double t);
void anim_sample_t_norm(engine::ClipPlayer& anim, engine::ClipState& ast, double t);
void anim_sample_zero(engine::ClipPlayer& anim, engine::ClipState& ast);
void anim_sample_zero(engine::ClipPlayer& anim, std::string_view name);
void anim_sample_one(engine::ClipPlayer& anim, engine::ClipState& ast);
void anim_sample_one(engine::ClipPlayer& anim, std::string_view name);

// The shared group: start clears it, add fills the next slot (an 11th add before a
// new start is refused and logged), the wait plays every clip and ends once none of
// their players plays anything.
void play_anims_start();
void play_anims_add(engine::ClipPlayer& anim, std::string_view anim_name);
engine::Task play_anims_wait_for_completion();
engine::Task play_anim_wait_for_completion(engine::ClipPlayer& anim, std::string anim_name);

// Restarts the clip by disabling and enabling the player; nothing for an unknown name.
void anim_play_fix(engine::ClipPlayer& anim, std::string_view name);

// Advances the clip by hand on game time, sampling the player every frame, looping
// when the clip loops; on_complete runs one frame after it stops.
engine::Task PlayManual(engine::ClipPlayer& animation, std::string clipName, std::function<void()> onComplete = {});

// Calls func after delay seconds of game time, on the Util object.
void DoItWithDelay(double delay, std::function<void()> func);

// The curve of the first named curve of the tuning with exactly this name; null
// when there is none (callers keep their default easing).
const engine::AnimationCurve* get_named_curve(std::string_view named_curve);

// How many icons fly and for how long, for an amount.
struct ResourceFlightPlan {
  int32_t count = 0;
  double duration = 0;
  // From the start until the last icon is gone.
  double total = 0;
};
ResourceFlightPlan resource_anim_plan(const Accessor_AnimationConfig::ResourceAnimData& rad, double amount);

// Plays the named resource flight and ends when it is over; throws AnimError when
// the tuning has no flight of that name or no Util object is there to run it.
// A start_scale or end_scale of -1 takes the flight's own.
engine::Task resource_anim(engine::Vec3 start_pos, engine::Vec3 end_pos, double amount,
                           std::string_view resource_anim_name, float start_scale = -1, float end_scale = -1,
                           bool hide_go_on_complete = false);
engine::Task resource_anim_internal(engine::Vec3 start_pos, engine::Vec3 end_pos, double amount,
                                    Accessor_AnimationConfig::ResourceAnimData rad, float start_scale, float end_scale,
                                    bool hide_go_on_complete);

// The world centre of the last inline sprite of that name in the text (a flight
// that starts at a currency icon inside a text); (0, 0, 0) when there is none.
engine::Vec3 resource_anim_sprite_pos_in_text(engine::Text& txt, std::string_view sprite_name_to_find);

}  // namespace Tovu::Util
