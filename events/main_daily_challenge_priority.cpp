// The daily challenge's priority items and its heads-up item: the popup opens for
// the intro, a day's first progress and a waiting claim; the heads-up bar grows by
// the progress made since it last showed.

#include <string>

#include "core/call_registry.h"
#include "core/util_time.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {
namespace {

// Child paths below the heads-up item's object. A node that is not found is skipped, so a renamed
// child silently loses its fill or text.
constexpr const char* FILL_PATH = "Root/Button/FillBar/Fill";
constexpr const char* TEXT_PATH = "TrophyTween/Root/Text/TxtValue";
// Days are numbered from 0, so the last day of the cycle is 29.
constexpr int32_t LAST_DAY = MainDailyChallenge::DAYS_PER_CYCLE - 1;
using Complete = MainPopupPriority::PopupPriorityCompleteResult;

// Puts the item into a clip's first frame without playing it. The state is enabled just around
// sample(), so the pose is applied but the clip does not run on. A clip that does not exist
// changes nothing.
void pose_at_start(engine::ClipPlayer& anim, const std::string& clip) {
  engine::ClipState* st = anim.state(clip);
  if (!st) return;
  st->set_time(0);
  st->set_weight(1);
  st->set_enabled(true);
  anim.sample();
  st->set_enabled(false);
}

engine::UiImage* hud_fill(HudItem& item) {
  engine::GameObject* fill = item.game_object().find_child(FILL_PATH);
  return fill ? fill->get_component<engine::UiImage>() : nullptr;
}

}  // namespace

// Maps a share of the target onto the visible part of the image: 0 gives 0.1713, 0.5 gives 0.5 and
// 1 gives 0.8287. The fraction is not clamped here; the callers pass progress over target.
float MainDailyChallenge::daily_challenge_hud_fill_amount(float fraction) {
  return HUD_FILL_START + fraction * HUD_FILL_SPAN;
}

// Tests the same id range that holds the day back in daily_challenge_update. The two must agree,
// or the day could roll while a completion item still expects its reward.
bool MainDailyChallenge::daily_challenge_has_pending_reward() const {
  const Data* data = main().ds.data.get();
  if (!data) return false;
  for (const auto& r : data->rewards) {
    if (r.reward_id >= FIRST_MONTHLY_REWARD_ID && r.reward_id <= DAY_COMPLETE_REWARD_ID) return true;
  }
  return false;
}

// Counts by the clock and not by the stored day, so the two differ while a waiting reward holds
// the day back.
int64_t MainDailyChallenge::daily_challenge_calendar_days() const {
  const Data* data = main().ds.data.get();
  if (!data || data->daily_challenge.first_activation_date < 0) return -1;
  return daily_challenge_days_between(data->daily_challenge.first_activation_date, Util::time_unix_local());
}

// Changes state despite reading like a test: the update may roll the day or queue a milestone.
// Callers evaluate it first because a true result also guarantees that the data they then
// dereference is loaded.
bool MainDailyChallenge::daily_challenge_ready_for_priority() {
  daily_challenge_update();
  return main().ds.data && daily_challenge_is_ftux_level_passed();
}

// Expects loaded data. The popup is due for the day's first progress that it has not shown yet, up
// to 20 contributed days over the player's lifetime, or for a challenge type whose flag is still
// unset, even with no progress.
bool MainDailyChallenge::daily_challenge_progress_would_show() const {
  const auto& dc = main().ds.data->daily_challenge;
  const auto type = static_cast<int32_t>(daily_challenge_get_data_of_current_day().type);
  // Types start at 1 and the flags at index 0, so type 3 reads flag 2. The lower bound keeps None
  // from reading index -1.
  const bool type_new = type >= 1 && static_cast<size_t>(type) <= dc.first_type_progress_seen.size() &&
                        !dc.first_type_progress_seen[type - 1];
  return (dc.current_progress > 0 && dc.last_seen_progress_in_popup == 0 && dc.lifetime_total_contributed_days <= 20) ||
         type_new;
}

bool MainDailyChallenge::priority_daily_challenge_intro_should_show() {
  // intro_seen is cleared when a new cycle begins, so the intro returns every 30 days and not just
  // once.
  return daily_challenge_ready_for_priority() && !main().ds.data->daily_challenge.intro_seen;
}

bool MainDailyChallenge::priority_daily_challenge_progress_should_show() {
  return daily_challenge_ready_for_priority() && daily_challenge_progress_would_show();
}

