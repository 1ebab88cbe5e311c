// The daily challenge popup: prepare chooses the view and shows what was last seen,
// opened animates what is new, the complete button claims the day (a diamond flies
// to the gems panel, the cycle bar moves, a reached milestone is presented).
//
// Input is taken away while the pre-claim clip and the claim run and given back by
// the clips' "dummy" events; a clip without one gives it back at its end + 1 s (and
// says so), so a broken clip never locks the game.

#include <cmath>
#include <string>

#include "core/call_registry.h"
#include "core/enum_names.h"
#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip.h"
#include "engine/anim/tweens.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "events/accessor_popup_daily_challenge.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/hud_item.h"

namespace Tovu {
namespace {

// Shows the gap between the saved progress and what the player last saw. Prepare poses clips and
// bars at the last_seen values, opened tweens the day's bar up to the current progress, and closed
// or the claim then moves the last_seen values forward, so they have to run in that order. Earned
// rewards wait in data->rewards until a claim takes them. The claim coroutine, the cycle bar step
// and the milestone claim run partly side by side and meet through pdcv_ns.cycle_bar_pending,
// pdcv_ns.claimed_milestone and grv_ns.in_progress. Delayed callbacks hold engine::Ref handles and
// test them before use.
constexpr const char* TAG = "[daily-challenge] ";
constexpr const char* TARGET_TOOLTIP = "Tooltip_DailyTrick_Target";
constexpr const char* MILESTONE_TOOLTIP = "Tooltip_DailyGift_WeeklyReward";
constexpr const char* TOOLTIP_CLIP = "Tooltip_OpenClose";
constexpr const char* PREFAB = "Reward/Root/Prefab";
constexpr const char* DIAMOND_SETTINGS = "Tween_DailyChallenge_DiamondCollect";
// current_day is compared with this zero-based value, so the completed-month views belong to day
// DAYS_PER_CYCLE - 1.
constexpr int32_t LAST_DAY = MainDailyChallenge::DAYS_PER_CYCLE - 1;
constexpr int32_t FIRST_MILESTONE = MainDailyChallenge::FIRST_MONTHLY_REWARD_ID;
// The milestones are four consecutive reward ids, both ends included. Slot i of go_monthly_rewards
// and flag i of monthly_rewards_claimed belong to id FIRST_MILESTONE + i.
constexpr int32_t LAST_MILESTONE = FIRST_MILESTONE + 3;

// Looks on the popup's canvas first and then among its children. Null means that the id lies
// beyond the canvas list, the canvas is empty or it carries no view, so callers have to test the
// result.
Accessor_PopupDailyChallenge* challenge_view(Main& m) {
  const auto index = static_cast<size_t>(PopupID::Daily_Challenge);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (auto* view = canvas->get_component<Accessor_PopupDailyChallenge>()) return view;
  return canvas->get_component_in_children<Accessor_PopupDailyChallenge>(true);
}

// Shows a single frame of a clip without playing it: 0 is the first frame, 1 the last. The state
// is enabled at full weight just for the sample and disabled again, so it does not run on. A clip
// the player does not know leaves the object as it is.
void pose(engine::ClipPlayer& anim, const std::string& clip, double normalized) {
  engine::ClipState* st = anim.state(clip);
  if (!st) return;
  st->set_normalized_time(normalized);
  st->set_weight(1);
  st->set_enabled(true);
  anim.sample();
  st->set_enabled(false);
  // Rewinds, so a state posed at its end does not keep that time.
  st->set_time(0);
}

void pose_at_start(engine::ClipPlayer& anim, const std::string& clip) { pose(anim, clip, 0); }
void pose_at_end(engine::ClipPlayer& anim, const std::string& clip) { pose(anim, clip, 1); }

engine::ClipPlayer* clips_of(engine::GameObject* go) { return go ? go->get_component<engine::ClipPlayer>() : nullptr; }

engine::ClipPlayer* prefab_anim(engine::GameObject& slot) { return clips_of(slot.find_child(PREFAB)); }

// A fraction of the day's target; none (empty) without a target.
float fraction(int32_t value, int32_t target) {
  // 3 of 12 gives 0.25. The result is not clamped, so 15 of 12 gives 1.25; a target of zero or
  // less avoids the division.
  return target > 0 ? static_cast<float>(value) / static_cast<float>(target) : 0.0f;
}

// Gives input back at the clip's first "dummy" event, or at its end + 1 s when it
// has none.
void enable_input_at_first_dummy(engine::ClipPlayer* anim, const std::string& clip, bool save = false) {
  // A null player or an unknown clip takes the same path as a clip without the event, with a
  // length of 0.
  engine::ClipState* st = anim ? anim->state(clip) : nullptr;
  // An event may sit at time 0, so "not found" needs a negative value.
  double at = -1;
  if (st) {
    for (const auto& event : st->clip().events()) {
      if (event.method == "dummy") {
        at = event.time;
        break;
      }
    }
  }
  if (at < 0) {
    // A 2.5 s clip without the event gives input back after 3.5 s, a missing clip after 1 s.
    at = (st ? st->length() : 0.0) + 1.0;
    engine::Log::warning(std::string(TAG) + "clip " + clip + " gives input back by no event; enabled after " +
                         std::to_string(at) + " s");
  }
  // The call fires on its own timer, apart from the clip, and looks Main up again at that moment
  // because it may be gone by then. With save set, the data is written right after input is back;
  // the claim uses this for its last step.
  engine::tweens::delayed_call(
      at,
      [save] {
        if (!Main::instance) return;
        Main::instance->input_enable_all();
        if (save) Main::instance->ds.save(false);
      },
      true);
}

// Prepare binds the same buttons again at every run, so the old listeners have to go first;
// otherwise one tap would call the handler once for each run so far.
void bind_button(engine::GameObject& go, const char* handler, std::function<void()> fn) {
  auto* button = go.get_component<engine::Button>();
  if (!button) return;
  button->on_click.remove_all_listeners();
  button->on_click.add_listener(std::move(fn));
  button->add_runtime_handler(handler);
}

// Numbered fields ("go_targets.3") fill the lists in that order.
bool set_numbered(std::vector<engine::Ref<engine::GameObject>>& list, std::string_view prefix, std::string_view field,
                  engine::GameObject& target) {
  // The size test comes before the index into field, so a bare "go_targets" is turned down without
  // reading past its end.
  if (!field.starts_with(prefix) || field.size() <= prefix.size() || field[prefix.size()] != '.') return false;
  size_t index = 0;
  for (const char c : field.substr(prefix.size() + 1)) {
    if (c < '0' || c > '9') return false;
    // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12.
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  // Bounds the resize below, so a field name can grow the list to 32 entries at most.
  if (index >= 32) return false;
  // Fields may come in any order. If "go_targets.3" is first, the list gets four entries and 0 to
  // 2 stay empty until their own fields arrive, which is why the loops over these lists test each
  // entry.
  if (list.size() <= index) list.resize(index + 1);
  list[index] = &target;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- view

bool Accessor_PopupDailyChallenge::set_reference(std::string_view field, engine::GameObject& target) {
  // The numbered lists are tried first because their names carry an index and cannot be compared
  // whole. The result tells whether the field name is known, not whether the target had the wanted
  // component, so the members still need a null test where they are used.
  if (set_numbered(go_monthly_rewards, "go_monthly_rewards", field, target)) return true;
  if (set_numbered(go_targets, "go_targets", field, target)) return true;
  if (field == "anim")
    anim = target.get_component<engine::ClipPlayer>();
  else if (field == "tr_box_root")
    tr_box_root = &target.transform();
  else if (field == "acc_reward")
    acc_reward = target.get_component<Accessor_Reward>();
  else if (field == "sl_progress_daily")
    sl_progress_daily = target.get_component<engine::Slider>();
  else if (field == "sl_progress_monthly")
    sl_progress_monthly = target.get_component<engine::Slider>();
  else if (field == "progress_text")
    progress_text = target.get_component<engine::Text>();
  else if (field == "tr_diamond_reward")
    tr_diamond_reward = &target.transform();
  else
    return false;
  return true;
}

void register_daily_challenge_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupDailyChallenge>();
  // The schema is optional; the component is registered either way.
  if (!schema) return;
  // The field names repeat the strings that set_reference compares, so the two have to change
  // together. The clips listed are the ones whose "dummy" events time the claim steps or the
  // return of input; a renamed clip has to be changed here and where it is played.
  schema->declare({"Accessor_PopupDailyChallenge",
                   {},
                   {"anim", "tr_box_root", "acc_reward", "sl_progress_daily", "sl_progress_monthly", "progress_text",
                    "tr_diamond_reward", "go_monthly_rewards.*", "go_targets.*"},
                   {},
                   {{"Popup_DailyEvent_Claim", {"dummy"}},
                    {"Popup_DailyEvent_In_Progress_To_Completed_Daily_Pre_Claim", {"dummy"}},
                    {"Popup_DailyEvent_In_Progress_To_Completed_Daily", {"dummy"}},
                    {"Popup_DailyEvent_In_Progress_To_Completed_Monthly", {"dummy"}}}});
}

// ---------------------------------------------------------------- reward tests

bool MainDailyChallenge::popup_daily_challenge_reward_pending(int32_t reward_id) const {
  // A reward counts as pending as long as an entry with its id is in data->rewards. Without data
  // nothing is pending.
  const Data* data = main().ds.data.get();
  if (!data) return false;
  for (const auto& r : data->rewards) {
    if (r.reward_id == reward_id) return true;
  }
  return false;
}

// True when the day's own reward has been taken but a milestone is still waiting. With both
// waiting it is false, because the normal claim then presents the milestone after the diamond.
bool MainDailyChallenge::popup_daily_challenge_only_milestone_pending() const {
  if (popup_daily_challenge_reward_pending(DAY_COMPLETE_REWARD_ID)) return false;
  for (int32_t id = FIRST_MILESTONE; id <= LAST_MILESTONE; ++id) {
    if (popup_daily_challenge_reward_pending(id)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- handlers

void MainDailyChallenge::popup_daily_challenge_prepare() {
  // Chooses one view by priority: intro, first sight of the day's type, completed day, in
  // progress. A first-time flag is set as soon as its view is chosen, so one run uses up one flag
  // at most: a new player gets the intro first and the view for the new type at the next opening.
  Main& m = main();
  Data* data = m.ds.data.get();
  if (!data) return;
  auto& dc = data->daily_challenge;
  Accessor_PopupDailyChallenge* view = challenge_view(m);
  // Leaving before the first-time flags are touched keeps those views for an opening that can show
  // them.
  if (!view) {
    engine::Log::error(std::string(TAG) + "the challenge popup has no view");
    return;
  }
  const int32_t target = daily_challenge_get_current_day_target();
  const DailyChallengeType type = daily_challenge_get_data_of_current_day().type;
  // Types count from 1 and the list from 0, so type 1 is entry 0. Type 0 gives -1, which the cast
  // turns into a huge index, and the size test below then treats it as unknown.
  const auto type_index = static_cast<size_t>(static_cast<int32_t>(type) - 1);
  const bool type_known = type_index < dc.first_type_progress_seen.size();
  std::string clip;
  if (!dc.intro_seen) {
    dc.intro_seen = true;
    clip = "PopupReset_DailyEvent_Intro";
  } else if (type_known && !dc.first_type_progress_seen[type_index]) {
    dc.first_type_progress_seen[type_index] = true;
    // A note for opened, which clears it and opens the tooltip of the active target.
    pdcv_ns.auto_open_target_tooltip = true;
    clip = "PopupReset_DailyEvent_In_Progress";
  } else if (daily_challenge_is_day_complete()) {
    // With a target of 10, a last seen progress of 7 starts from the in-progress pose, while 10
    // goes straight to the completed view. A lone milestone starts in progress even when the
    // progress was seen, because opened does not return early for it.
    const bool milestone_only = popup_daily_challenge_only_milestone_pending();
    if (daily_challenge_has_pending_reward()) {
      // The opened step animates to the completed view.
      if (milestone_only || dc.last_seen_progress_in_popup < target)
        clip = "PopupReset_DailyEvent_In_Progress";
      else
        clip = dc.current_day == LAST_DAY ? "PopupReset_DailyEvent_Completed_Monthly"
                                          : "PopupReset_DailyEvent_Completed_Daily";
    } else {
      // Nothing is left to claim: the last day keeps the monthly view, the other days get the one
      // without a claim.
      clip = dc.current_day == LAST_DAY ? "PopupReset_DailyEvent_Completed_Monthly"
                                        : "PopupReset_DailyEvent_Completed_No_Claim";
    }
  } else {
    clip = "PopupReset_DailyEvent_In_Progress";
  }
  pdcv_ns.view_clip = clip;
  if (engine::ClipPlayer* anim = view->anim.get()) pose_at_start(*anim, clip);

  // Stops at the shorter of the two lists, so a view with fewer slots or data with fewer flags is
  // never read past its end.
  for (size_t i = 0; i < view->go_monthly_rewards.size() && i < dc.monthly_rewards_claimed.size(); ++i) {
    engine::GameObject* slot = view->go_monthly_rewards[i].get();
    if (!slot) continue;
    const auto reward_id = static_cast<int32_t>(FIRST_MILESTONE + i);
    // A claimed flag whose reward is still in data->rewards means that the milestone was reached
    // but not yet presented. Such a slot keeps its closed look until the claim has shown it.
    const bool granted = dc.monthly_rewards_claimed[i] && !popup_daily_challenge_reward_pending(reward_id);
    if (engine::ClipPlayer* anim = clips_of(slot))
      pose_at_start(*anim, granted ? "Reset_DailyChallenge_Reward_Complete" : "Reset_DailyChallenge_Reward");
    if (engine::ClipPlayer* prize = prefab_anim(*slot)) {
      // Stopped before posing, or an idle clip still running from an earlier tap would move the
      // prize away from the pose.
      prize->stop("Idle");
      pose_at_start(*prize, "Idle");
    }
    // The listener outlives this call, so it keeps a Ref and does nothing when that is empty.
    engine::Ref<engine::GameObject> tip(slot->find_child(MILESTONE_TOOLTIP));
    const auto index = static_cast<int32_t>(i);
    bind_button(*slot, "on_popup_daily_challenge_monthly_reward_clicked", [tip, index] {
      if (Main::instance && tip) Main::instance->on_popup_daily_challenge_monthly_reward_clicked(tip.get(), index);
    });
  }
  for (const auto& ref : view->go_targets) {
    engine::GameObject* go = ref.get();
    // Targets without a button cannot be tapped and are left unbound.
    if (!go || !go->get_component<engine::Button>()) continue;
    engine::Ref<engine::GameObject> tip(go->find_child(TARGET_TOOLTIP));
    bind_button(*go, "on_popup_daily_challenge_target_clicked", [tip] {
      if (Main::instance && tip) Main::instance->on_popup_daily_challenge_target_clicked(tip.get());
    });
  }
  // Sampled after the view clip on the same player, so where both set a property the fill pose has
  // the last word. The clip name ends in the type's enum name; a type without such a clip leaves
  // the view pose alone.
  if (engine::ClipPlayer* anim = view->anim.get())
    pose_at_start(*anim, "FillReset_DailyEvent_Target_" + std::string(enum_name(type)));
  if (engine::Slider* s = view->sl_progress_daily.get()) {
    s->min_value = 0;
    s->max_value = 1;
    // Starts from the last seen value and not the current one, which leaves opened a distance to
    // animate: last seen 3 of 12 puts the bar at 0.25.
    s->set_value(fraction(dc.last_seen_progress_in_popup, target), false);
  }
  if (engine::Slider* s = view->sl_progress_monthly.get()) {
    s->min_value = 0;
    s->max_value = 1;
    // The cast comes before the division; whole numbers would give 0 until the cycle is full. This
    // bar stays here until the claim moves it.
    s->set_value(static_cast<float>(dc.last_seen_completed_days_in_popup) / DAYS_PER_CYCLE, false);
  }
  if (engine::Text* t = view->progress_text.get())
    t->set_text(std::to_string(dc.last_seen_progress_in_popup) + "/" + std::to_string(target));
  // Stores the day's whole target under this key; no progress is subtracted.
  m.sv_set("[DAILY_CHALLENGE_REMAINING_TARGET]", std::to_string(target));
}

// Leaves the last_seen values alone, since closed and the claim update them. If neither gets to
// run, the next opening animates the same step again.
void MainDailyChallenge::popup_daily_challenge_opened() {
  Main& m = main();
  Data* data = m.ds.data.get();
  Accessor_PopupDailyChallenge* view = challenge_view(m);
  if (!data || !view) return;
  if (pdcv_ns.auto_open_target_tooltip) {
    pdcv_ns.auto_open_target_tooltip = false;
    for (const auto& ref : view->go_targets) {
      engine::GameObject* go = ref.get();
      // Opens the tooltip through the tap handler, with its sound and bookkeeping. That handler
      // closes the previous tooltip, so with several active targets the last one stays open.
      if (!go || !go->active_in_hierarchy() || !go->get_component<engine::Button>()) continue;
      on_popup_daily_challenge_target_clicked(go->find_child(TARGET_TOOLTIP));
    }
  }
  const auto& dc = data->daily_challenge;
  const int32_t old_progress = dc.last_seen_progress_in_popup;
  const int32_t new_progress = dc.current_progress;
  // Progress that was already seen needs no animation, because prepare has posed the right view. A
  // lone milestone goes on, since prepare put it in the in-progress pose and it still needs the
  // pre-claim clip.
  if (old_progress == new_progress && !popup_daily_challenge_only_milestone_pending()) return;
  const int32_t target = daily_challenge_get_current_day_target();
  // With a target of 12, going from 9 to 12 plays the pre-claim clip, while 9 to 11 only moves the
  // bar and the counter.
  if (target > 0 && new_progress >= target) {
    if (engine::ClipPlayer* anim = view->anim.get()) {
      const std::string clip = "Popup_DailyEvent_In_Progress_To_Completed_Daily_Pre_Claim";
      // Taken away only when there is a player, and always followed by the timed return below.
      m.input_disable_all();
      if (engine::ClipState* st = anim->state(clip)) st->set_wrap_mode(engine::WrapMode::Default);
      anim->play(clip);
      enable_input_at_first_dummy(anim, clip);
    }
  }
  engine::Slider* slider = view->sl_progress_daily.get();
  if (engine::ClipPlayer* bar = clips_of(slider ? &slider->game_object() : nullptr)) {
    if (bar->has("DailyChallenge_Fill02")) bar->play("DailyChallenge_Fill02");
  }
  engine::Ref<engine::Slider> slider_ref(slider);
  engine::Ref<engine::Text> text_ref(view->progress_text.get());
  // Bar and counter share one tween. Going from 7 to 10 with a target of 10, a value of 8.4 puts
  // the bar at 0.84 and shows "8/10". Either of the two may be missing and the other still moves.
  engine::tweens::value(static_cast<float>(old_progress), static_cast<float>(new_progress), 0.5,
                        [slider_ref, text_ref, target](float v) {
                          if (slider_ref)
                            slider_ref->set_value(target > 0 ? v / static_cast<float>(target) : 0.0f, false);
                          // Halves to even, as the counter ticks.
                          const auto shown = static_cast<int64_t>(std::nearbyint(v));
                          const std::string t = std::to_string(shown) + "/" + std::to_string(target);
                          engine::Text* text = text_ref.get();
                          // The text on show serves as the memory of the last tick. Sound and
                          // haptic come only when the rounded number changes, so 9 to 12 ticks
                          // three times at most, and prepare's "9/12" keeps the first step silent.
                          if (!text || text->text() == t) return;
                          if (Main::instance)
                            Main::instance->main_sound_play_sfx(SoundID::Meta_TLE_Progress_Bar, -1, 0.01f);
                          Util::haptic(Util::HapticFeedbackType::Low_Intensity);
                          text->set_text(t);
                        });
}

// Marks the progress as seen. The completed days are not touched, because the cycle bar moves only
// with a claim. The data is flagged as changed here, not written.
void MainDailyChallenge::popup_daily_challenge_closed() {
  Main& m = main();
  if (!m.ds.data) return;
  auto& dc = m.ds.data->daily_challenge;
  dc.last_seen_progress_in_popup = dc.current_progress;
  m.ds.is_dirty = true;
}

// Works with no tooltip open, as clips_of accepts null. The handle is cleared first, so a second
// call does nothing. The last frame of the tooltip clip is its closed look, so the pose at the end
// hides it at once.
void MainDailyChallenge::popup_daily_challenge_close_cur_tooltip() {
  engine::GameObject* tip = pdcv_ns.cur_open_tooltip.get();
  pdcv_ns.cur_open_tooltip.reset();
  if (engine::ClipPlayer* anim = clips_of(tip)) {
    anim->stop();
    pose_at_end(*anim, TOOLTIP_CLIP);
  }
}

// Tapping a target whose tooltip is open closes it and starts it afresh. A null tooltip still
// closes the one that is open.
void MainDailyChallenge::on_popup_daily_challenge_target_clicked(engine::GameObject* tooltip) {
  popup_daily_challenge_close_cur_tooltip();
  if (!tooltip) return;
  if (engine::ClipPlayer* anim = clips_of(tooltip)) {
    anim->stop();
    anim->play(TOOLTIP_CLIP);
  }
  main().main_sound_play_sfx(SoundID::Ui_Giftbox_Touch, -1, 0.01f);
  // Stored last, since the close at the top clears this handle.
  pdcv_ns.cur_open_tooltip = tooltip;
}

// index is the slot's place as bound by prepare. A tap that is turned down here returns before the
// close call, so a tooltip open elsewhere stays open.
void MainDailyChallenge::on_popup_daily_challenge_monthly_reward_clicked(engine::GameObject* tooltip, int32_t index) {
  const Data* data = main().ds.data.get();
  if (!data || !tooltip || index < 0 ||
      static_cast<size_t>(index) >= data->daily_challenge.monthly_rewards_claimed.size())
    return;
  // Already granted: nothing more to show.
  if (data->daily_challenge.monthly_rewards_claimed[static_cast<size_t>(index)] &&
      !popup_daily_challenge_reward_pending(FIRST_MILESTONE + index))
    return;
  popup_daily_challenge_close_cur_tooltip();
  // The slot is taken to be the tooltip's direct parent, and the prize is looked up below it. With
  // no prize there, the idle clip is skipped and the tooltip still opens.
  engine::GameObject* parent = tooltip->transform().parent() ? &tooltip->transform().parent()->game_object() : nullptr;
  if (engine::ClipPlayer* prize = parent ? prefab_anim(*parent) : nullptr) {
    if (engine::ClipState* idle = prize->state("Idle")) {
      // One tap plays the idle clip a single time; the stop before play makes a repeated tap start
      // it from the beginning.
      idle->set_wrap_mode(engine::WrapMode::Once);
      prize->stop("Idle");
      prize->play("Idle");
    }
  }
  engine::ClipPlayer* anim = clips_of(tooltip);
  engine::ClipState* open = anim ? anim->state(TOOLTIP_CLIP) : nullptr;
  // Closing the current tooltip above has already disabled its clip, so a second tap on the same
  // slot fills the list again.
  if (!open || !open->enabled()) {
    if (auto* list = tooltip->get_component_in_children<Accessor_Reward_Tooltip>(true)) {
      // Index 2 reads "economy.reward.daily_challenge.monthly[2].pack.fixed". Without such an
      // entry the list keeps what it had.
      if (const auto rewards =
              main().ca("economy.reward.daily_challenge.monthly[" + std::to_string(index) + "].pack.fixed"))
        list->set_rewards(*rewards);
    }
  }
  // The reward list lays itself out when drawn: nothing to rebuild by hand.
  if (anim) {
    anim->stop();
    anim->play(TOOLTIP_CLIP);
  }
  main().main_sound_play_sfx(SoundID::Ui_Giftbox_Touch, -1, 0.01f);
  pdcv_ns.cur_open_tooltip = tooltip;
}

// The tooltip goes first, so its clip rests at the closed pose when the popup is shown again.
void MainDailyChallenge::on_popup_daily_challenge_close_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  main().popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, false);
}

// intro_seen is already set when this runs, so reopening makes prepare take its second branch,
// which marks the type as seen. A type that is known already or outside the list leaves the popup
// closed.
void MainDailyChallenge::on_popup_daily_challenge_action_intro_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  Main& m = main();
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, false);
  const Data* data = m.ds.data.get();
  if (!data) return;
  // The same shift as in prepare: type 1 is entry 0, and type 0 wraps to a huge index that fails
  // the size test.
  const auto type_index = static_cast<size_t>(static_cast<int32_t>(daily_challenge_get_data_of_current_day().type) - 1);
  const auto& seen = data->daily_challenge.first_type_progress_seen;
  // The day's type is new: show it at once, with its target tooltip.
  if (type_index < seen.size() && !seen[type_index])
    m.popup_open(PopupID::Daily_Challenge, Value(), {}, "", PopupSubID::None);
}

void MainDailyChallenge::on_popup_daily_challenge_action_inprogress_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  Main& m = main();
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, false);
  // On a completed day the button only closes the popup.
  if (!daily_challenge_is_day_complete()) m.on_screen_meta_play_helper();
}

