/*
 * Keeps labels, icons and HUD poses in step with the game state. An enabled component registers a
 * callback in a shared static table under its display type. The static refresh calls look up a
 * type, currency or item there and run the callbacks found, and each callback ends in the member
 * refresh(), whose switch reads Main and Data and writes to the text, image or clip player found
 * in awake. A suspend value and a refresh-all flag, both in that table, hold back these calls.
 */
#include "shell/monitor_and_display_values.h"

#include <algorithm>
#include <exception>

#include "core/util_anim.h"
#include "core/util_text.h"
#include "core/util_time.h"
#include "core/util_version.h"
#include "core/value_refresh.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/settings_json.h"
#include "engine/render/template_schema.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"
#include "shell/hud_item.h"
#include "shell/preloader.h"

namespace Tovu {

namespace {

using Type = MonitorAndDisplayValues::Type;
using State = data_record::EventParticipationData::State;

constexpr const char* LIFE_ICON_NORMAL = "icons/life";
constexpr const char* LIFE_ICON_UNLIMITED = "icons/life_unlimited";

// State values serve as bit flags here, so one mask can test for several states at once.
int32_t bit(State s) { return static_cast<int32_t>(s); }

// The event kind an event type shows.
int32_t event_of(Type t) { return static_cast<int32_t>(t) - 1000; }

int32_t level_index(Main& m, bool endless_loop) {
  Data* data = m.ds.data.get();
  if (!data) return 0;
  const auto slot =
      static_cast<size_t>(endless_loop ? Data::LevelProgressType::Endless_Loop : Data::LevelProgressType::Core);
  // A save with no entry for this progress type reads as index 0.
  return slot < data->level_progress.size() ? data->level_progress[slot].index : 0;
}

// The timed item of a booster: its period and its free or remaining amount.
GameVirtualItem timed_of(GameVirtualItem vi) { return MainTimedVi::get_vi_for_analytics(vi, 1); }

bool is_inbooster(GameVirtualItem vi) {
  return vi == GameVirtualItem::Inbooster_1 || vi == GameVirtualItem::Inbooster_2 || vi == GameVirtualItem::Inbooster_3;
}

}  // namespace

// Takes over only the type. The observer id, the parts found in awake and the hide task belong to
// the source, so a clone has to register and look up its own.
MonitorAndDisplayValues::MonitorAndDisplayValues(const MonitorAndDisplayValues& other)
    : engine::Component(other), type(other.type) {}

// Accepts the type as an enumerator's name or as its integer value. An integer counts only if it
// equals a declared enumerator; anything else is logged and the current type stays.
void MonitorAndDisplayValues::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("type");
  if (it == settings.end()) return;
  std::optional<Type> parsed;
  if (it->is_string()) parsed = enum_parse<Type>(it->get<std::string>());
  if (it->is_number_integer()) {
    const auto value = it->get<int32_t>();
    for (const auto& entry : enum_entries<Type>()) {
      if (static_cast<int32_t>(entry.value) == value) parsed = entry.value;
    }
  }
  if (parsed) {
    type = *parsed;
  } else {
    engine::Log::error("[values] unknown display type " + it->dump());
  }
}

// ---- the observer table ----

MonitorAndDisplayValues::Table& MonitorAndDisplayValues::table() {
  static Table t;
  if (!t.initialised) {
    // Must be set before reset() below, because reset() calls table() again and would otherwise
    // recurse without end.
    t.initialised = true;
    t.game_currency_to_type = {
        {GameCurrency::Coin, Type::Coin}, {GameCurrency::Gems, Type::Gems}, {GameCurrency::Money, Type::Money}};
    t.game_vi_to_type = {{GameVirtualItem::Prebooster_1, Type::Prebooster1},
                         {GameVirtualItem::Prebooster_2, Type::Prebooster2},
                         {GameVirtualItem::Prebooster_3, Type::Prebooster3},
                         {GameVirtualItem::Inbooster_1, Type::Inbooster1},
                         {GameVirtualItem::Inbooster_2, Type::Inbooster2},
                         {GameVirtualItem::Inbooster_3, Type::Inbooster3},
                         {GameVirtualItem::Life, Type::Life}};
    reset();
  }
  return t;
}

