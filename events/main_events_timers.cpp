// Event countdowns and the leaderboard cache files.

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "core/custom_yield_wait_for.h"
#include "core/util_files.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "events/event_windows.h"
#include "events/main_events.h"
#include "game/main.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
// Waiting_Intro_Popup .. Active.
constexpr int32_t COUNTDOWN_STATES = 31;

}  // namespace

// A backend-run event ends at a fixed UTC time, while the others end with the window of their
// stored local week, so each branch subtracts the clock of its own kind. An unparsable week start
// or a missing window leaves 0. The sum is done in 64 bits and clamped, so an event that ended 50
// seconds ago gives 0, not -50.
int32_t MainEvents::events_remaining_secs(const EPD& epd, const EventData& ed) {
  int64_t remaining = 0;
  if (ed.backend_controlled) {
    remaining = int64_t{epd.backend.end_date_ut} - Util::time_unix();
  } else {
    const auto week_start = EventWindows::parse_date_time(epd.week_start_local);
    const auto window = week_start ? EventWindows::window_for_week(ed, *week_start, &epd) : std::nullopt;
    if (window) remaining = window->end - Util::time_unix_local();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(remaining, 0, INT32_MAX));
}

// Old countdowns are stopped before new ones start, so calling this again never leaves two tasks
// writing the same participation. A timer_co of 0 means no timer.
void MainEvents::events_restart_event_timers() {
  auto& data = main().ds.data;
  if (!data) return;
  auto* engine = engine::Engine::current_or_null();
  for (auto& epd : data->event_participations) {
    if (epd.timer_co != 0) {
      const auto it = ev_ns.timers.find(epd.timer_co);
      if (it != ev_ns.timers.end()) {
        it->second.stop();
        ev_ns.timers.erase(it);
      }
      epd.timer_co = 0;
    }
    const EventData* d = events_get_event_data(epd.event_type_id);
    // The state is tested as bit flags: 16 & 31 is 16 and gets a countdown, 32 & 31 is 0 and gets
    // none. Always-on events are skipped too.
    if (!d || d->always_on || (static_cast<int32_t>(epd.state) & COUNTDOWN_STATES) == 0) continue;
    epd.remaining_secs = events_remaining_secs(epd, *d);
    // Without an engine the remaining time is still filled in; it just doesn't count down.
    if (!engine) continue;
    const uint64_t handle = ++ev_ns.next_timer_handle;
    epd.timer_co = handle;
    // The first step runs now and may end the task; the handle is kept either way.
    ev_ns.timers[handle] =
        engine->scheduler().start(events_timer_co(epd.event_type_id, epd.remaining_secs), &main(), "events_timer_co");
  }
  // This drops countdowns that have run out, including one that ended in its first step.
  std::erase_if(ev_ns.timers, [](const auto& entry) { return entry.second.done(); });
}

// The task keeps only the event id and its own counter, and looks the participation up on each
// pass, because the list may change while it waits. It writes before it waits: started with 2, it
// stores 2, 1, 0 and -1, then ends. The refresh callback gets the id plus 1000, so event 3 reports
// 1003.
engine::Task MainEvents::events_timer_co(int32_t event_type_id, int32_t remaining_secs) {
  CustomYieldWaitFor wait(1);
  for (;;) {
    if (auto& data = main().ds.data) {
      for (auto& epd : data->event_participations) {
        if (epd.event_type_id == event_type_id) epd.remaining_secs = remaining_secs;
      }
    }
    if (ev_ns.remaining_time_refresh) ev_ns.remaining_time_refresh(1000 + event_type_id);
    if (remaining_secs < 0) co_return;
    co_await engine::wait_for(wait);
    wait.reset(0);
    --remaining_secs;
  }
}

std::filesystem::path MainEvents::leaderboard_cache_path(const std::string& leaderboard_name) {
  const auto folder = main().ds.env().temporary_cache_dir / "Leaderboards";
  // The error code overload keeps a failed folder creation from throwing here; the later read or
  // write then deals with it.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder / (leaderboard_name + ".json");
}

// The cache is taken by value so that the fetch time can be stamped on this copy. A failed write
// is logged and goes no further.
void MainEvents::leaderboard_set_cache(LeaderboardCache cache, const std::string& leaderboard_name) {
  // Names come from server event ids and fixed list names; anything that could
  // leave the folder is refused.
  if (leaderboard_name.empty() || leaderboard_name.find_first_of("/\\") != std::string::npos ||
      leaderboard_name.find("..") != std::string::npos) {
    engine::Log::error("[events] Leaderboard name refused: " + leaderboard_name);
    return;
  }
  cache.last_fetch_time = Util::time_unix();
  try {
    Util::write_all_text_atomic(leaderboard_cache_path(leaderboard_name), cache.to_json().dump());
  } catch (const std::exception& e) {
    engine::Log::warning(std::string("[events] Leaderboard cache not written: ") + e.what());
  }
}

// Refused names, missing files and files that can't be opened all come back as no cache, with no
// log entry.
std::optional<LeaderboardCache> MainEvents::leaderboard_get_cache(const std::string& leaderboard_name) {
  if (leaderboard_name.empty() || leaderboard_name.find_first_of("/\\") != std::string::npos ||
      leaderboard_name.find("..") != std::string::npos) {
    return std::nullopt;
  }
  const auto path = leaderboard_cache_path(leaderboard_name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return LeaderboardCache::from_text(text.str());
}

bool MainEvents::leaderboard_is_fresh(const LeaderboardCache& cache, int32_t now_ut) {
  // A cache fetched at 100 is fresh from 100 to 105 and stale at 106. A fetch time in the future,
  // as after the clock is set back, gives a negative age and counts as stale.
  const int64_t age = int64_t{now_ut} - cache.last_fetch_time;
  return age >= 0 && age < 6;
}

bool MainEvents::events_event8_set_leaderboard_cache(const EPD& epd,
                                                     const std::vector<LeaderboardCache::Participant>& participants,
                                                     const std::vector<LeaderboardCache::Participant>& in_team) {
  // The event id keeps events apart: id 42 writes 42_Team_Battle and 42_My_Team.
  const std::string id = std::to_string(epd.backend.event_id);
  LeaderboardCache battle;
  battle.participants = participants;
  leaderboard_set_cache(std::move(battle), id + "_Team_Battle");
  LeaderboardCache mine;
  mine.participants = in_team;
  leaderboard_set_cache(std::move(mine), id + "_My_Team");
  return true;
}

}  // namespace Tovu
