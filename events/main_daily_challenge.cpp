/*
 * Runs the one-task-a-day challenge from configuration to reward. Initialisation checks the
 * configured targets and starts a timer whose updates compare the local clock with the stored day
 * and cycle, resetting the daily fields when a new day begins. After a level,
 * daily_challenge_take_play_counts copies the play's statistics into dcv_ns.level, and
 * daily_challenge_progress turns them into progress toward the day's target. A completed day
 * queues a reward in the ledger, and the next update queues a milestone reward if one is reached.
 * A waiting reward holds the day back, so the finished day's state survives until the claim.
 */
#include "events/main_daily_challenge.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "core/custom_yield_wait_for.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/board.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {
namespace {

// Positions in Data::level_progress: the ordinary levels, and the levels of the endless-loop
// event.
constexpr size_t CORE_TRACK = 0;
constexpr size_t LOOP_TRACK = 2;
constexpr int16_t BOMB_CID = 10;
// Waiting_Level_Completion | Waiting_Entry_Popup | Active.
constexpr int32_t LOOP_EVENT_RUNNING = 26;
constexpr int64_t SECONDS_PER_CYCLE = MainDailyChallenge::SECONDS_PER_DAY * MainDailyChallenge::DAYS_PER_CYCLE;

// A track that the saved data does not hold yet reads as level 0.
int32_t track_index(const Data& data, size_t track) {
  return data.level_progress.size() > track ? data.level_progress[track].index : 0;
}

// Seconds from now to end; past an end held back by the roll, to the next boundary
// of that period.
int64_t remaining_until(int64_t end, int64_t now, int64_t period) {
  // With end 1000, now 90000 and a period of 86400, the end lies 89000 seconds back. That rounds
  // up to 2 periods, so the next boundary is 173800 and 83800 seconds remain. Exactly on a
  // boundary the result is 0.
  if (end >= now) return end - now;
  const int64_t periods = (now - end + period - 1) / period;
  return std::max<int64_t>(0, periods * period + end - now);
}

}  // namespace

// The downcast is valid only because this object is the base part of a Main; on a free-standing
// MainDailyChallenge it would be undefined behaviour.
Main& MainDailyChallenge::main() { return static_cast<Main&>(*this); }
const Main& MainDailyChallenge::main() const { return static_cast<const Main&>(*this); }

// A moment less than a day before from_local gives 0, not -1: -3600 / 86400 truncates to 0.
// Callers that test for a negative result notice a clock set back only from a full day on.
int64_t MainDailyChallenge::daily_challenge_days_between(int64_t from_local, int64_t to_local) {
  // Truncated toward zero, as a difference of date-times in days.
  return (to_local - from_local) / SECONDS_PER_DAY;
}