// Together with the hud_complete test below this splits unseen progress into two exclusive cases.
// With a target of 10 and 3 seen, progress 7 belongs here, while progress 10, or a progress popup
// that is due, belongs to the other item.
bool MainDailyChallenge::priority_daily_challenge_hud_progress_should_show() {
  if (!daily_challenge_ready_for_priority()) return false;
  const auto& dc = main().ds.data->daily_challenge;
  return dc.last_seen_progress_in_hud < dc.current_progress &&
         dc.current_progress < daily_challenge_get_current_day_target() && !daily_challenge_progress_would_show();
}

bool MainDailyChallenge::priority_daily_challenge_hud_complete_should_show() {
  if (!daily_challenge_ready_for_priority()) return false;
  const auto& dc = main().ds.data->daily_challenge;
  return dc.last_seen_progress_in_hud < dc.current_progress &&
         (dc.current_progress >= daily_challenge_get_current_day_target() || daily_challenge_progress_would_show());
}

bool MainDailyChallenge::priority_daily_challenge_completion_today_should_show() {
  if (!daily_challenge_ready_for_priority()) return false;
  const auto& dc = main().ds.data->daily_challenge;
  const int64_t days = daily_challenge_calendar_days();
  // The stored day must match the calendar's day within the cycle: 37 days since activation match
  // stored day 7. Both a reached target and an unclaimed reward are needed, so the item stops
  // applying once the claim is made.
  return days >= 0 && days % DAYS_PER_CYCLE == dc.current_day && daily_challenge_is_day_complete() &&
         daily_challenge_has_pending_reward();
}

bool MainDailyChallenge::priority_daily_challenge_completion_previousdays_should_show() {
  if (!daily_challenge_ready_for_priority()) return false;
  const auto& dc = main().ds.data->daily_challenge;
  const int64_t stored = int64_t{dc.current_day} + int64_t{DAYS_PER_CYCLE} * dc.current_loop_index;
  // True when midnight has passed over an unclaimed day, for example stored day 4 with 6 calendar
  // days gone. The completion can still be read because the waiting reward kept that day's
  // progress.
  return stored < daily_challenge_calendar_days() && daily_challenge_is_day_complete() &&
         daily_challenge_has_pending_reward();
}

// Shared by the intro, progress and both completion items and by the heads-up click. It passes no
// hint of who asked, since the popup chooses its view from the state.
void MainDailyChallenge::priority_daily_challenge_open_popup() {
  main().popup_open(PopupID::Daily_Challenge, Value(), {}, "", PopupSubID::None);
}

int32_t MainDailyChallenge::priority_daily_challenge_claim_is_complete() {
  Main& m = main();
  // The claim is over only when no reward sequence runs and no popup is open or queued. Reporting
  // Closed earlier would let the next items be tested against a day that has not rolled yet.
  if (m.grv_ns.in_progress || !m.pv_ns.popup_open_close_queue.empty() || !m.pv_ns.open_popups.empty())
    return static_cast<int32_t>(Complete::NotCompleted);
  // The claim let the held-back day roll.
  daily_challenge_update();
  return static_cast<int32_t>(Complete::Closed);
}