int32_t& MonitorAndDisplayValues::updates_suspended() { return table().updates_suspended; }

// Drops every registration and both refresh guards, then gives each type an empty list. The id
// counter is left alone, so ids handed out earlier are not used again.
void MonitorAndDisplayValues::reset() {
  Table& t = table();
  t.updates_suspended = 0;
  t.refresh_all_in_progress = false;
  t.observers.clear();
  for (const auto& entry : enum_entries<Type>()) t.observers[entry.value];
}

// Runs the callbacks of one type without looking at the guards, so callers check them first. The
// component test on each copied entry skips one that an earlier callback destroyed.
void MonitorAndDisplayValues::invoke(Type t) {
  // A copy: a callback may enable or disable components of the same type.
  const std::vector<Observer> copy = table().observers[t];
  for (const Observer& o : copy) {
    if (o.component) o.callback();
  }
}

// Refreshes one type on request. The request is dropped, not queued, while updates are suspended
// or refresh_all is running; whoever suspends updates has to refresh afterwards.
void MonitorAndDisplayValues::refresh(Type t) {
  if (updates_suspended() != 0 || table().refresh_all_in_progress) return;
  invoke(t);
}

void MonitorAndDisplayValues::refresh_currency(GameCurrency c) {
  Table& t = table();
  if (t.updates_suspended != 0 || t.refresh_all_in_progress) return;
  const auto it = t.game_currency_to_type.find(c);
  // A currency that no display type shows is ignored.
  if (it == t.game_currency_to_type.end()) return;
  invoke(it->second);
  // The task icon depends on whether the coins cover a task's cost, so a new coin balance can
  // switch it on or off.
  if (c == GameCurrency::Coin) invoke(Type::Task_Notification);
}

void MonitorAndDisplayValues::refresh_vi(GameVirtualItem vi) {
  Table& t = table();
  if (t.updates_suspended != 0 || t.refresh_all_in_progress) return;
  const auto it = t.game_vi_to_type.find(vi);
  if (it != t.game_vi_to_type.end()) invoke(it->second);
}

void MonitorAndDisplayValues::refresh_all() {
  Table& t = table();
  if (t.updates_suspended != 0 || t.refresh_all_in_progress) return;
  // While this is set, refresh requests made from inside a callback are dropped, which keeps
  // callbacks from starting nested rounds.
  t.refresh_all_in_progress = true;
  // The whole map is copied, since a callback may enable, disable or retype components and so
  // change the lists being walked.
  const auto copy = t.observers;
  try {
    for (const auto& [type, observers] : copy) {
      for (const Observer& o : observers) {
        if (o.component) o.callback();
      }
    }
  } catch (...) {
    // Without this reset an exception would leave the flag set and block every later static
    // refresh.
    t.refresh_all_in_progress = false;
    throw;
  }
  t.refresh_all_in_progress = false;
}

// Connects ValueRefresh to this table, so that its currency and item notifications pass through
// the same guards as direct calls.
void MonitorAndDisplayValues::install_value_refresh_handlers() {
  ValueRefresh::set_currency_handler([](GameCurrency c) { refresh_currency(c); });
  ValueRefresh::set_item_handler([](GameVirtualItem vi) { refresh_vi(vi); });
}

// Lists the living components of a type in the order they registered. The pointers are not owned
// and are meant for immediate use.
std::vector<MonitorAndDisplayValues*> MonitorAndDisplayValues::registered(Type t) {
  std::vector<MonitorAndDisplayValues*> out;
  for (const Observer& o : table().observers[t]) {
    if (MonitorAndDisplayValues* c = o.component.get()) out.push_back(c);
  }
  return out;
}

// Maps each type's name to the text on screen. If several components share a type, the first
// active one with a text speaks for it; a type without one gets no key.
nlohmann::ordered_json MonitorAndDisplayValues::state_json() {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& entry : enum_entries<Type>()) {
    for (MonitorAndDisplayValues* c : registered(entry.value)) {
      if (!c->is_active_and_enabled() || !c->txt) continue;
      j[std::string(entry.name)] = c->txt->text();
      break;
    }
  }
  return j;
}