// Throws on the first breach and catches it here, so a bad configuration disables the challenge
// instead of stopping start-up. config_valid turns true only after the last check has passed.
void MainDailyChallenge::daily_challenge_load_definitions() {
  Main& m = main();
  dcv_ns.daily_challenge_defs.clear();
  dcv_ns.level_buckets.clear();
  dcv_ns.config_valid = false;
  std::string fault;
  try {
    const auto challenges = m.ca("daily_challenge.challenges");
    const auto buckets = m.ca("daily_challenge.level_buckets");
    const int32_t ftux = m.ci("daily_challenge.ftux_level");
    if (!buckets || buckets->empty()) throw std::runtime_error("level_buckets is empty");
    for (const auto& b : *buckets) {
      if (!b.is_number_integer()) throw std::runtime_error("a level bucket is not an integer");
      const auto v = b.get<int32_t>();
      // The target lookup counts the buckets below the day's first level and stops at the first
      // that is not, which gives the right index only for a strictly ascending list.
      if (!dcv_ns.level_buckets.empty() && v <= dcv_ns.level_buckets.back())
        throw std::runtime_error("level_buckets do not ascend");
      dcv_ns.level_buckets.push_back(v);
    }
    // The day's first level is taken once ftux_level is reached, so this guarantees that at least
    // one bucket lies below it and a target exists.
    if (dcv_ns.level_buckets.front() >= ftux)
      throw std::runtime_error("the first level bucket is not below ftux_level");
    if (!challenges || challenges->size() != static_cast<size_t>(DAYS_PER_CYCLE))
      throw std::runtime_error("challenges does not hold 30 days");
    for (size_t i = 0; i < challenges->size(); ++i) {
      const Value& c = (*challenges)[i];
      const std::string at = "challenges[" + std::to_string(i) + "]";
      const auto type = c.find("type");
      const auto targets = c.find("targets");
      if (type == c.end() || !type->is_number_integer() || type->get<int32_t>() < 1 || type->get<int32_t>() > 9)
        throw std::runtime_error(at + " has no challenge type 1..9");
      // Targets pair with buckets by position. Extra targets are accepted and never looked up.
      if (targets == c.end() || !targets->is_array() || targets->size() < dcv_ns.level_buckets.size())
        throw std::runtime_error(at + " has fewer targets than level buckets");
      DailyChallengeDefinition d;
      d.type = static_cast<DailyChallengeType>(type->get<int32_t>());
      for (const auto& t : *targets) {
        if (!t.is_number_integer()) throw std::runtime_error(at + " has a target that is not an integer");
        d.targets.push_back(t.get<int32_t>());
      }
      dcv_ns.daily_challenge_defs.push_back(std::move(d));
    }
    dcv_ns.config_valid = true;
  } catch (const std::exception& e) {
    fault = e.what();
  }
  // Without definitions the day lookups return type None, and config_valid stops the target lookup
  // even if some buckets were read before the fault.
  if (!dcv_ns.config_valid) {
    engine::Log::error("[daily-challenge] configuration refused: " + fault + "; the challenge has no target");
    dcv_ns.daily_challenge_defs.clear();
  }
}

// The play counts are raised before the timer starts, so an unfinished level is charged to the
// stored day. If the day has changed since, the first update that rolls it clears these counts
// again.
void MainDailyChallenge::daily_challenge_init_once() {
  daily_challenge_load_definitions();
  Main& m = main();
  if (m.ds.data && !m.ds.data->last_level_completed) {
    // A level left unfinished in the last run counts as a play.
    if (daily_challenge_loop_event_runs())
      daily_challenge_inc_daily_play_count_for_endless_loop_level_index(track_index(*m.ds.data, LOOP_TRACK));
    daily_challenge_inc_daily_play_count_for_level_index(track_index(*m.ds.data, CORE_TRACK));
  }
  // Without it the countdowns show what they computed when first shown (00:00:00
  // before the first roll) and never tick.
  if (!dcv_ns.remaining_time_refresh) {
    dcv_ns.remaining_time_refresh = [] {
      using T = MonitorAndDisplayValues::Type;
      for (const T t : {T::Daily_Challenge_RemainingTime_Day, T::Daily_Challenge_RemainingTime_Loop,
                        T::Daily_Challenge_RemainingTime_Day_Hud})
        MonitorAndDisplayValues::refresh(t);
    };
  }
  // Without a running engine no timer is started, and the state then moves on only when other
  // callers run daily_challenge_update.
  if (auto* engine = engine::Engine::current_or_null())
    dcv_ns.timer = engine->scheduler().start(daily_challenge_timer_co(), &m, "daily_challenge_timer_co");
}

engine::Task MainDailyChallenge::daily_challenge_timer_co() {
  CustomYieldWaitFor wait(1);
  for (;;) {
    // The state is brought up to date before the displays refresh, because the remaining times are
    // computed from the stored day and cycle.
    daily_challenge_update();
    if (dcv_ns.remaining_time_refresh) dcv_ns.remaining_time_refresh();
    co_await engine::wait_for(wait);
    wait.reset(0);
  }
}

// A configuration value that cannot be read counts as not passed, which keeps the challenge off
// instead of letting the exception reach the callers.
bool MainDailyChallenge::daily_challenge_is_ftux_level_passed() const {
  const Main& m = main();
  if (!m.ds.data) return false;
  try {
    return const_cast<Main&>(m).ci("daily_challenge.ftux_level") <= track_index(*m.ds.data, CORE_TRACK);
  } catch (const std::exception&) {
    return false;
  }
}

