/*
 * Poses clips, plays them as a shared group or by hand, and flies resource icons along tweens. The
 * play group lives in the global anims slots, which are filled between play_anims_start and the
 * wait. A flight goes from resource_anim, which looks up its tuning, to resource_anim_internal,
 * which spaces out the launches, and on to launch_icon, which builds one icon and its tween
 * sequence. Flights and DoItWithDelay depend on the Util object being active.
 */
#include "core/util_anim.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/animation_helper.h"
#include "core/main_vars.h"
#include "core/util_component.h"
#include "core/util_services.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace Tovu::Util {

namespace {

// Changes whenever a group starts, so a wait on an earlier group sees it is over.
uint64_t group_generation = 0;

// Turns a missing clip into an AnimError, so that the helpers taking a name can go on with a
// reference.
engine::ClipState& state_of(engine::ClipPlayer& anim, std::string_view name) {
  engine::ClipState* st = anim.state(name);
  if (!st) throw AnimError("[util] the clip player has no clip " + std::string(name));
  return *st;
}

// Null while there is no MainVars or it holds no animation config; callers must test for it.
const Accessor_AnimationConfig* tuning() {
  auto* vars = MainVars::current_vars();
  return vars ? vars->ac.get() : nullptr;
}

// Clones the tuning's template when there is one, and otherwise builds a root with an "Art" child.
// The two levels let launch_icon move and scale the root while the deflection acts on the child
// alone.
engine::GameObject* make_icon(const Accessor_AnimationConfig::ResourceAnimData& rad, engine::Transform* parent) {
  if (const engine::GameObject* original = rad.template_go.get()) {
    engine::GameObject* icon = engine::GameObject::instantiate(*original, parent);
    // The template itself may be inactive; the copy is switched on either way.
    icon->set_active(true);
    return icon;
  }
  // The authored icon: a root that flies and a child that swings and shows the sprite.
  engine::GameObject* icon = engine::GameObject::create(rad.name + " Icon", parent);
  engine::GameObject* art = engine::GameObject::create("Art", &icon->transform());
  // Under a parent with a RectTransform the icon is made of UI parts. Anywhere else, including
  // with no parent at all, it is a world sprite.
  if (parent && parent->game_object().get_component<engine::RectTransform>()) {
    icon->add_component<engine::RectTransform>();
    art->add_component<engine::RectTransform>();
    auto* image = art->add_component<engine::UiImage>();
    image->sprite = rad.icon_sprite;
    image->raycast_target = false;
    image->set_native_size();
  } else {
    art->add_component<engine::SpriteRenderer>()->sprite = rad.icon_sprite;
  }
  return icon;
}

void launch_icon(engine::Vec3 start_pos, engine::Vec3 end_pos, const Accessor_AnimationConfig::ResourceAnimData& rad,
                 double duration, float start_scale, float end_scale, bool hide_go_on_complete) {
  auto* vars = MainVars::current_vars();
  engine::Transform* canvas = vars && vars->anim_canvas ? &vars->anim_canvas->transform() : nullptr;
  engine::GameObject* icon = make_icon(rad, canvas);
  engine::Transform& tr = icon->transform();
  tr.set_position(start_pos + rad.start_pos_delta);
  tr.set_local_scale(engine::Vec3::one() * start_scale);

  const engine::Vec3 target = end_pos + rad.end_pos_delta;
  auto seq = engine::tweens::sequence();
  auto move = engine::tweens::move(tr, target, duration);
  if (const auto* curve = get_named_curve(rad.pos_ease)) move->set_ease(*curve);
  auto scale = engine::tweens::scale(tr, end_scale, duration);
  if (const auto* curve = get_named_curve(rad.scale_ease)) scale->set_ease(*curve);
  // The scale is joined to the move, so both run side by side over the same duration.
  seq->append(move).join(scale);
  // Only the first child is deflected; a template without children just follows the move.
  if (tr.child_count() > 0) {
    AnimationHelper::deflect_tween_helper(*tr.child(0), end_pos, rad.deflect_angle, static_cast<float>(duration),
                                          rad.deflect_dist, rad.deflect_ease, seq);
  }
  // The completion callback runs after this function has returned, and rad is only a reference.
  // The values it needs are therefore copied, and the icon is held by a Ref that can be tested in
  // case the icon was destroyed meanwhile.
  const engine::Ref<engine::GameObject> ref(icon);
  const double post = rad.post_tween_duration;
  const HapticFeedbackType hft = rad.haptic_type;
  seq->on_complete([ref, post, hft, hide_go_on_complete] {
    if (!ref) return;
    // Hiding takes effect at once, while the object itself lives on for the post-tween time before
    // it is destroyed.
    if (hide_go_on_complete) ref->set_active(false);
    haptic(hft);
    const engine::TaskOwner owner = instance ? instance->task_owner() : nullptr;
    engine::Engine::current().scheduler().delayed_call(
        post,
        [ref] {
          if (ref) engine::GameObject::destroy(ref.get());
        },
        owner, true, "resource_anim_destroy");
  });
}

engine::Task run_on_util(engine::TaskHandle handle) { co_await handle; }

}  // namespace