void MainDailyChallenge::on_popup_daily_challenge_action_continue_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  main().popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, false);
}

void MainDailyChallenge::on_popup_daily_challenge_action_complete_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  // One claim at a time.
  if (!pdcv_ns.claim.done()) return;
  auto* engine = engine::Engine::current_or_null();
  if (!engine) return;
  // The stored handle is what the done() test above reads. Starting the task without keeping it
  // would let a second tap run the claim twice over the same rewards.
  pdcv_ns.claim = engine->scheduler().start(on_popup_daily_challenge_action_complete_clicked_co(), &main(),
                                            "daily_challenge_claim");
}

void MainDailyChallenge::on_popup_daily_challenge_info_clicked() {
  popup_daily_challenge_close_cur_tooltip();
  main().popup_open(PopupID::Daily_Challenge_Info, Value(), {}, "", PopupSubID::None);
}

void MainDailyChallenge::on_popup_daily_challenge_info_tap_to_continue_clicked() {
  main().popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, false);
}

// ---------------------------------------------------------------- claim

void MainDailyChallenge::popup_daily_challenge_milestone_claim() {
  // Presents the first milestone found in data->rewards, one per call, and leaves its id in
  // claimed_milestone so that the claim coroutine can finish the slot's animation. It runs at the
  // end of the cycle bar's move, or straight from the coroutine when only a milestone is waiting.
  Main& m = main();
  const Data* data = m.ds.data.get();
  if (!data) return;
  int32_t r = 0;
  for (const auto& reward : data->rewards) {
    if (reward.reward_id >= FIRST_MILESTONE && reward.reward_id <= LAST_MILESTONE) {
      r = reward.reward_id;
      break;
    }
  }
  // 0 stands for "no milestone waiting"; claimed_milestone then keeps the 0 the coroutine gave it.
  if (r == 0) return;
  Accessor_PopupDailyChallenge* view = challenge_view(m);
  const auto slot_index = static_cast<size_t>(r - FIRST_MILESTONE);
  engine::GameObject* slot =
      view && slot_index < view->go_monthly_rewards.size() ? view->go_monthly_rewards[slot_index].get() : nullptr;
  // Without a slot the reward is still carried out below, only with no new reference position.
  if (slot) {
    if (engine::GameObject* prefab = slot->find_child(PREFAB)) {
      // World position and scale of the prize, handed over through grv_ns; they have to be in
      // place before generic_rewards_execute is called.
      m.grv_ns.ref_position = prefab->transform().position();
      m.grv_ns.ref_scale = prefab->transform().lossy_scale();
    }
    // Only the first frame for now; the coroutine plays the clip once the presentation is over.
    if (engine::ClipPlayer* anim = clips_of(slot)) pose_at_start(*anim, "Reset_DailyChallenge_Reward_To_Complete");
  }
  pdcv_ns.claimed_milestone = r;
  m.generic_rewards_execute(static_cast<RewardId>(r), false, true, {}, std::nullopt, {});
}