// Plays in sequence: the currency clip, then the bar's growth from the last seen progress to the
// current one, then a completion clip if the day is done. Without a ClipPlayer the bar moves with
// no delay.
void MainDailyChallenge::priority_daily_challenge_hud_show() {
  Main& m = main();
  Data* data = m.ds.data.get();
  HudItem* item = HudItem::get(HudId::Daily_Challenge);
  if (!data || !item) return;
  auto& dc = data->daily_challenge;
  const int32_t target = daily_challenge_get_current_day_target();
  const auto type = static_cast<int32_t>(daily_challenge_get_data_of_current_day().type);
  engine::ClipPlayer* anim = item->game_object().get_component<engine::ClipPlayer>();
  double tween_delay = 0;
  if (anim) {
    // Both poses are applied before playing, so that leftovers of an earlier run are cleared and
    // the item shows the current challenge type.
    pose_at_start(*anim, "CurrencyTween");
    pose_at_start(*anim, "Reset_CurrencyTween_" + std::to_string(type));
    anim->play("CurrencyTween");
    if (engine::ClipState* st = anim->state("CurrencyTween")) tween_delay = st->clip().length();
  }
  if (engine::GameObject* t = item->game_object().find_child(TEXT_PATH)) {
    // Shows what was gained since the last show, not the total: progress 7 with 3 seen gives 4.
    if (auto* text = t->get_component<engine::Text>())
      text->set_text(std::to_string(dc.current_progress - dc.last_seen_progress_in_hud));
  }
  // Both ends must be taken before last_seen_progress_in_hud is overwritten below, or the bar
  // would have no distance to cover. A target of 0 or less gives 0 and avoids the division.
  const float from = target > 0 ? static_cast<float>(dc.last_seen_progress_in_hud) / static_cast<float>(target) : 0.0f;
  const float to = target > 0 ? static_cast<float>(dc.current_progress) / static_cast<float>(target) : 0.0f;
  // Saved with the next save.
  dc.last_seen_progress_in_hud = dc.current_progress;
  // Bridges the delay before the fill tween exists. Without it the completion test could find
  // neither clip nor tween running and end the item too early.
  dcv_ns.hud_fill_pending = true;
  engine::Ref<HudItem> ref(item);
  engine::tweens::delayed_call(
      tween_delay,
      [this, ref, from, to] {
        // Cleared before any early return, because a flag left set would keep the item from ever
        // completing if the heads-up item has gone.
        dcv_ns.hud_fill_pending = false;
        HudItem* it = ref.get();
        engine::UiImage* fill = it ? hud_fill(*it) : nullptr;
        if (!fill) return;
        // Sets the bar to its old position before the tween starts. For 3 and 7 of 10 it moves
        // from about 0.3685 to 0.6315.
        fill->fill_amount = daily_challenge_hud_fill_amount(from);
        engine::Ref<engine::UiImage> fill_ref(fill);
        // The image is checked at every step, as it may disappear while the tween runs.
        engine::tweens::to([fill_ref] { return fill_ref ? fill_ref->fill_amount : 0.0f; },
                           [fill_ref](float v) {
                             if (fill_ref) fill_ref->fill_amount = v;
                           },
                           daily_challenge_hud_fill_amount(to), 0.5)
            ->set_id(HudItem::TWEEN_ID)
            .on_complete([this, ref] {
              // The item and the data are looked up again, since either may be gone by the time
              // the bar has filled.
              HudItem* it2 = ref.get();
              const Data* d = main().ds.data.get();
              if (!it2 || !d || !daily_challenge_is_day_complete()) return;
              if (auto* a = it2->game_object().get_component<engine::ClipPlayer>()) {
                // Chosen by the day's position in the cycle: day 29 plays the monthly clip,
                // whatever the number of completed days.
                a->play(d->daily_challenge.current_day == LAST_DAY ? "Button_Progress_To_Monthly_Complete"
                                                                   : "Button_Progress_To_Daily_Complete");
              }
            });
      },
      true);
}

// Covers each phase of the show: the currency clip, the wait for the fill, the fill tween and the
// completion clip. With no heads-up item, only the pending flag and the tween can still hold it.
int32_t MainDailyChallenge::priority_daily_challenge_hud_is_complete() {
  HudItem* item = HudItem::get(HudId::Daily_Challenge);
  engine::ClipPlayer* anim = item ? item->game_object().get_component<engine::ClipPlayer>() : nullptr;
  // A hidden item's clips never advance: they would hold the priority walk forever.
  const bool playing = anim && anim->game_object().active_in_hierarchy() && anim->enabled() &&
                       (anim->is_playing("CurrencyTween") || anim->is_playing("Button_Progress_To_Daily_Complete") ||
                        anim->is_playing("Button_Progress_To_Monthly_Complete"));
  if (playing || dcv_ns.hud_fill_pending || engine::tweens::is_tweening(HudItem::TWEEN_ID))
    return static_cast<int32_t>(Complete::NotCompleted);
  return static_cast<int32_t>(Complete::Closed);
}

// Poses the item before it appears, so it opens in the state that fits the day instead of its last
// animated one. The type's pose comes first and the progress or completion pose is laid over it.
void MainDailyChallenge::hud_Daily_Challenge_will_open() {
  const Data* data = main().ds.data.get();
  HudItem* item = HudItem::get(HudId::Daily_Challenge);
  engine::ClipPlayer* anim = item ? item->game_object().get_component<engine::ClipPlayer>() : nullptr;
  if (!data || !anim) return;
  const auto& dc = data->daily_challenge;
  const int32_t target = daily_challenge_get_current_day_target();
  const auto type = static_cast<int32_t>(daily_challenge_get_data_of_current_day().type);
  pose_at_start(*anim, "Reset_Hud_DailyChallenge_" + std::to_string(type));
  // A day still below its target needs only the progress look, so the completion poses are
  // skipped.
  if (dc.current_progress < target) {
    pose_at_start(*anim, "Button_Reset_Progress");
    return;
  }
  // The heads-up show's completion clip is still to play.
  if (dc.last_seen_progress_in_hud < target && daily_challenge_has_pending_reward()) return;
  // Reached when the full bar was already shown or no reward waits any more, so the finished look
  // is set directly without an animation. Day 29 gets its own pose.
  pose_at_start(*anim, "Reset_Hud_DailyChallenge_Complete");
  pose_at_start(*anim, dc.current_day == LAST_DAY ? "Button_Reset_Complete" : "Button_Reset_Daily_Complete");
}

