// The daily gift popup: opening grants the weekly gift, the opening clip opens
// today's sticker and moves the monthly bar, and either button presents today's
// monthly prize (if any) and hands the gift back to the gift task.

#include <string>

#include "core/animation_helper.h"
#include "core/call_registry.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/tweens.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "events/accessor_event_panel.h"
#include "events/accessor_event_puzzle_tween.h"
#include "events/accessor_leaderboard.h"
#include "events/accessor_popup_daily_challenge.h"
#include "events/accessor_popup_daily_gift.h"
#include "events/accessor_popup_event.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/main_shell.h"

namespace Tovu {
namespace {

// Takes today's weekly reward while the popup is prepared, then plays it out as if it were being
// opened. Prepare poses stickers and bar as they stood before today and keeps the index of today's
// monthly prize in pdgv_ns. Opened starts the DailyReward_Timing clip, whose events call the two
// view methods that open the sticker and move the bar by one day. Finish reads the kept index,
// presents that prize and closes the popup, so prepare has to run first. The component
// registration for this and other event popups is here too.
constexpr int32_t WEEKLY_FIRST_REWARD_ID = 14;
constexpr int32_t DAYS_IN_WEEK = 7;
// Compared with monthly_progress. Entry i belongs to slot i of anim_monthly_rewards and to
// monthly[i] in the economy data. The last one, 29, meets the end of the bar: today's step takes
// it to 29 + 1 = 30.
constexpr std::array<int32_t, 4> PRIZE_DAYS = {7, 14, 21, 29};
constexpr const char* TOOLTIP = "Tooltip_DailyGift_WeeklyReward";
constexpr const char* TOOLTIP_CLIP = "Tooltip_OpenClose";
constexpr const char* PREFAB = "Reward/Root/Prefab";

// Null when the canvas or its view is missing; prepare logs that and stops, while finish goes on
// without a slot.
Accessor_PopupDailyGift* gift_view(Main& m) {
  const auto index = static_cast<size_t>(PopupID::Daily_Gift);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (auto* view = canvas->get_component<Accessor_PopupDailyGift>()) return view;
  return canvas->get_component_in_children<Accessor_PopupDailyGift>(true);
}

// Shows the clip's first frame without playing it: the state is enabled for one sample and then
// disabled, so it does not advance. An unknown clip changes nothing.
void pose_at_start(engine::ClipPlayer& anim, const std::string& clip) {
  engine::ClipState* st = anim.state(clip);
  if (!st) return;
  st->set_time(0);
  st->set_weight(1);
  st->set_enabled(true);
  anim.sample();
  st->set_enabled(false);
}

// The same for the last frame; the state's time stays at the end afterwards.
void pose_at_end(engine::ClipPlayer& anim, const std::string& clip) {
  engine::ClipState* st = anim.state(clip);
  if (!st) return;
  st->set_normalized_time(1);
  st->set_weight(1);
  st->set_enabled(true);
  anim.sample();
  st->set_enabled(false);
}

engine::ClipPlayer* prefab_anim(engine::GameObject& slot) {
  engine::GameObject* prefab = slot.find_child(PREFAB);
  return prefab ? prefab->get_component<engine::ClipPlayer>() : nullptr;
}

// The search goes on behind the inserted text, so a replacement that contains the key is not
// replaced again. The key must not be empty, as an empty one is found everywhere and the loop
// would not end. The text is a copy, which leaves the caller's template whole.
std::string replace_all(std::string text, std::string_view key, const std::string& with) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size())) {
    text.replace(at, key.size(), with);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------- views

// Numbered fields ("anim_weekly_rewards.3") fill the lists in that order.
static bool set_numbered(std::vector<engine::Ref<engine::ClipPlayer>>& list, std::string_view prefix,
                         std::string_view field, engine::GameObject& target) {
  // Only the prefix, a dot and digits make a match; with anything else the caller goes on to its
  // next field.
  if (!field.starts_with(prefix) || field.size() <= prefix.size() || field[prefix.size()] != '.') return false;
  size_t index = 0;
  for (const char c : field.substr(prefix.size() + 1)) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  // Caps the list at 32 entries, whatever number the field carries.
  if (index >= 32) return false;
  // Fields that come out of order leave empty entries, which the loops in prepare skip.
  if (list.size() <= index) list.resize(index + 1);
  list[index] = target.get_component<engine::ClipPlayer>();
  return true;
}

// False means that the field name is unknown. A known field on an object without the component
// still gives true.
bool Accessor_PopupDailyGift::set_reference(std::string_view field, engine::GameObject& target) {
  if (set_numbered(anim_monthly_rewards, "anim_monthly_rewards", field, target)) return true;
  if (set_numbered(anim_weekly_rewards, "anim_weekly_rewards", field, target)) return true;
  if (field == "sl_monthly_progress") {
    sl_monthly_progress = target.get_component<engine::Slider>();
    return true;
  }
  return false;
}

// Called by an event of the DailyReward_Timing clip. weekly_progress counts from 0 and is the
// index of today's sticker, the one prepare left closed, so it must not move on between prepare
// and this event.
void Accessor_PopupDailyGift::popup_daily_gift_weekly_anim() {
  Main* m = Main::instance;
  if (!m || !m->ds.data) return;
  const int32_t d = m->ds.data->daily_gift.weekly_progress;
  if (d < 0 || static_cast<size_t>(d) >= anim_weekly_rewards.size()) return;
  engine::ClipPlayer* sticker = anim_weekly_rewards[static_cast<size_t>(d)].get();
  if (!sticker) return;
  // Which clip the player owns tells the sticker's size; no day number is needed.
  sticker->play(sticker->has("DailyReward_StickerSmall") ? "DailyReward_StickerSmall" : "DailyReward_StickerLarge");
}

void Accessor_PopupDailyGift::popup_daily_gift_progress() {
  Main* m = Main::instance;
  engine::Slider* slider = sl_monthly_progress.get();
  if (!m || !m->ds.data || !slider) return;
  float duration = 0.5f;
  if (auto* anim = slider->game_object().get_component<engine::ClipPlayer>()) {
    if (engine::ClipState* st = anim->state("DailyReward_ProgressBar")) {
      // Events at 0.4 s and 1.1 s give a move of 0.7 s, so the bar keeps time with its clip. With
      // fewer than two events it takes 0.5 s.
      const auto& events = st->clip().events();
      // The bar moves between the clip's first two events.
      if (events.size() >= 2) duration = events[1].time - events[0].time;
      anim->play("DailyReward_ProgressBar");
    }
  }
  engine::Ref<engine::Slider> ref(slider);
  // Copied now, because the callback runs after the tween and should still speak of the day it
  // started with.
  const int32_t monthly = m->ds.data->daily_gift.monthly_progress;
  engine::Ref<Accessor_PopupDailyGift> self(this);
  // Prepare put the bar at offset 0, so going to offset 1 moves it by one day.
  engine::tweens::to([ref] { return ref ? ref->value() : 0.0f; },
                     [ref](float v) {
                       if (ref) ref->set_value(v, false);
                     },
                     m->popup_daily_gift_calculate_progress_value(1), duration)
      ->on_complete([self, monthly] {
        // Has no value on days without a monthly prize; then the bar simply stops and no prize
        // starts to loop.
        const auto index = MainDailyGift::daily_gift_monthly_index(monthly);
        if (!self || !index || static_cast<size_t>(*index) >= self->anim_monthly_rewards.size()) return;
        engine::ClipPlayer* slot = self->anim_monthly_rewards[static_cast<size_t>(*index)].get();
        if (engine::ClipPlayer* prize = slot ? prefab_anim(slot->game_object()) : nullptr)
          prize->play("Idle_DailyGift_Loop");
      });
}

// A setting that is missing or of another type leaves the member as it was. The original text
// keeps its {DAYS_REMAINING} placeholder, from which prepare builds the shown text anew each time;
// text already filled in would have nothing left to replace.
void Accessor_PopupDailyGift_MonthlyReward::apply_settings(const nlohmann::ordered_json& settings) {
  if (auto it = settings.find("completed"); it != settings.end() && it->is_boolean()) completed = it->get<bool>();
  if (auto it = settings.find("str_days_remaining_original"); it != settings.end() && it->is_string())
    str_days_remaining_original = it->get<std::string>();
}

bool Accessor_PopupDailyGift_MonthlyReward::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_days_remaining") {
    txt_days_remaining = target.get_component<engine::Text>();
    return true;
  }
  return false;
}