// Moves the cycle bar to the completed days and then claims the milestone. A timer started by the
// claim coroutine calls it, while the coroutine itself goes on with the diamond.
void MainDailyChallenge::popup_daily_challenge_cycle_bar_step() {
  Main& m = main();
  const Data* data = m.ds.data.get();
  Accessor_PopupDailyChallenge* view = challenge_view(m);
  if (!data || !view) return;
  const auto& dc = data->daily_challenge;
  // Rule for the claim clip's timing: this has to run before the coroutine sets
  // last_seen_completed_days_in_popup, which happens at the first event plus duration_max and
  // post_tween_duration. Once the two are equal, neither the bar nor the milestone follows.
  if (dc.last_seen_completed_days_in_popup == dc.completed_days) return;
  engine::Slider* slider = view->sl_progress_monthly.get();
  if (engine::ClipPlayer* bar = clips_of(slider ? &slider->game_object() : nullptr)) {
    if (bar->has("DailyChallenge_Fill01")) bar->play("DailyChallenge_Fill01");
  }
  double duration_max = 0.5;
  if (const auto& ac = m.main_vars_s.ac) {
    for (const auto& rad : ac->resource_anims) {
      // There is no break, so with several entries of this name the last one counts, as in the
      // claim coroutine.
      if (rad.name == DIAMOND_SETTINGS) duration_max = rad.duration_max;
    }
  }
  // Set before the tween starts, because the coroutine waits on it; done clears it on both paths
  // below.
  pdcv_ns.cycle_bar_pending = true;
  engine::Ref<engine::Slider> ref(slider);
  const float end = static_cast<float>(dc.completed_days) / DAYS_PER_CYCLE;
  // Clearing the flag and starting the milestone claim happen in one call, so the coroutine, which
  // looks once a frame, cannot wake between the two.
  auto done = [] {
    Main* mm = Main::instance;
    if (!mm) return;
    mm->pdcv_ns.cycle_bar_pending = false;
    mm->popup_daily_challenge_milestone_claim();
    mm->ds.save(false);
  };
  // Without a bar the step ends at once, so the milestone is still claimed and the coroutine does
  // not wait for ever.
  if (!slider) {
    done();
    return;
  }
  // Starts from wherever the bar stands and takes 0.1 s longer than the diamond's flight: 0.6 s
  // with the default duration.
  engine::tweens::to([ref] { return ref ? ref->value() : 0.0f; },
                     [ref](float v) {
                       if (ref) ref->set_value(v, false);
                     },
                     end, duration_max + 0.1)
      ->on_complete(done);
}