// ---- time formats ----

std::string MonitorAndDisplayValues::clock_format(int64_t secs) {
  return Util::seconds_to_text(std::max<int64_t>(secs, 0), false, true, ":", "{0:D2}", "", "", "", "", false, 999, -1);
}

std::string MonitorAndDisplayValues::minutes_clock_format(int64_t secs) {
  return Util::seconds_to_text(std::max<int64_t>(secs, 0), false, false, ":", "{0:D2}", "", "", "", "", false, 999, -1);
}

std::string MonitorAndDisplayValues::compact_format(int64_t secs) {
  return Util::seconds_to_text(std::max<int64_t>(secs, 0), false, true, " ", "{0:D}", "d", "h", "m", "s", true, 2, -1);
}

std::string MonitorAndDisplayValues::compact_with_days_format(int64_t secs) {
  return Util::seconds_to_text(std::max<int64_t>(secs, 0), true, true, " ", "{0:D}", "d", "h", "m", "s", true, 2, -1);
}

std::string MonitorAndDisplayValues::days_format(int64_t secs) {
  return Util::seconds_to_text(std::max<int64_t>(secs, 0), true, false, " ", "{0:D}", " days", "h", "m", "s", true, 1,
                               -1);
}

// ---- one component ----

void MonitorAndDisplayValues::awake() {
  txt = get_component<engine::Text>();
  img = get_component<engine::UiImage>();
  anim = get_component<engine::ClipPlayer>();
}

// Registers first, then refreshes, because changes made while the component was disabled never
// reached it.
void MonitorAndDisplayValues::on_enable() {
  monitor();
  refresh();
}

void MonitorAndDisplayValues::on_disable() { unmonitor(); }

void MonitorAndDisplayValues::monitor() {
  // A non-zero id means already registered; a second entry would run the callback twice per
  // refresh.
  if (observer_id_ != 0) return;
  Table& t = table();
  observer_id_ = t.next_id++;
  // The table can hold an entry longer than the component lives, so the callback captures a Ref
  // and not the bare pointer.
  engine::Ref<MonitorAndDisplayValues> self(this);
  t.observers[type].push_back({observer_id_, self, [self] {
                                 if (MonitorAndDisplayValues* c = self.get()) c->refresh();
                               }});
}

void MonitorAndDisplayValues::unmonitor() {
  if (observer_id_ == 0) return;
  // Searches the lists of all types and not just the current one, so the entry is found even if
  // type was changed after registering.
  for (auto& [t, list] : table().observers) {
    std::erase_if(list, [this](const Observer& o) { return o.id == observer_id_; });
  }
  observer_id_ = 0;
}

// The new type has to be in place before monitor(), which files the component under the current
// type.
void MonitorAndDisplayValues::set_new_type(Type t) {
  unmonitor();
  type = t;
  monitor();
  refresh();
}

void MonitorAndDisplayValues::set_text(std::string text) {
  if (txt) txt->set_text(std::move(text));
}