bool MainDailyChallenge::daily_challenge_loop_event_runs() const {
  return const_cast<Main&>(main()).events_get_event_participation_data_if_state_is(
             static_cast<int32_t>(MainEvents::EventID::E4_Endless_Loop), LOOP_EVENT_RUNNING) != nullptr;
}

// Builds the items of the pack found at name + ".pack" and enters them in the ledger as pending.
// The entry itself matters to the day logic: while it waits, daily_challenge_update does not roll
// the day.
void MainDailyChallenge::daily_challenge_queue_reward(int32_t reward_id, const std::string& name) {
  Main& m = main();
  const auto pack = m.co(name + ".pack");
  if (!pack || !pack->is_object()) {
    engine::Log::error("[daily-challenge] no reward pack at " + name);
    return;
  }
  // Lives until the function returns, so it spans both building the items and adding the ledger
  // entry.
  Datastore::WriteHold hold(m.ds);
  auto items = m.reward_execute_pack(*pack, static_cast<RewardId>(reward_id), GameCurrency::None, 0, 0,
                                     GameCurrency::None, true);
  // Only the popup's claim grants it.
  m.reward_add_pending(static_cast<RewardId>(reward_id), name, std::move(items), true);
}

void MainDailyChallenge::daily_challenge_update() {
  Main& m = main();
  // During a level nothing rolls, so a level begun before midnight still adds to the day it
  // started on.
  if (!m.ds.data || !daily_challenge_is_ftux_level_passed() || dcv_ns.is_daily_challenge_active) return;
  auto& dc = m.ds.data->daily_challenge;
  bool changed = false;
  if (dc.first_activation_date == -1) {
    dc.first_activation_date = Util::time_day_start_unix();
    changed = true;
  }
  // Rolling the day sets its progress to 0, and the completion popup needs that progress to
  // recognise a finished day. Any unclaimed day or cycle reward therefore keeps the old day in
  // place.
  const bool reward_waits = std::any_of(m.ds.data->rewards.begin(), m.ds.data->rewards.end(), [](const auto& r) {
    return r.reward_id >= FIRST_MONTHLY_REWARD_ID && r.reward_id <= DAY_COMPLETE_REWARD_ID;
  });
  const int64_t d = daily_challenge_days_between(dc.first_activation_date, Util::time_unix_local());
  // Day and cycle joined into one running number that compares directly with the days since
  // activation: day 4 of cycle 1 is 34. Before the first roll it is -1.
  const int64_t stored = int64_t{dc.current_day} + int64_t{DAYS_PER_CYCLE} * dc.current_loop_index;
  const bool fresh = dc.current_day == -1 && dc.current_loop_index == 0;
  // A clock set back before the stored day changes nothing until it is there again.
  if (!reward_waits && d >= 0 && (fresh || d >= stored)) {
    // 37 days after activation is day 7 of cycle 1. Skipped days pass by without being made up.
    const auto day = static_cast<int32_t>(d % DAYS_PER_CYCLE);
    const auto loop = static_cast<int32_t>(d / DAYS_PER_CYCLE);
    // Play counts and progress belong to a single day, so they are dropped before the new day is
    // stored.
    if (day != dc.current_day || loop != dc.current_loop_index) {
      dc.daily_play_count_by_level_index.clear();
      dc.daily_play_count_by_endless_loop_level_index.clear();
      dc.current_progress = 0;
      dc.last_seen_progress_in_hud = 0;
      dc.last_seen_progress_in_popup = 0;
      changed = true;
    }
    if (stored < d || fresh) {
      dc.current_day = day;
      // Fixed for the whole day: the target is chosen from this level, so passing levels during
      // the day does not move it.
      dc.current_day_initial_level = track_index(*m.ds.data, CORE_TRACK);
      changed = true;
    }
    // A new cycle starts with no completed days, makes the four milestones claimable again and
    // shows the intro once more.
    if (dc.current_loop_index < loop) {
      dc.completed_days = 0;
      dc.last_seen_completed_days_in_popup = 0;
      dc.monthly_rewards_claimed = Json::Array<bool>(4, false);
      dc.current_loop_index = loop;
      dc.intro_seen = false;
      changed = true;
    }
  }
  // Runs even while a day reward waits, so a milestone joins the ledger beside the day reward that
  // reached it, before a roll can reset completed_days. With 15 completed days, i is 1 and the
  // queued reward is id 23 from monthly[1].
  for (size_t i = 0; i < MILESTONE_DAYS.size(); ++i) {
    if (MILESTONE_DAYS[i] != dc.completed_days || i >= dc.monthly_rewards_claimed.size() ||
        dc.monthly_rewards_claimed[i])
      continue;
    // Set before queueing, since completed_days keeps its value over many updates and the reward
    // would otherwise be queued at each of them.
    dc.monthly_rewards_claimed[i] = true;
    daily_challenge_queue_reward(FIRST_MONTHLY_REWARD_ID + static_cast<int32_t>(i),
                                 "economy.reward.daily_challenge.monthly[" + std::to_string(i) + "]");
    // Saves at once, so the claimed flag and the pending reward are stored together.
    m.ds.is_dirty = true;
    m.ds.save_internal();
  }
  if (changed) m.ds.is_dirty = true;
}