void register_events_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupDailyGift>();
  registry.add<Accessor_PopupDailyGift_MonthlyReward>();
  register_daily_challenge_components(registry, schema);
  registry.add<Accessor_EventPuzzleTween>();
  registry.add<Accessor_PopupEvent>();
  registry.add<Accessor_EventPanel>();
  registry.add<Accessor_Event2Panel>();
  registry.add<Accessor_Event9Panel>();
  register_leaderboard_components(registry, schema);
  // Links the event names in the clip to the view's methods. Without these entries the opening
  // clip could not open the sticker or move the bar. It stands before the schema test because the
  // game needs it with or without a schema.
  engine::ClipEventTable::define<Accessor_PopupDailyGift>()
      .on("popup_daily_gift_weekly_anim", &Accessor_PopupDailyGift::popup_daily_gift_weekly_anim)
      .on("popup_daily_gift_progress", &Accessor_PopupDailyGift::popup_daily_gift_progress);
  if (!schema) return;
  using K = engine::PropertyKind;
  // The event names have to match the table above, and the fields the strings in set_reference.
  schema->declare({"Accessor_PopupDailyGift",
                   {},
                   {"anim_monthly_rewards.*", "anim_weekly_rewards.*", "sl_monthly_progress"},
                   {},
                   {{"DailyReward_Timing", {"popup_daily_gift_weekly_anim", "popup_daily_gift_progress"}}}});
  schema->declare({"Accessor_EventPanel",
                   {},
                   {"sl_progress", "tr_box_root", "anim", "tr_box_posscale_ref", "btn", "txt_progress", "acc_reward"},
                   {},
                   {}});
  // Both panels have the same two fields, so one declaration serves them.
  for (const char* type : {"Accessor_Event2Panel", "Accessor_Event9Panel"}) {
    schema->declare({type, {}, {"txt_collected_neon_chips", "txt_collected_neon_chips_golden_tag"}, {}, {}});
  }
  schema->declare({"Accessor_PopupEvent",
                   {},
                   {"tr_box_root", "acc_reward", "progress_text", "sl_progress", "grand_prize_text"},
                   {},
                   {}});
  schema->declare({"Accessor_EventPuzzleTween",
                   {{"amount_char_spacing", K::Integer}},
                   {"tr_amount", "txt_amount", "go_numbers.*"},
                   {},
                   {{"CollectTween", {}}}});
  schema->declare({"Accessor_PopupDailyGift_MonthlyReward",
                   {{"completed", K::Bool}, {"str_days_remaining_original", K::Text}},
                   {"txt_days_remaining"},
                   {},
                   {}});
}