void anim_sample_t(engine::ClipPlayer& anim, engine::ClipState& ast, double t) {
  ast.set_time(t);
  // Only the weight is put back afterwards. A state that was enabled on entry still leaves
  // disabled.
  const float weight = ast.weight();
  ast.set_weight(1);
  ast.set_enabled(true);
  anim.sample();
  ast.set_enabled(false);
  ast.set_weight(weight);
}

void anim_sample_t_norm(engine::ClipPlayer& anim, engine::ClipState& ast, double t) {
  // Normalised time is a fraction of the length: 0.5 on a 2 second clip samples at 1 second.
  anim_sample_t(anim, ast, t * ast.length());
}

void anim_sample_zero(engine::ClipPlayer& anim, engine::ClipState& ast) { anim_sample_t(anim, ast, 0); }
void anim_sample_zero(engine::ClipPlayer& anim, std::string_view name) { anim_sample_zero(anim, state_of(anim, name)); }
void anim_sample_one(engine::ClipPlayer& anim, engine::ClipState& ast) { anim_sample_t_norm(anim, ast, 1); }
void anim_sample_one(engine::ClipPlayer& anim, std::string_view name) { anim_sample_one(anim, state_of(anim, name)); }

void play_anims_start() {
  for (auto& slot : anims) slot = AnimRecord{};
  anim_count = 0;
  // The slots are reused while an older wait may still be running. Without a new generation that
  // wait would go on watching the clips of the new group.
  ++group_generation;
}

void play_anims_add(engine::ClipPlayer& anim, std::string_view anim_name) {
  if (anim_count >= MAX_GROUP_ANIMS) {
    engine::Log::error("[util] the play group holds " + std::to_string(MAX_GROUP_ANIMS) + " clips; " +
                       std::string(anim_name) + " is not played");
    return;
  }
  anims[anim_count++] = AnimRecord{true, engine::Ref<engine::ClipPlayer>(&anim), std::string(anim_name)};
}

engine::Task play_anims_wait_for_completion() {
  const uint64_t generation = group_generation;
  // Clips are started here and not when they are added, so the group begins together. A player
  // that is gone is skipped, and a missing clip is logged without holding back the others.
  for (const auto& slot : anims) {
    if (!slot.active) continue;
    if (engine::ClipPlayer* player = slot.anim.get(); player && !player->play(slot.name)) {
      engine::Log::error("[util] the play group's clip " + slot.name + " is missing");
    }
  }
  auto playing = [generation] {
    // A wait that captured generation 4 ends once the counter reads 5, even if the new group's
    // clips are playing.
    if (generation != group_generation) return false;
    return std::any_of(anims.begin(), anims.end(), [](const AnimRecord& slot) {
      const engine::ClipPlayer* player = slot.anim.get();
      return slot.active && player && player->is_playing();
    });
  };
  while (playing()) co_await engine::next_frame();
}

// The name is taken by value because the coroutine can outlive the caller's string. This goes
// through the shared group, so it also ends a wait already running on it.
engine::Task play_anim_wait_for_completion(engine::ClipPlayer& anim, std::string anim_name) {
  play_anims_start();
  play_anims_add(anim, anim_name);
  co_await play_anims_wait_for_completion();
}

void anim_play_fix(engine::ClipPlayer& anim, std::string_view name) {
  // Tested first, so that an unknown name does not interrupt what the player is doing.
  if (!anim.has(name)) return;
  anim.set_enabled(false);
  anim.set_enabled(true);
  anim.play(name);
}

engine::Task PlayManual(engine::ClipPlayer& animation, std::string clipName, std::function<void()> onComplete) {
  // The player can be destroyed during a wait. The Ref is tested before the player or st is
  // touched again, because st belongs to that player.
  const engine::Ref<engine::ClipPlayer> ref(&animation);
  engine::ClipState& st = state_of(animation, clipName);
  const engine::Time& time = engine::Engine::current().time();
  st.set_enabled(true);
  double progress = 0;
  bool is_playing = true;
  co_await engine::end_of_frame();
  if (!ref) co_return;
  ref->play(clipName);
  // Read after the first wait, so that the wait itself does not count as progress.
  double last = time.time();
  const double length = st.length();
  while (is_playing) {
    if (!ref) co_return;
    progress += time.time() - last;
    last = time.time();
    // On a 2 second clip, 0.5 seconds of progress gives 0.25. A clip of zero length goes straight
    // to 1, which avoids a division by zero.
    st.set_normalized_time(length > 0 ? progress / length : 1);
    ref->sample();
    if (progress >= length) {
      if (st.effective_wrap_mode() == engine::WrapMode::Loop) {
        // The overshoot is dropped: 2.1 seconds into a 2 second clip restarts at 0, not at 0.1. A
        // looping clip never clears is_playing, so its onComplete is not reached.
        progress = 0;
      } else {
        is_playing = false;
      }
    }
    co_await engine::end_of_frame();
  }
  if (!ref) co_return;
  st.set_normalized_time(0);
  st.set_weight(0);
  st.set_enabled(false);
  co_await engine::next_frame();
  if (onComplete) onComplete();
}

