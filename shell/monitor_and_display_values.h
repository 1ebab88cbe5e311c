#pragma once
// MonitorAndDisplayValues: a text or icon bound to one live value (lives, the next
// life's timer, coins, booster counts, event timers ...). Every enabled component
// registers under its type in one static observer table; code that changes a value
// asks for a refresh of the type (or of the currency or item it changed) and every
// registered component of that type recomputes its own look.
//
// Refreshes are dropped, not queued, while updates_suspended is above 0 (from the
// main object's creation until the launch sequence has run, and during a store
// purchase); a refresh-all or a component's own enabling brings displays up to date.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class ClipPlayer;
class Text;
class UiImage;
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

class MonitorAndDisplayValues final : public engine::Component {
  ENGINE_COMPONENT(MonitorAndDisplayValues)

  // clang-format off
#define QB_MONITOR_VALUE_TYPES(X) \
  X(Life, 0) X(Life_Timer, 1) X(Coin, 2) X(Current_LevelID, 4) X(LevelStr_And_Current_LevelID, 5) \
  X(Prebooster1, 6) X(Prebooster2, 7) X(Prebooster3, 8) X(Life_Icon, 9) \
  X(Inbooster1, 10) X(Inbooster2, 11) X(Inbooster3, 12) X(Gems, 13) X(Money, 14) \
  X(Task_Notification, 15) X(RemainingStr_And_Life_Timer, 16) X(Player_Name, 17) \
  X(VersionStr_And_Version, 18) X(Team_Life_Gift_Notification, 23) X(Level_Difficulty, 25) \
  X(Team_Request_Help_Timer, 28) X(Endless_Loop_Score, 29) X(Endless_Loop_Hud, 30) \
  X(Player_Tournament_Score, 31) X(Player_Tournament_Hud, 32) X(Team_Tournament_Score, 33) \
  X(Team_Tournament_Hud, 34) X(DoubleRewards_RemainingTime, 35) X(Daily_Challenge_Progress, 36) \
  X(Daily_Challenge_RemainingTime_Day, 37) X(Daily_Challenge_RemainingTime_Loop, 38) \
  X(Daily_Challenge_RemainingTime_Day_Hud, 39) \
  X(Event1_RemainingTime, 1001) X(Event2_RemainingTime, 1002) X(Event3_RemainingTime, 1003) \
  X(Event4_RemainingTime, 1004) X(Event7_RemainingTime, 1007) X(Event8_RemainingTime, 1008) \
  X(Event9_RemainingTime, 1009) X(Event7_Hint, 2007)
  // clang-format on
  QB_MEMBER_ENUM(Type, int32_t, QB_MONITOR_VALUE_TYPES)

  MonitorAndDisplayValues() = default;
  MonitorAndDisplayValues(const MonitorAndDisplayValues& other);

  Type type = Type::Life;
  // Found on the component's own object when it is created; any may be absent.
  engine::Ref<engine::Text> txt;
  engine::Ref<engine::UiImage> img;
  engine::Ref<engine::ClipPlayer> anim;

  // "type": a Type name.
  void apply_settings(const nlohmann::ordered_json& settings) override;

  void monitor();
  void unmonitor();
  void refresh();
  void set_new_type(Type t);
  std::string get_booster_amount(GameVirtualItem vi);
  void event_hud_handler(int32_t event_type_id);
  int32_t event_rank_handler(int32_t event_type_id);
  void show_notification_icon();
  void hide_notification_icon();

  // ---- the observer table ----
  static void refresh(Type t);
  static void refresh_currency(GameCurrency c);
  static void refresh_vi(GameVirtualItem vi);
  static void refresh_all();
  // Empties the table and clears the suspension; also run on first use and by reload.
  static void reset();
  static int32_t& updates_suspended();
  static bool refresh_all_in_progress() { return table().refresh_all_in_progress; }
  // Installs refresh_currency and refresh_vi as Data's value-change handlers.
  static void install_value_refresh_handlers();

  // The components registered under t, in registration order.
  static std::vector<MonitorAndDisplayValues*> registered(Type t);
  // For every type with an enabled registered component that has a text: the first
  // such component's text, by type name ("Life": "5").
  static nlohmann::ordered_json state_json();

  // Time formats of the displays; a negative time shows as 0 seconds.
  static std::string clock_format(int64_t secs);
  static std::string minutes_clock_format(int64_t secs);
  static std::string compact_format(int64_t secs);
  static std::string compact_with_days_format(int64_t secs);
  static std::string days_format(int64_t secs);

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  struct Observer {
    uint64_t id = 0;
    engine::Ref<MonitorAndDisplayValues> component;
    std::function<void()> callback;
  };
  struct Table {
    bool initialised = false;
    int32_t updates_suspended = 0;
    bool refresh_all_in_progress = false;
    std::map<Type, std::vector<Observer>> observers;
    std::map<GameCurrency, Type> game_currency_to_type;
    std::map<GameVirtualItem, Type> game_vi_to_type;
    uint64_t next_id = 1;
  };
  static Table& table();
  static void invoke(Type t);

  void set_text(std::string text);
  void refresh_life_timer(bool with_prefix);
  void refresh_event_remaining_time(int32_t event_type_id);
  void refresh_level_difficulty();
  void refresh_daily_challenge_progress();
  void refresh_team_help_timer();
  void set_icon_shown(bool shown);

  uint64_t observer_id_ = 0;
  engine::TaskHandle hide_task_;
};

void register_monitor_and_display_values(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