// Does nothing without a Main or while updates are suspended, leaving the display as it was. The
// refresh-all flag is not checked here, since refresh_all itself arrives through this method. Data
// may be null, so cases that need it test for it.
void MonitorAndDisplayValues::refresh() {
  Main* m = Main::instance;
  if (!m || updates_suspended() != 0) return;
  Data* data = m->ds.data.get();
  switch (type) {
    case Type::Life:
      if (!data) return;
      // During unlimited lives the count is blank; the Life_Icon type changes its sprite on the
      // same condition.
      set_text(m->timed_vi_is_unlimited_active(GameVirtualItem::Life)
                   ? std::string()
                   : std::to_string(data->get_vi_amount(GameVirtualItem::Life)));
      break;
    case Type::Life_Timer: refresh_life_timer(false); break;
    case Type::RemainingStr_And_Life_Timer: refresh_life_timer(true); break;
    case Type::Coin:
    case Type::Gems:
    case Type::Money: {
      if (!data) return;
      const GameCurrency c = type == Type::Coin   ? GameCurrency::Coin
                             : type == Type::Gems ? GameCurrency::Gems
                                                  : GameCurrency::Money;
      set_text(std::to_string(data->get_currency_amount(c)));
      break;
    }
    case Type::Current_LevelID:
    case Type::LevelStr_And_Current_LevelID: {
      // While event 4 is active the number comes from the endless loop's progress and the prefix
      // changes with it: index 12 reads "Round 12" instead of "Level 12".
      const bool loop = m->events_is_event_active(4);
      const std::string index = std::to_string(level_index(*m, loop));
      if (type == Type::Current_LevelID) {
        set_text(index);
      } else {
        set_text((loop ? "Round " : "Level ") + index);
      }
      break;
    }
    case Type::Prebooster1: set_text(get_booster_amount(GameVirtualItem::Prebooster_1)); break;
    case Type::Prebooster2: set_text(get_booster_amount(GameVirtualItem::Prebooster_2)); break;
    case Type::Prebooster3: set_text(get_booster_amount(GameVirtualItem::Prebooster_3)); break;
    case Type::Inbooster1: set_text(get_booster_amount(GameVirtualItem::Inbooster_1)); break;
    case Type::Inbooster2: set_text(get_booster_amount(GameVirtualItem::Inbooster_2)); break;
    case Type::Inbooster3: set_text(get_booster_amount(GameVirtualItem::Inbooster_3)); break;
    case Type::Life_Icon:
      if (img) {
        img->sprite = m->timed_vi_is_unlimited_active(GameVirtualItem::Life) ? LIFE_ICON_UNLIMITED : LIFE_ICON_NORMAL;
      }
      break;
    case Type::Task_Notification: {
      // The icon stays hidden while a tutorial runs, whatever the player could afford.
      if (m->mtv_ns.is_executing) {
        hide_notification_icon();
        break;
      }
      // One active task within the coin balance is enough: with 300 coins a task costing 300 shows
      // the icon, one costing 301 does not. A due event task shows it even without that.
      bool affordable = false;
      if (data && m->smv_ns.epd) {
        const int32_t coins = data->get_currency_amount(GameCurrency::Coin);
        for (const int32_t id : m->episode_get_active_tasks()) {
          for (const auto& task : m->smv_ns.epd->tasks) {
            if (task.id == id && task.cost_coins <= coins) affordable = true;
          }
        }
      }
      if (affordable || m->popup_meta_episode_tasks_should_add_next_event_task()) {
        show_notification_icon();
      } else {
        hide_notification_icon();
      }
      break;
    }
    case Type::Player_Name:
      // Names come from the server and other devices: shown as typed, never as markup.
      set_text(data && data->settings.name ? engine::escape_rich_text(*data->settings.name) : std::string());
      break;
    case Type::VersionStr_And_Version:
      set_text("Version: " + Util::get_app_version() + "." +
               std::to_string(Preloader::instance ? Preloader::instance->build_number : 0));
      break;
    case Type::Team_Life_Gift_Notification: {
      const auto count = data ? static_cast<int64_t>(data->team.life_gifts.size()) : 0;
      // The number goes to a child's text and not to txt, and a layout without that child still
      // gets its icon updated.
      if (engine::GameObject* value = game_object().find_child("Text/TxtValue")) {
        if (auto* text = value->get_component<engine::Text>()) text->set_text(std::to_string(count));
      }
      if (count > 0) {
        show_notification_icon();
      } else {
        hide_notification_icon();
      }
      break;
    }
    case Type::Level_Difficulty: refresh_level_difficulty(); break;
    case Type::Team_Request_Help_Timer: refresh_team_help_timer(); break;
    case Type::Endless_Loop_Score:
    case Type::Player_Tournament_Score: {
      const int32_t rank = event_rank_handler(type == Type::Endless_Loop_Score ? 4 : 7);
      // Rank 0 means no participation or no rank yet, and the text already on screen is kept.
      if (rank > 0) set_text(std::to_string(rank));
      break;
    }
    case Type::Team_Tournament_Score: {
      const auto* p = m->events_get_event_participation_data_any_state(8);
      // A participation displayed for any other reason shows no rank, so the text is cleared here
      // and not left as it was.
      if (p && p->backend.display_reason != data_record::EventParticipationData::DisplayReason::Event_Participation) {
        set_text("");
        break;
      }
      const int32_t rank = event_rank_handler(8);
      if (rank > 0) set_text(std::to_string(rank));
      break;
    }
    case Type::Endless_Loop_Hud: event_hud_handler(4); break;
    case Type::Player_Tournament_Hud: event_hud_handler(7); break;
    case Type::Team_Tournament_Hud: event_hud_handler(8); break;
    case Type::DoubleRewards_RemainingTime:
      if (m->timed_vi_is_unlimited_active(GameVirtualItem::DoubleRewards_Analytics)) {
        set_text(
            minutes_clock_format(m->timed_vi_get_remaining_secs_to_expiry(GameVirtualItem::DoubleRewards_Analytics)));
      } else {
        set_text("");
      }
      break;
    case Type::Daily_Challenge_Progress: refresh_daily_challenge_progress(); break;
    case Type::Daily_Challenge_RemainingTime_Day:
      set_text(clock_format(m->daily_challenge_get_remaining_time_of_day()));
      break;
    case Type::Daily_Challenge_RemainingTime_Loop: {
      const int64_t left = m->daily_challenge_get_remaining_time_of_loop();
      // Exactly 86400 seconds still uses the compact form; from 86401 on only days are written.
      set_text(left > 86400 ? days_format(left) : compact_format(left));
      break;
    }
    case Type::Daily_Challenge_RemainingTime_Day_Hud:
      set_text(compact_format(m->daily_challenge_get_remaining_time_of_day()));
      break;
    case Type::Event1_RemainingTime:
    case Type::Event2_RemainingTime:
    case Type::Event3_RemainingTime:
    case Type::Event4_RemainingTime:
    case Type::Event7_RemainingTime:
    case Type::Event8_RemainingTime:
    // The event number is the enumerator's value minus 1000, so 1007 reads event 7. Renumbering
    // these enumerators would change which event is shown.
    case Type::Event9_RemainingTime: refresh_event_remaining_time(event_of(type)); break;
    case Type::Event7_Hint: {
      const auto* p = m->events_get_event_participation_data_any_state(7);
      if (p && p->state == State::Waiting_Level_Completion) {
        show_notification_icon();
      } else {
        hide_notification_icon();
      }
      break;
    }
  }
}