// Runs the whole claim in one of two forms: the day's diamond with the cycle bar and perhaps a
// milestone, or a lone milestone. Other code runs during every co_await, so the view and the gems
// item are fetched again after the waits.
engine::Task MainDailyChallenge::on_popup_daily_challenge_action_complete_clicked_co() {
  Main& m = main();
  Accessor_PopupDailyChallenge* view = challenge_view(m);
  if (!m.ds.data || !view) co_return;
  // Read once, before the first wait. The day's reward is taken midway, so asking again later
  // would give the other answer and run the wrong branch at the end.
  const bool day_pending = popup_daily_challenge_reward_pending(DAY_COMPLETE_REWARD_ID);
  if (day_pending) {
    HudItem::is_conditions_met(HudId::Panel_Gems_No_Icon, true, true);
    HudItem::show_hide(HudId::Panel_Gems_No_Icon, true, true);
  }
  const Accessor_AnimationConfig::ResourceAnimData* settings = nullptr;
  if (const auto& ac = m.main_vars_s.ac) {
    for (const auto& rad : ac->resource_anims) {
      if (rad.name == DIAMOND_SETTINGS) settings = &rad;
    }
  }
  // Without settings the diamond does not fly, but the steps keep their order with 0.5 s and 0.1 s
  // as durations, and the reward is still taken.
  if (!settings) engine::Log::warning(std::string(TAG) + "no resource flight " + DIAMOND_SETTINGS);
  const double duration_max = settings ? settings->duration_max : 0.5;
  const double post_tween = settings ? settings->post_tween_duration : 0.1;
  // From here on the ways out have to give input back: at once if the view is gone, otherwise by
  // the closing clip.
  m.input_disable_all();
  engine::ClipPlayer* anim = view->anim.get();
  // Zero-filled, so without the claim clip both times are 0 and the steps follow at once.
  std::array<float, 10> times{};
  if (anim && anim->has("Popup_DailyEvent_Claim")) {
    anim->play("Popup_DailyEvent_Claim");
    times = Main::find_first_n_dummy_times(anim->state("Popup_DailyEvent_Claim")->clip(), 2);
  }
  const double t0 = times[0];
  // Keeps the bar from starting before the diamond: times of 0.8 and 0 give 0.8 for both.
  const double t1 = std::max(times[1], times[0]);
  // Clears the id of an earlier claim, or its slot would be animated again at the end.
  pdcv_ns.claimed_milestone = 0;
  engine::Ref<Accessor_PopupDailyChallenge> view_ref(view);
  if (!day_pending) {
    engine::tweens::delayed_call(t1, [] {
      if (Main::instance) Main::instance->popup_daily_challenge_milestone_claim();
    });
    // The extra 0.1 s lets the delayed call fire first, so the wait loop further down finds the
    // presentation already started.
    co_await engine::wait_seconds(t1 + 0.1);
  } else {
    // Scheduled before the wait because t1 counts from now. With t0 = 0.5 and t1 = 0.9 the bar
    // starts 0.4 s after the diamond.
    engine::tweens::delayed_call(t1, [] {
      if (Main::instance) Main::instance->popup_daily_challenge_cycle_bar_step();
    });
    co_await engine::wait_seconds(t0);
    HudItem* gems = HudItem::get(HudId::Panel_Gems_No_Icon);
    auto* engine = engine::Engine::current_or_null();
    if (settings && gems && view_ref && view_ref->tr_diamond_reward && engine) {
      // The flight is a task of its own and is not awaited; the wait for duration_max below covers
      // its time.
      engine->scheduler().start(Util::resource_anim(view_ref->tr_diamond_reward->position(),
                                                    gems->get_collect_target_pos(), 1, DIAMOND_SETTINGS, -1, -1, true),
                                &m, "daily_challenge_diamond");
    }
    co_await engine::wait_seconds(duration_max);
    gems = HudItem::get(HudId::Panel_Gems_No_Icon);
    if (gems && gems->collect_anim && gems->collect_anim->has(gems->collect_anim_name))
      gems->collect_anim->play(gems->collect_anim_name);
    co_await engine::wait_seconds(post_tween);
    HudItem::show_hide(HudId::Panel_Gems_No_Icon, false, true);
    auto& dc = m.ds.data->daily_challenge;
    // The cycle bar's tween holds its own end value, so changing these does not disturb a bar that
    // is still moving.
    dc.last_seen_completed_days_in_popup = dc.completed_days;
    dc.last_seen_progress_in_popup = dc.current_progress;
    // Taken only after the diamond has landed; day_pending keeps its value for the steps below.
    m.spend_ensure_rewards_taken(RewardId::Daily_Challenge_Day_Complete, false);
    co_await engine::wait_seconds(0.5);
  }
  // The cycle bar's own claim may still be on its way.
  while (m.grv_ns.in_progress || pdcv_ns.cycle_bar_pending) co_await engine::next_frame();
  auto& dc = m.ds.data->daily_challenge;
  // The branch with the diamond has set these already. For a lone milestone they wait until its
  // presentation is over.
  if (!day_pending) {
    dc.last_seen_completed_days_in_popup = dc.completed_days;
    dc.last_seen_progress_in_popup = dc.current_progress;
  }
  view = view_ref.get();
  // No clip is left to time the return of input, so it comes back at once.
  if (!view) {
    m.input_enable_all();
    co_return;
  }
  if (pdcv_ns.claimed_milestone != 0) {
    // Id FIRST_MILESTONE + 2 is slot 2. The size test covers a view with fewer slots.
    const auto slot_index = static_cast<size_t>(pdcv_ns.claimed_milestone - FIRST_MILESTONE);
    if (slot_index < view->go_monthly_rewards.size()) {
      if (engine::ClipPlayer* slot = clips_of(view->go_monthly_rewards[slot_index].get()))
        slot->play("Reset_DailyChallenge_Reward_To_Complete");
    }
  }
  // The monthly clip needs both the last day of the cycle and a reached target; other cases get
  // the daily one.
  const std::string clip = dc.current_progress >= daily_challenge_get_current_day_target() && dc.current_day == LAST_DAY
                               ? "Popup_DailyEvent_In_Progress_To_Completed_Monthly"
                               : "Popup_DailyEvent_In_Progress_To_Completed_Daily";
  anim = view->anim.get();
  if (anim && anim->has(clip)) anim->play(clip);
  // Called even when the clip is missing, since the fallback inside then still returns input after
  // 1 s. The last argument also saves the claimed state.
  enable_input_at_first_dummy(anim, clip, true);
}