void MainDailyChallenge::daily_challenge_on_hud_click() { priority_daily_challenge_open_popup(); }

// Publishes the methods under the names by which they are called. A name must keep its spelling
// when a method is renamed, as nothing here ties the two together at compile time.
void MainDailyChallenge::register_daily_challenge_calls(CallRegistry<Main>& calls) {
  // The helpers turn a member pointer into a function taking Main, which works because Main
  // derives from this class. The pointer is captured by value, so the stored function does not
  // depend on the helper's parameters.
  const auto add_bool = [&calls](const char* name, bool (MainDailyChallenge::*fn)()) {
    calls.add_function<bool>(name, std::function<bool(Main&)>([fn](Main& m) { return (m.*fn)(); }));
  };
  const auto add_void = [&calls](const char* name, void (MainDailyChallenge::*fn)()) {
    calls.add_function<void>(name, std::function<void(Main&)>([fn](Main& m) { (m.*fn)(); }));
  };
  const auto add_int = [&calls](const char* name, int32_t (MainDailyChallenge::*fn)()) {
    calls.add_function<int32_t>(name, std::function<int32_t(Main&)>([fn](Main& m) { return (m.*fn)(); }));
  };
  using C = MainDailyChallenge;
  // The progress and complete items differ only in their should-show test; showing and completion
  // go to the same two methods.
  add_bool("priority_daily_challenge_hud_progress_should_show", &C::priority_daily_challenge_hud_progress_should_show);
  add_void("priority_daily_challenge_hud_progress_show", &C::priority_daily_challenge_hud_show);
  add_int("priority_daily_challenge_hud_progress_is_complete", &C::priority_daily_challenge_hud_is_complete);
  add_bool("priority_daily_challenge_hud_complete_should_show", &C::priority_daily_challenge_hud_complete_should_show);
  add_void("priority_daily_challenge_hud_complete_show", &C::priority_daily_challenge_hud_show);
  add_int("priority_daily_challenge_hud_complete_is_complete", &C::priority_daily_challenge_hud_is_complete);
  add_void("priority_daily_challenge_hud_show", &C::priority_daily_challenge_hud_show);
  add_int("priority_daily_challenge_hud_is_complete", &C::priority_daily_challenge_hud_is_complete);
  // The popup-opening items; intro and progress are complete by the engine's default
  // (no popup left), the claims once the reward sequence is over and the day rolled.
  add_bool("priority_daily_challenge_intro_should_show", &C::priority_daily_challenge_intro_should_show);
  add_void("priority_daily_challenge_intro_show", &C::priority_daily_challenge_open_popup);
  add_bool("priority_daily_challenge_progress_should_show", &C::priority_daily_challenge_progress_should_show);
  add_void("priority_daily_challenge_progress_show", &C::priority_daily_challenge_open_popup);
  add_bool("priority_daily_challenge_completion_today_should_show",
           &C::priority_daily_challenge_completion_today_should_show);
  add_void("priority_daily_challenge_completion_today_show", &C::priority_daily_challenge_open_popup);
  add_int("priority_daily_challenge_completion_today_is_complete", &C::priority_daily_challenge_claim_is_complete);
  add_bool("priority_daily_challenge_completion_previousdays_should_show",
           &C::priority_daily_challenge_completion_previousdays_should_show);
  add_void("priority_daily_challenge_completion_previousdays_show", &C::priority_daily_challenge_open_popup);
  add_int("priority_daily_challenge_completion_previousdays_is_complete",
          &C::priority_daily_challenge_claim_is_complete);
  add_void("hud_Daily_Challenge_will_open", &C::hud_Daily_Challenge_will_open);
  add_void("daily_challenge_on_hud_click", &C::daily_challenge_on_hud_click);
  // The popup's own calls are added from here, so registering the challenge once covers both.
  register_popup_daily_challenge_calls(calls);
}

}  // namespace Tovu