// ---------------------------------------------------------------- handlers

float MainDailyGift::popup_daily_gift_calculate_progress_value(int32_t offset) {
  // Maps 0 to 30 days onto MIN to 30 in a straight line: 0 gives MIN, 15 the middle between the
  // two, 30 gives 30. Offset 0 is the bar before today's step, 1 after it. Without data the
  // progress counts as 0.
  const Data* data = main().ds.data.get();
  const int32_t m = data ? data->daily_gift.monthly_progress : 0;
  constexpr float MIN = DAILYGIFT_PROGRESS_MIN_VALUE;
  return MIN + (30.0f - MIN) / 30.0f * static_cast<float>(m + offset);
}

int32_t MainDailyGift::popup_daily_gift_get_dailygift_duration() { return DAILYGIFT_DURATION_IN_SECS; }

// Has nothing to set up, but the name is registered below and has to exist.
void MainDailyGift::popup_daily_gift_init_once() {}

void MainDailyGift::popup_daily_gift_prepare() {
  Main& m = main();
  if (!m.ds.data) return;
  const auto& gift = m.ds.data->daily_gift;
  const int32_t p = gift.weekly_package_id;
  const int32_t d = gift.weekly_progress;
  const int32_t mo = gift.monthly_progress;
  // Taken before the view is looked up, so the day's reward does not depend on the popup being
  // there. The ids follow the days: progress 0 is reward 14, progress 6 is reward 20.
  m.spend_ensure_rewards_taken(static_cast<RewardId>(WEEKLY_FIRST_REWARD_ID + d), false);
  // -1 stands for no monthly prize today. Also set before the view test, so finish does not act on
  // the index of an earlier day.
  pdgv_ns.monthly_reward_index = daily_gift_monthly_index(mo).value_or(-1);
  Accessor_PopupDailyGift* view = gift_view(m);
  if (!view) {
    engine::Log::error("[dailygift] the gift popup has no view");
    return;
  }
  // Completed in the loop below: package 2, sticker 3 and its first reward give
  // "economy.reward.daily_gift.weekly[2][3].pack.fixed[0]".
  const std::string package = "economy.reward.daily_gift.weekly[" + std::to_string(p) + "][";
  for (size_t i = 0; i < view->anim_weekly_rewards.size(); ++i) {
    engine::ClipPlayer* sticker = view->anim_weekly_rewards[i].get();
    if (!sticker) continue;
    const bool last = i + 1 == DAYS_IN_WEEK;
    // With a weekly progress of 3, stickers 0 to 2 are open and 3 to 6 closed. Today's sticker 3
    // stays closed for the opening clip, although its reward has been taken above.
    pose_at_start(*sticker, static_cast<int32_t>(i) < d
                                ? "DailyReward_Sticker_Reset_Open"
                                : std::string("DailyReward_Sticker") + (last ? "Large" : "Small") + "_Reset_Closed");
    std::vector<Accessor_Reward*> widgets = sticker->game_object().get_components_in_children<Accessor_Reward>(true);
    // Stickers without widgets of their own borrow them from the reward pool once.
    engine::GameObject* holder = sticker->game_object().find_child("Rewards");
    auto* pool = holder ? m.generic_rewards_reward_pool() : nullptr;
    // The seventh sticker shows two rewards, the others one. Widgets borrowed earlier are found
    // again among the children, so a later run asks the pool only for what is still missing.
    while (pool && widgets.size() < (last ? 2u : 1u)) {
      Accessor_Reward* w = pool->get(&holder->transform());
      // A pool that has nothing to give has to end the loop, as the count would never be reached.
      if (!w) break;
      widgets.push_back(w);
    }
    for (size_t w = 0; w < widgets.size() && w < (last ? 2u : 1u); ++w) {
      // Without a record the widget keeps its content.
      const auto reward = m.co(package + std::to_string(i) + "].pack.fixed[" + std::to_string(w) + "]");
      if (reward && reward->is_object()) widgets[w]->set_reward_record(*reward);
      // The large sticker's two rewards one above the other, not on top of each other.
      if (last) {
        widgets[w]->transform().set_local_position({0, w == 0 ? 50.0f : -46.0f, 0});
        widgets[w]->transform().set_local_scale({0.8f, 0.8f, 0.8f});
      }
    }
  }
  // Stops at the shorter list, so a view with fewer or more slots than prize days is fine.
  for (size_t i = 0; i < view->anim_monthly_rewards.size() && i < PRIZE_DAYS.size(); ++i) {
    engine::ClipPlayer* slot = view->anim_monthly_rewards[i].get();
    if (!slot) continue;
    const int32_t day = PRIZE_DAYS[i];
    const bool last = i + 1 == PRIZE_DAYS.size();
    if (engine::ClipPlayer* prize = prefab_anim(slot->game_object())) prize->stop("Idle_DailyGift");
    // The last slot gets its base pose first; if its day is already past, the completed pose is
    // then sampled over it.
    if (last) pose_at_start(*slot, "DailyReward_ProgressBar_Reset_RewardEnd");
    // Finish hides the slot whose prize it presents, so it has to be brought back here.
    slot->game_object().set_active(true);
    auto* reward = slot->game_object().get_component<Accessor_PopupDailyGift_MonthlyReward>();
    // With a monthly progress of 14, day 7 is past and gets the completed pose. Day 14 is today:
    // it keeps the reward pose but counts as completed, so a tap opens no tooltip. Day 21 shows 7
    // days remaining.
    if (day < mo) {
      if (reward) reward->completed = true;
      pose_at_start(*slot, "DailyReward_ProgressBar_Reset_Complete");
    } else {
      if (reward) {
        reward->completed = day == mo;
        if (reward->txt_days_remaining)
          reward->txt_days_remaining->set_text(
              replace_all(reward->str_days_remaining_original, "{DAYS_REMAINING}", std::to_string(day - mo)));
      }
      pose_at_start(*slot, last ? "DailyReward_ProgressBar_Reset_RewardEnd" : "DailyReward_ProgressBar_Reset_Reward");
    }
    if (auto* button = slot->game_object().get_component<engine::Button>()) {
      engine::GameObject* tooltip = slot->game_object().find_child(TOOLTIP);
      engine::Ref<engine::GameObject> tip(tooltip);
      const auto index = static_cast<int32_t>(i);
      // Prepare runs more than once, and without this one tap would be handled several times.
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([tip, index] {
        if (Main::instance && tip) Main::instance->on_popup_daily_gift_weekly_reward_clicked(tip.get(), index);
      });
      button->add_runtime_handler("on_popup_daily_gift_weekly_reward_clicked");
    }
  }
  // The bar counts in days, from 0 to 30, and starts where it stood before today.
  if (engine::Slider* slider = view->sl_monthly_progress.get()) {
    slider->min_value = 0;
    slider->max_value = 30;
    slider->set_value(popup_daily_gift_calculate_progress_value(0), false);
  }
}