// Wraps each method so that it can be called by name on a Main, which has to derive from this
// class for the member pointer to apply. The strings stand on their own, so renaming a method does
// not rename its entry. The target and milestone taps take arguments and are bound in prepare
// instead.
void MainDailyChallenge::register_popup_daily_challenge_calls(CallRegistry<Main>& calls) {
  const auto add_void = [&calls](const char* name, void (MainDailyChallenge::*fn)()) {
    calls.add_function<void>(name, std::function<void(Main&)>([fn](Main& m) { (m.*fn)(); }));
  };
  using C = MainDailyChallenge;
  add_void("popup_daily_challenge_prepare", &C::popup_daily_challenge_prepare);
  add_void("popup_daily_challenge_opened", &C::popup_daily_challenge_opened);
  add_void("popup_daily_challenge_closed", &C::popup_daily_challenge_closed);
  add_void("on_popup_daily_challenge_close_clicked", &C::on_popup_daily_challenge_close_clicked);
  add_void("on_popup_daily_challenge_action_intro_clicked", &C::on_popup_daily_challenge_action_intro_clicked);
  add_void("on_popup_daily_challenge_action_inprogress_clicked",
           &C::on_popup_daily_challenge_action_inprogress_clicked);
  add_void("on_popup_daily_challenge_action_continue_clicked", &C::on_popup_daily_challenge_action_continue_clicked);
  add_void("on_popup_daily_challenge_action_complete_clicked", &C::on_popup_daily_challenge_action_complete_clicked);
  add_void("on_popup_daily_challenge_info_clicked", &C::on_popup_daily_challenge_info_clicked);
  add_void("on_popup_daily_challenge_info_tap_to_continue_clicked",
           &C::on_popup_daily_challenge_info_tap_to_continue_clicked);
}

}  // namespace Tovu