// Tests unlimited lives first, since they override the refill timer, then a full stock, then the
// countdown. "Full" carries no prefix in either mode.
void MonitorAndDisplayValues::refresh_life_timer(bool with_prefix) {
  Main& m = *Main::instance;
  Data* data = m.ds.data.get();
  if (!data) return;
  if (m.timed_vi_is_unlimited_active(GameVirtualItem::Life)) {
    // Widened to 64 bits before subtracting. An end time already passed gives a negative span,
    // which clock_format raises to 0.
    const int64_t left = int64_t{m.timed_vi_get_unlimited_end_time(GameVirtualItem::Life)} - m.ds.now_ut();
    set_text((with_prefix ? "You have unlimited lives for: " : "") + clock_format(left));
  } else if (data->next_life_at_ut == -1) {
    set_text("Full");
  } else {
    const int64_t cap = m.ci("economy.virtual_item.life.refill_seconds");
    // Never shows more than one refill period: with a refill of 1800 seconds, a stored remainder
    // of 2500 is displayed as 1800.
    const int64_t left = std::min<int64_t>(m.life_vars_ns.remaining_secs_to_next_life, cap);
    set_text((with_prefix ? "Time until next life: " : "") + clock_format(left));
  }
}

// Returns the text for a booster and may also send Timer_Expired. It compares the result with the
// text still on screen, so it has to run before set_text replaces that text, as the calls in
// refresh() do.
std::string MonitorAndDisplayValues::get_booster_amount(GameVirtualItem vi) {
  Main& m = *Main::instance;
  Data* data = m.ds.data.get();
  std::string text;
  const GameVirtualItem t = timed_of(vi);
  if (!m.timed_vi_is_unlimited_active(vi)) {
    text = data ? std::to_string(data->get_vi_amount(vi)) : std::string();
  } else if (!is_inbooster(vi)) {
    text = clock_format(m.timed_vi_get_remaining_secs_to_expiry(t));
  } else if (m.spv_ns.board.get_timed_free_vi_available(static_cast<int32_t>(t))) {
    text = "Free";
  } else if (m.pv_ns.active_screen_id == ScreenID::Puzzle && data) {
    text = std::to_string(data->get_vi_amount(t));
  } else {
    text = clock_format(m.timed_vi_get_remaining_secs_to_expiry(t));
  }
  // A timer text that turns into a count: the period has just run out.
  if (txt && txt->text().find(':') != std::string::npos && text.find(':') == std::string::npos) {
    // The colon tells a clock from a count: "00:01" followed by "3" sends the message, "3"
    // followed by "2" does not. Category and id both name the timed item, not the booster passed
    // in.
    const std::string name(enum_name(t));
    MHubMessage message;
    message.type = MHubMessageType::Timer_Expired;
    message.category = name;
    message.id = name;
    message.data = false;
    m.mhub_send(std::move(message));
  }
  return text;
}