// An index out of range, such as day -1 before the first roll or any day after a refused
// configuration, gives type None with no targets.
MainDailyChallenge::DailyChallengeDefinition MainDailyChallenge::daily_challenge_get_data_of_day(int32_t day) const {
  if (day < 0 || static_cast<size_t>(day) >= dcv_ns.daily_challenge_defs.size()) return {};
  return dcv_ns.daily_challenge_defs[static_cast<size_t>(day)];
}

MainDailyChallenge::DailyChallengeDefinition MainDailyChallenge::daily_challenge_get_data_of_current_day() const {
  const auto& data = main().ds.data;
  return data ? daily_challenge_get_data_of_day(data->daily_challenge.current_day) : DailyChallengeDefinition{};
}

// With buckets 10, 50, 100 and a day begun at level 60, two buckets lie below, so n is 2 and
// targets[1] applies. A day begun at exactly 50 has only one below and uses targets[0].
int32_t MainDailyChallenge::daily_challenge_get_current_day_target() const {
  const auto& data = main().ds.data;
  if (!data || !dcv_ns.config_valid || !daily_challenge_is_ftux_level_passed()) return -1;
  const auto def = daily_challenge_get_data_of_current_day();
  const int32_t initial = data->daily_challenge.current_day_initial_level;
  size_t n = 0;
  while (n < dcv_ns.level_buckets.size() && dcv_ns.level_buckets[n] < initial) ++n;
  // At or below the first bucket there is no target.
  if (n == 0 || n > def.targets.size()) return -1;
  return def.targets[n - 1];
}

// The target > 0 test matters: without it a missing target of -1 would make a day with progress 0
// count as complete.
bool MainDailyChallenge::daily_challenge_is_day_complete() const {
  const auto& data = main().ds.data;
  const int32_t target = daily_challenge_get_current_day_target();
  return data && target > 0 && data->daily_challenge.current_progress >= target;
}