// Only starts the clip; the sticker and the bar follow from its events. The player is looked for
// on the canvas itself, not below it.
void MainDailyGift::popup_daily_gift_opened() {
  Main& m = main();
  const auto index = static_cast<size_t>(PopupID::Daily_Gift);
  if (index >= m.main_vars_s.popup_canvases.size() || !m.main_vars_s.popup_canvases[index]) return;
  if (auto* anim = m.main_vars_s.popup_canvases[index]->get_component<engine::ClipPlayer>())
    anim->play("DailyReward_Timing");
}

// Clears the handle before anything else, so calling it with no tooltip open does nothing. Posing
// the clip at its end gives the closed look at once.
void MainDailyGift::popup_daily_gift_close_cur_tooltip() {
  engine::GameObject* tip = pdgv_ns.cur_open_tooltip.get();
  pdgv_ns.cur_open_tooltip.reset();
  if (!tip) return;
  if (auto* anim = tip->get_component<engine::ClipPlayer>()) {
    anim->stop();
    pose_at_end(*anim, TOOLTIP_CLIP);
  }
}

// Serves the monthly slots: index is the place in anim_monthly_rewards and picks the entry of
// daily_gift.monthly. A completed slot returns before the close call, so a tooltip open on another
// slot stays.
void MainDailyGift::on_popup_daily_gift_weekly_reward_clicked(engine::GameObject* tooltip, int32_t index) {
  if (!tooltip) return;
  auto* slot = tooltip->get_component_in_parent<Accessor_PopupDailyGift_MonthlyReward>(true);
  if (slot && slot->completed) return;
  popup_daily_gift_close_cur_tooltip();
  if (slot) {
    if (engine::ClipPlayer* prize = prefab_anim(slot->game_object())) {
      // Stopped first, so a repeated tap starts the idle clip from the beginning.
      prize->stop("Idle_DailyGift");
      prize->play("Idle_DailyGift");
    }
  }
  auto* anim = tooltip->get_component<engine::ClipPlayer>();
  engine::ClipState* open = anim ? anim->state(TOOLTIP_CLIP) : nullptr;
  // A tooltip that was open has just been closed and its clip disabled, so tapping the same slot
  // again fills its list anew.
  if (!open || !open->enabled()) {
    if (auto* list = tooltip->get_component_in_children<Accessor_Reward_Tooltip>(true)) {
      if (const auto rewards = main().ca("economy.reward.daily_gift.monthly[" + std::to_string(index) + "].pack.fixed"))
        list->set_rewards(*rewards);
    }
  }
  if (anim) {
    anim->stop();
    anim->play(TOOLTIP_CLIP);
  }
  main().main_sound_play_sfx(SoundID::Ui_Giftbox_Touch, -1, 0.01f);
  // Has to come after the close call above, which clears this handle.
  pdgv_ns.cur_open_tooltip = tooltip;
}