int32_t MonitorAndDisplayValues::event_rank_handler(int32_t event_type_id) {
  const auto* p = Main::instance->events_get_event_participation_data_any_state(event_type_id);
  return p ? p->backend.rank : 0;
}

// Poses an event's HUD item at the start of one of three clips chosen by participation state. No
// participation counts as complete, states before play begins use the intro clip, and everything
// else falls back to progress.
void MonitorAndDisplayValues::event_hud_handler(int32_t event_type_id) {
  // The look is the item's data: a missing part is logged, the item keeps its pose.
  if (!anim) {
    engine::Log::warning("[values] " + game_object().name() + ": " + std::string(enum_name(type)) +
                         " needs a clip player on its object");
    return;
  }
  const auto* p = Main::instance->events_get_event_participation_data_any_state(event_type_id);
  const char* clip = "Button_Reset_Progress";
  if (!p || (bit(p->state) & (bit(State::Waiting_Completion_Popup) | bit(State::Waiting_Completion_Reward_Claim) |
                              bit(State::Completed))) != 0) {
    clip = "Button_Reset_Complete";
  } else if ((bit(p->state) & (bit(State::Waiting_Intro_Popup) | bit(State::Waiting_Level_Completion))) != 0) {
    clip = "Button_Reset_Intro";
  }
  if (!anim->has(clip)) {
    engine::Log::warning("[values] " + game_object().name() + ": no clip " + clip + " for " +
                         std::string(enum_name(type)));
    return;
  }
  Util::anim_sample_zero(*anim, clip);
}

// Shows the time left only for a participation in one of the live states with at least one second
// remaining. At 0 seconds, in another state or without a participation it reads "Finished".
void MonitorAndDisplayValues::refresh_event_remaining_time(int32_t event_type_id) {
  const int32_t live = bit(State::Waiting_Intro_Popup) | bit(State::Waiting_Level_Completion) |
                       bit(State::Waiting_Entry_Reward_Claim) | bit(State::Waiting_Entry_Popup) | bit(State::Active);
  const auto* p = Main::instance->events_get_event_participation_data_any_state(event_type_id);
  if (p && (bit(p->state) & live) != 0 && p->remaining_secs >= 1) {
    set_text(compact_with_days_format(p->remaining_secs));
  } else {
    set_text("Finished");
  }
}

void MonitorAndDisplayValues::refresh_level_difficulty() {
  // The ring shows the next level's difficulty, which the level popup computes from
  // a loaded board; until that popup exists the ring keeps its look.
}

void MonitorAndDisplayValues::refresh_daily_challenge_progress() {
  Main& m = *Main::instance;
  Data* data = m.ds.data.get();
  const int32_t target = m.daily_challenge_get_current_day_target();
  // A target of 0 or less would make the divisions below meaningless, so the display stays
  // unchanged.
  if (!data || target <= 0) return;
  if (auto* slider = get_component<engine::Slider>()) {
    // The slider follows current_progress, whereas the image further down follows
    // last_seen_progress_in_hud, so the two can differ for a while.
    slider->set_value(static_cast<float>(data->daily_challenge.current_progress) / static_cast<float>(target), false);
    return;
  }
  engine::GameObject* fill = game_object().find_child("Fill");
  if (auto* image = fill ? fill->get_component<engine::UiImage>() : nullptr) {
    // The image uses just the middle part of its fill range: progress 0 of 10 gives 0.1713, 5 of
    // 10 gives 0.5 and 10 of 10 gives 0.8287.
    image->fill_amount = 0.1713f + static_cast<float>(data->daily_challenge.last_seen_progress_in_hud) /
                                       static_cast<float>(target) * 0.6574f;
  }
}