// Reads the counts in dcv_ns.level, so daily_challenge_take_play_counts must have run for this
// play. Created power-ups, combos and collected chips count in a lost level too; chips converted
// from leftover moves count only at a win.
int32_t MainDailyChallenge::daily_challenge_amount(DailyChallengeType type, bool won) {
  const LevelCounts& c = dcv_ns.level;
  const auto converted = [&c](auto match) {
    return static_cast<int32_t>(std::count_if(c.converted.begin(), c.converted.end(), match));
  };
  const auto is_rocket = [](int16_t cid) {
    return std::find(Board::power_up_rocket_ids.begin(), Board::power_up_rocket_ids.end(), cid) !=
           Board::power_up_rocket_ids.end();
  };
  const auto is_disco = [](int16_t cid) {
    return std::find(Board::power_up_disco_ids.begin(), Board::power_up_disco_ids.end(), cid) !=
           Board::power_up_disco_ids.end();
  };
  switch (type) {
    case DailyChallengeType::Generate_Rocket:
      return c.num_powerup_gen[0] + c.num_powerup_gen_by_disco_combo[0] + (won ? converted(is_rocket) : 0);
    case DailyChallengeType::Generate_Bomb:
      return c.num_powerup_gen[1] + c.num_powerup_gen_by_disco_combo[1] +
             (won ? converted([](int16_t cid) { return cid == BOMB_CID; }) : 0);
    case DailyChallengeType::Generate_Disco:
      return c.num_powerup_gen[2] + c.num_powerup_gen_by_disco_combo[2] + (won ? converted(is_disco) : 0);
    case DailyChallengeType::Total_Remaining_Moves: return won ? c.remaining_moves : 0;
    case DailyChallengeType::Complete_Level_First_Try: {
      if (!won) return 0;
      const Data& data = *main().ds.data;
      const int32_t plays =
          daily_challenge_loop_event_runs()
              ? daily_challenge_get_daily_play_count_for_endless_loop_level_index(track_index(data, LOOP_TRACK))
              : daily_challenge_get_daily_play_count_for_level_index(track_index(data, CORE_TRACK));
      // The count must already include the play just finished, so 1 means the level was won on its
      // first attempt today. The daily roll clears the counts, so a level failed yesterday can
      // still qualify.
      return plays == 1 ? 1 : 0;
    }
    case DailyChallengeType::Generate_Disco_Disco: return c.num_powerupcombo_used[5];
    case DailyChallengeType::Beat_Hard_Level_Type: return won && c.difficulty > 1 ? 1 : 0;
    case DailyChallengeType::Collect_Chip: return std::accumulate(c.num_chip_col.begin(), c.num_chip_col.end(), 0);
    case DailyChallengeType::Generate_Combo:
      return std::accumulate(c.num_powerupcombo_used.begin(), c.num_powerupcombo_used.end(), 0);
    default: return 0;
  }
}

void MainDailyChallenge::daily_challenge_take_play_counts() {
  Main& m = main();
  const auto& ppa = m.av_ns.ppa;
  LevelCounts& level = dcv_ns.level;
  // Starts from empty counts so that nothing of the previous level remains. The array copies below
  // take their length from the destination, so the play's arrays must be at least that long.
  level = {};
  std::copy_n(ppa.num_powerup_gen.begin(), level.num_powerup_gen.size(), level.num_powerup_gen.begin());
  std::copy_n(ppa.num_powerup_gen_by_disco_combo.begin(), level.num_powerup_gen_by_disco_combo.size(),
              level.num_powerup_gen_by_disco_combo.begin());
  std::copy_n(ppa.num_powerupcombo_used.begin(), level.num_powerupcombo_used.size(),
              level.num_powerupcombo_used.begin());
  level.num_chip_col.assign(ppa.num_chip_col.begin(), ppa.num_chip_col.end());
  level.converted = m.spv_ns.level_complete_currency_from_powerups_cid_list;
  level.remaining_moves = m.spv_ns.remaining_moves;
  level.difficulty = Main::popup_level_get_difficulty(m.spv_ns.board);
}