void DoItWithDelay(double delay, std::function<void()> func) {
  // The call needs the Util object as its owner. Without it func is never run, so a caller must
  // not count on func for its own cleanup.
  if (!instance || !instance->is_active_and_enabled()) {
    engine::Log::warning("[util] a delayed call without the Util object is dropped");
    return;
  }
  engine::Engine::current().scheduler().delayed_call(delay, std::move(func), instance->task_owner(), false,
                                                     "DoItWithDelay");
}

// The result points into the tuning's own list, so it is for use at once and not for keeping.
const engine::AnimationCurve* get_named_curve(std::string_view named_curve) {
  const Accessor_AnimationConfig* ac = tuning();
  if (!ac) return nullptr;
  for (const auto& entry : ac->named_curves) {
    if (entry.name == named_curve) return &entry.curve;
  }
  return nullptr;
}

// Maps the amount to a fraction t of its range and blends duration and count by it. With amounts 0
// to 100, 1 to 10 icons and 0.5 to 1.5 seconds, an amount of 50 gives t = 0.5, a duration of 1
// second and 5.5 icons, rounded to 6.
ResourceFlightPlan resource_anim_plan(const Accessor_AnimationConfig::ResourceAnimData& rad, double amount) {
  double t = 0;
  // Equal bounds would divide by zero; t then stays 0 and the minimum values apply.
  if (rad.amount_max != rad.amount_min) {
    t = std::clamp((amount - rad.amount_min) / static_cast<double>(rad.amount_max - rad.amount_min), 0.0, 1.0);
  }
  ResourceFlightPlan plan;
  plan.duration = rad.duration_min + (rad.duration_max - rad.duration_min) * t;
  // Halfway values go to the even neighbour.
  plan.count = static_cast<int32_t>(std::nearbyint(rad.num_anim_min + (rad.num_anim_max - rad.num_anim_min) * t));
  // The last icon leaves count - 1 delays after the first. The max keeps a count of 0 from
  // subtracting a delay.
  plan.total = plan.duration + rad.spawn_delay * std::max(plan.count - 1, 0) + rad.post_tween_duration;
  return plan;
}

// This is a plain function, not a coroutine: the lookup errors are thrown at the call itself, and
// the flight is handed to the Util object before the function returns. The task it returns only
// waits for that flight.
engine::Task resource_anim(engine::Vec3 start_pos, engine::Vec3 end_pos, double amount,
                           std::string_view resource_anim_name, float start_scale, float end_scale,
                           bool hide_go_on_complete) {
  const Accessor_AnimationConfig* ac = tuning();
  const Accessor_AnimationConfig::ResourceAnimData* rad = nullptr;
  if (ac) {
    for (const auto& entry : ac->resource_anims) {
      if (entry.name == resource_anim_name) {
        rad = &entry;
        break;
      }
    }
  }
  if (!rad) throw AnimError("[util] no resource animation named " + std::string(resource_anim_name));
  if (!instance || !instance->is_active_and_enabled())
    throw AnimError("[util] a resource flight needs the Util object");
  engine::TaskHandle handle = instance->start_task(
      resource_anim_internal(start_pos, end_pos, amount, *rad, start_scale, end_scale, hide_go_on_complete),
      "resource_anim");
  return run_on_util(std::move(handle));
}

// Takes rad by value, so a running flight does not depend on the tuning entry it came from.
engine::Task resource_anim_internal(engine::Vec3 start_pos, engine::Vec3 end_pos, double amount,
                                    Accessor_AnimationConfig::ResourceAnimData rad, float start_scale, float end_scale,
                                    bool hide_go_on_complete) {
  const ResourceFlightPlan plan = resource_anim_plan(rad, amount);
  if (start_scale == -1) start_scale = rad.start_scale;
  if (end_scale == -1) end_scale = rad.end_scale;
  auto& scheduler = engine::Engine::current().scheduler();
  const engine::TaskOwner owner = instance ? instance->task_owner() : nullptr;
  // Each launch holds a share of the one record, which keeps it alive for late launches without a
  // copy per icon.
  auto shared = std::make_shared<Accessor_AnimationConfig::ResourceAnimData>(std::move(rad));
  for (int32_t i = 0; i < plan.count; ++i) {
    auto launch = [=] {
      launch_icon(start_pos, end_pos, *shared, plan.duration, start_scale, end_scale, hide_go_on_complete);
    };
    // The first icon leaves at once and icon i after i delays: with a delay of 0.1 seconds, icon 3
    // leaves at 0.3.
    if (i == 0) {
      launch();
    } else {
      scheduler.delayed_call(shared->spawn_delay * i, launch, owner, true, "resource_anim_spawn");
    }
  }
  co_await engine::wait_unscaled_seconds(plan.total);
}

engine::Vec3 resource_anim_sprite_pos_in_text(engine::Text& txt, std::string_view sprite_name_to_find) {
  return txt.sprite_center(sprite_name_to_find).value_or(engine::Vec3::zero());
}

}  // namespace Tovu::Util