void MonitorAndDisplayValues::refresh_team_help_timer() {
  const int64_t left = Main::instance->tv_ns.change_times_remote.time_to_new_help_request_in_secs;
  if (anim) {
    // The request pose already appears with one second left: 2 selects the off clip, 1 and below
    // the on clip.
    const char* clip = left < 2 ? "PopupReset_TeamChat_RequestOn" : "PopupReset_TeamChat_RequestOff";
    if (anim->has(clip)) Util::anim_sample_zero(*anim, clip);
  }
  if (txt) set_text(compact_format(left));
}

// ---- notification icon ----

void MonitorAndDisplayValues::set_icon_shown(bool shown) {
  // Switches the image and not the object, because deactivating the object would unregister this
  // component and no refresh could bring the icon back.
  if (img) img->set_enabled(shown);
}

// Works out from the image whether the icon is on and applies the matching pose, then opens it if
// it was off or closing. An icon that is already open is not reopened, so repeated refreshes do
// not replay the animation.
void MonitorAndDisplayValues::show_notification_icon() {
  const bool on = img && img->enabled();
  if (anim) {
    const char* pose = on ? "Notification_Open" : "Notification_Close";
    if (anim->has(pose)) Util::anim_sample_one(*anim, pose);
  }
  // Both states are null without a clip player or without the clip; the icon then appears with no
  // animation.
  const engine::ClipState* open = anim ? anim->state("Notification_Open") : nullptr;
  const engine::ClipState* close = anim ? anim->state("Notification_Close") : nullptr;
  const bool close_active = close && close->enabled() && !(open && open->enabled());
  if (!on || close_active) {
    set_icon_shown(true);
    // A hide still waiting for its closing clip would otherwise switch the image off again after
    // this show.
    hide_task_.stop();
    if (open) anim->play("Notification_Open");
  }
}

namespace {

// Closes the icon over several frames. The component may be destroyed between frames, so the task
// holds a Ref and tests it again after each wait.
engine::Task hide_icon_task(engine::Ref<MonitorAndDisplayValues> self) {
  MonitorAndDisplayValues* c = self.get();
  if (!c) co_return;
  engine::ClipPlayer* anim = c->anim.get();
  const bool on = c->img && c->img->enabled();
  if (anim) {
    const char* pose = on ? "Notification_Open" : "Notification_Close";
    if (anim->has(pose)) Util::anim_sample_one(*anim, pose);
  }
  const engine::ClipState* close = anim ? anim->state("Notification_Close") : nullptr;
  // An icon that is off, or whose closing clip is enabled, needs no new closing animation.
  if ((close && close->enabled()) || !on) co_return;
  // With a closing clip the image stays on until playback ends; without one it goes off in the
  // same step.
  if (close) {
    anim->play("Notification_Close");
    while (self && c->anim && c->anim->is_playing()) co_await engine::next_frame();
  }
  if (self && c->img) c->img->set_enabled(false);
}

}  // namespace

void MonitorAndDisplayValues::hide_notification_icon() {
  // Stops the previous hide first, so repeated refreshes leave one task at most.
  hide_task_.stop();
  if (!game_object().active_in_hierarchy()) {
    // No frame task can run on an inactive object: hide at once.
    set_icon_shown(false);
    return;
  }
  hide_task_ = start_task(hide_icon_task(engine::Ref<MonitorAndDisplayValues>(this)), "hide_notification_icon");
}

void register_monitor_and_display_values(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<MonitorAndDisplayValues>();
  // Declared as Any because apply_settings takes both a name and a number. The schema is optional;
  // without it only the component is registered.
  if (schema) schema->declare({"MonitorAndDisplayValues", {{"type", engine::PropertyKind::Any}}, {}, {}, {}});
}

}  // namespace Tovu