// Adds one finished level to the day. It marks nothing as dirty itself, and a milestone reached
// here is queued by the next daily_challenge_update.
void MainDailyChallenge::daily_challenge_progress(bool is_level_success) {
  Main& m = main();
  if (!m.ds.data || !daily_challenge_is_ftux_level_passed()) return;
  auto& dc = m.ds.data->daily_challenge;
  engine::Log::info("[daily-challenge] daily_challenge_progress: " + std::to_string(dc.current_progress));
  const int32_t target = daily_challenge_get_current_day_target();
  if (target <= 0) return;
  // A negative amount is treated as 0, so a level can never take progress away.
  const int32_t amount =
      std::max(0, daily_challenge_amount(daily_challenge_get_data_of_current_day().type, is_level_success));
  const int32_t old = dc.current_progress;
  // Adds in 64 bits so the sum cannot overflow before it is capped: 8 plus 5 with a target of 10
  // stores 10.
  dc.current_progress = static_cast<int32_t>(std::min<int64_t>(target, int64_t{old} + amount));
  // Progress leaves 0 once a day, so each day counts a single time however many levels add to it.
  if (old == 0 && dc.current_progress >= 1) ++dc.lifetime_total_contributed_days;
  // Because progress is capped at the target, further levels start with old equal to target and
  // cannot complete the day twice.
  if (old < target && dc.current_progress >= target) {
    ++dc.completed_days;
    daily_challenge_queue_reward(DAY_COMPLETE_REWARD_ID, "economy.reward.daily_challenge.day_complete");
  }
}

// This and the three methods below dereference the saved data without a test, so they may be
// called only once it is loaded.
int32_t MainDailyChallenge::daily_challenge_get_daily_play_count_for_level_index(int32_t level_index) {
  return main().ds.data->daily_challenge.daily_play_count_by_level_index[level_index];
}

int32_t MainDailyChallenge::daily_challenge_get_daily_play_count_for_endless_loop_level_index(int32_t level_index) {
  return main().ds.data->daily_challenge.daily_play_count_by_endless_loop_level_index[level_index];
}

void MainDailyChallenge::daily_challenge_inc_daily_play_count_for_level_index(int32_t level_index) {
  ++main().ds.data->daily_challenge.daily_play_count_by_level_index[level_index];
}

void MainDailyChallenge::daily_challenge_inc_daily_play_count_for_endless_loop_level_index(int32_t level_index) {
  ++main().ds.data->daily_challenge.daily_play_count_by_endless_loop_level_index[level_index];
}

// The end is the activation date plus full cycles, the days before the current one and one day
// more. For cycle 1, day 2 that is 2592000 + 172800 + 86400 = 2851200 seconds after activation.
// Before activation or the first roll the result is 0.
int64_t MainDailyChallenge::daily_challenge_get_remaining_time_of_day() const {
  const auto& data = main().ds.data;
  if (!data || data->daily_challenge.first_activation_date < 0 || data->daily_challenge.current_day < 0) return 0;
  const auto& dc = data->daily_challenge;
  const int64_t end = int64_t{dc.first_activation_date} + SECONDS_PER_CYCLE * dc.current_loop_index +
                      SECONDS_PER_DAY * dc.current_day + SECONDS_PER_DAY;
  return remaining_until(end, Util::time_unix_local(), SECONDS_PER_DAY);
}

int64_t MainDailyChallenge::daily_challenge_get_remaining_time_of_loop() const {
  const auto& data = main().ds.data;
  if (!data || data->daily_challenge.first_activation_date < 0 || data->daily_challenge.current_day < 0) return 0;
  const auto& dc = data->daily_challenge;
  const int64_t end = int64_t{dc.first_activation_date} + SECONDS_PER_CYCLE * (int64_t{dc.current_loop_index} + 1);
  // If a waiting reward holds the old cycle past its end, this counts to the next cycle boundary
  // instead of staying at 0.
  return remaining_until(end, Util::time_unix_local(), SECONDS_PER_CYCLE);
}

// Returns an empty object while no data is loaded. A target of -1 in the output means the day has
// none.
Value MainDailyChallenge::daily_challenge_state_json() const {
  Value out = Value::object();
  const auto& data = main().ds.data;
  if (!data) return out;
  const auto& dc = data->daily_challenge;
  const auto type = daily_challenge_get_data_of_current_day().type;
  out["day"] = dc.current_day;
  out["cycle"] = dc.current_loop_index;
  out["type"] = std::string(enum_name(type));
  out["progress"] = dc.current_progress;
  out["target"] = daily_challenge_get_current_day_target();
  out["completed_days"] = dc.completed_days;
  out["remaining_day_secs"] = daily_challenge_get_remaining_time_of_day();
  return out;
}

}  // namespace Tovu