// Both buttons end here, so closing the popup hands over the monthly prize just as claiming does.
void MainDailyGift::popup_daily_gift_finish() {
  Main& m = main();
  popup_daily_gift_close_cur_tooltip();
  pdgv_ns.processed_waiting_claim = true;
  const int32_t i = pdgv_ns.monthly_reward_index;
  if (i != -1) {
    Accessor_PopupDailyGift* view = gift_view(m);
    // A missing view or slot only costs the reference position; the prize is still given below.
    engine::ClipPlayer* slot = view && static_cast<size_t>(i) < view->anim_monthly_rewards.size()
                                   ? view->anim_monthly_rewards[i].get()
                                   : nullptr;
    if (slot) {
      // Position and scale are read while the slot is still active and handed over through grv_ns
      // before the presentation starts.
      if (auto* helper = slot->game_object().get_component_in_children<AnimationHelper>(true)) {
        m.grv_ns.ref_scale = helper->transform().lossy_scale();
        m.grv_ns.ref_position = helper->transform().position();
      }
      // Hidden so that the prize is not seen twice while it is presented; prepare shows the slot
      // again.
      slot->game_object().set_active(false);
    }
    // The reward names count from 1 and the index from 0, so index 0 is "Dailygift_Monthly_1".
    m.generic_rewards_execute("Dailygift_Monthly_" + std::to_string(i + 1), false, true, {}, std::nullopt,
                              RewardId::NONE, {});
  }
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, false);
}

void MainDailyGift::on_popup_daily_gift_claim_clicked() { popup_daily_gift_finish(); }
void MainDailyGift::on_popup_daily_gift_close_clicked() { popup_daily_gift_finish(); }

// Makes the handlers callable by name on a Main, which has to derive from this class. The tap on a
// monthly slot takes arguments and is bound to its button in prepare instead.
void MainDailyGift::register_popup_daily_gift_calls(CallRegistry<Main>& calls) {
  const auto add_void = [&calls](const char* name, void (MainDailyGift::*fn)()) {
    calls.add_function<void>(name, std::function<void(Main&)>([fn](Main& m) { (m.*fn)(); }));
  };
  add_void("popup_daily_gift_init_once", &MainDailyGift::popup_daily_gift_init_once);
  add_void("popup_daily_gift_prepare", &MainDailyGift::popup_daily_gift_prepare);
  add_void("popup_daily_gift_opened", &MainDailyGift::popup_daily_gift_opened);
  add_void("on_popup_daily_gift_claim_clicked", &MainDailyGift::on_popup_daily_gift_claim_clicked);
  add_void("on_popup_daily_gift_close_clicked", &MainDailyGift::on_popup_daily_gift_close_clicked);
}

}  // namespace Tovu
