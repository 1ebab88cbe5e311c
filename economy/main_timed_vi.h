#pragma once
// MainTimedVi: the unlimited periods of timed virtual items (unlimited lives, timed
// boosters, the double-rewards period). The end times live in the saved data under
// each item's timed key; Data keeps the reading rule, so its own amount operations
// and these methods always agree. Each running period has a one-second countdown
// frame task that feeds its timer displays and restarts the key when it ends.
//
// Called by the session timer (end times each second), the pause handling (resume),
// the pack items that grant periods, the lives, the boosters and their displays.
// Every operation taking an item maps items Life..Inbooster_3 to their timed key
// first, so callers may pass either.

#include <cstdint>
#include <map>

#include "core/game_virtual_item.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainTimedVi {
 public:
  struct TimedVirtualItemVarsNonSerializable {
    // Seconds left of each period as its countdown last computed them (-1: not yet).
    std::map<GameVirtualItem, int32_t> remaining_secs_to_timed_vi_expiry;
    // The running countdown of each key; the unlimited-lives countdown under
    // Timed_Infinite_Life.
    std::map<GameVirtualItem, engine::TaskHandle> timed_vi_coroutine_dict;
  };
  TimedVirtualItemVarsNonSerializable timed_vi_vars_ns;

  // The end of vi's unlimited period (Unix seconds), 0 for none; an expired period
  // is cleared, and a clock set back behind the last session tick answers 0.
  int32_t timed_vi_get_unlimited_end_time(GameVirtualItem vi);
  // Stores value only to cancel (0) or to lengthen the period past now; a stored
  // value restarts the key.
  void timed_vi_set_unlimited_end_time(GameVirtualItem vi, int32_t value);
  // Adds minutes to the period, from now or from its running end.
  void timed_vi_add_unlimited_time(GameVirtualItem vi, int32_t minutes);
  void timed_vi_cancel_unlimited(GameVirtualItem vi);
  // Whether now is before the end of the period of vi's timed key.
  bool timed_vi_is_unlimited_active(GameVirtualItem vi);

  int32_t timed_vi_get_remaining_secs_to_expiry(GameVirtualItem vi);
  void timed_vi_set_remaining_secs_to_expiry(GameVirtualItem vi, int32_t secs);
  engine::TaskHandle timed_vi_get_timed_vi_coroutine_dict(GameVirtualItem vi);
  void timed_vi_set_timed_vi_coroutine_dict(GameVirtualItem vi, engine::TaskHandle task);

  // Restarts the countdown of one key and refreshes its displays; Life and its key
  // bring the lives up to date instead.
  void timed_vi_update(GameVirtualItem vi);
  // On resume (false) every timed key restarts; pausing does nothing here.
  void timed_vi_on_application_pause(bool pause_status);
  // The session timer's second: reads every timed key's end, which clears ended
  // periods and refreshes their displays even when no countdown runs.
  void timed_vi_check_all_end_times();

  // The timed keys: Timed_Infinite_Life, the six booster keys, DoubleRewards_Analytics.
  static bool is_timed_vi(GameVirtualItem vi);
  // The timed key of items 1..8 when a duration is given (not -1), else vi.
  static GameVirtualItem get_vi_for_analytics(GameVirtualItem vi, int32_t duration_in_mins);
  // Refreshes the value displays of one item or key.
  void monitor_and_display_refresh(GameVirtualItem vi);

  // The countdown of one key's period (not Life's).
  engine::Task timed_vi_unlimited_coroutine_func(GameVirtualItem vi);

 private:
  Main& main();
  int32_t timed_vi_now();
  // Stores an end time under the lengthen-or-cancel rule; true when stored.
  bool timed_vi_store_end_time(GameVirtualItem key, int32_t value);
  void timed_vi_stop_countdown(GameVirtualItem key);
};

}  // namespace Tovu
