// The leaderboard popups on the shipped templates: drawing an event leaderboard of
// 100 and 1,000 rows (every row built, looks posed, the pinned copy placed), and one
// frame of the main leaderboard's recycled list while it scrolls through 1,000 rows.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/util_time.h"
#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "events/accessor_leaderboard.h"
#include "events/accessor_popup_daily_gift.h"
#include "events/main_ranked_events.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Tovu;
using EPD = Data::EventParticipationData;

// Builds a whole game scene around one Main and times leaderboard drawing in two ways: direct
// calls to the draw method, and full engine frames while a list scrolls. Both benchmarks put
// made-up rows into the leaderboard cache first and then open the popup, so it finds its data
// there. The Scene constructor changes the clock, the log level and other process-wide state,
// which its destructor puts back before the next benchmark builds another. NOW is in seconds and
// serves both the clock override and the start of Main.
constexpr int32_t NOW = 1767000000;

// The shipped scene on a scratch folder, with a kind-4 and a kind-5 participation.
struct Scene {
  Scene() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    engine.files().set_resources_dir(QB_SOURCE_DIR "/data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    register_shell_components(engine.components(), nullptr);
    register_hud_components(engine.components(), nullptr);
    register_screen_components(engine.components(), nullptr);
    register_events_components(engine.components(), nullptr);
    register_team_components(engine.components(), nullptr);
    // The override takes milliseconds. Widening comes before the multiplication because 1767000000
    // * 1000 does not fit in 32 bits.
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(NOW) * 1000, 0});
    main = test::start_main_on_folder(dir.path(), R"({"events": [
      {"id": 4, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 8, 16, 32, 64, 128, 256]},
      {"id": 5, "active": true, "backend_controlled": true, "always_on": true, "state_sequence": [16]}]})",
                                      now);
    hud_build(*main, nullptr);
    screens_build_scene(*main, nullptr);
    main->popup_init_once();
    main->events_load_definitions();
    // Swallows the request and drops the handler, so no answer arrives by this way to replace the
    // rows the benchmarks put in the cache.
    main->ev_ns.send_leaderboard = [](int32_t, int32_t, bool, MainEvents::LeaderboardHandler) {};
    for (const int32_t kind : {4, 5}) {
      EPD epd;
      epd.event_type_id = kind;
      epd.state = EPD::State::Active;
      // Gives event ids 44 and 45; the first is the key under which the draw benchmark stores its
      // cache.
      epd.backend.event_id = 40 + kind;
      main->ds.data->event_participations.push_back(epd);
    }
  }
  ~Scene() {
    // Main goes first, while the engine and the static screens it was built with still exist. The
    // shared state is reset after that.
    main.reset();
    HudItem::screens = {};
    MonitorAndDisplayValues::reset();
    Util::set_clock_override(std::nullopt);
    engine::Log::set_min_level(engine::LogLevel::Info);
  }
  // Builds n participants already in rank order. The row at n / 2 carries this client's id, so the
  // list holds an own row: for n = 100 that is rank 50 with score 88000. With n = 1 no row is the
  // client's, as n / 2 is 0. Every third row has an empty team name, and member counts run from 1
  // to 30.
  std::vector<LeaderboardCache::Participant> rows(int32_t n) {
    std::vector<LeaderboardCache::Participant> out;
    const std::string me = main->ds.data->get_client_id();
    for (int32_t i = 1; i <= n; ++i) {
      LeaderboardCache::Participant p;
      p.id = i == n / 2 ? me : "c-" + std::to_string(i);
      p.name = "Player " + std::to_string(i);
      p.team_name = i % 3 == 0 ? std::string() : "Team " + std::to_string(i % 7);
      p.rank = i;
      p.score = 90000 - 40 * i;
      p.member_count = 1 + i % 30;
      out.push_back(p);
    }
    return out;
  }
  // Opening goes through a queue, so frames are run until a popup is open and the queue is empty.
  // The wait stops after 600 frames, ten seconds of scene time, even if that has not happened.
  void open(PopupID id) {
    main->popup_open(id);
    for (int i = 0; i < 600 && (main->pv_ns.open_popups.empty() || !main->pv_ns.popup_open_close_queue.empty()); ++i)
      engine.run_frames(1, 1.0 / 60.0);
  }

  // Members are destroyed in reverse order, so the engine, which the UI system refers to, must
  // stay declared ahead of it.
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Tovu::Test::TempDir dir;
  int32_t now = NOW;
  std::unique_ptr<Main> main;
};

void BM_DrawEventLeaderboard(benchmark::State& state) {
  Scene s;
  LeaderboardCache cache;
  cache.participants = s.rows(static_cast<int32_t>(state.range(0)));
  s.main->leaderboard_set_cache(cache, "44");
  s.open(PopupID::Event4_Endless_Loop_Leaderboard);
  MainRankedEvents& ranked = *s.main;
  // No frame runs in this loop, so the time is that of the draw call alone.
  for (auto _ : state) ranked.popup_event_leaderboard_draw(4);
  state.counters["rows"] = static_cast<double>(ranked.elv_ns[0].rows);
}
BENCHMARK(BM_DrawEventLeaderboard)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MainLeaderboardScrollFrame(benchmark::State& state) {
  Scene s;
  LeaderboardCache cache;
  cache.participants = s.rows(1000);
  s.main->leaderboard_set_cache(cache, "player_global");
  s.open(PopupID::Main_Leaderboard);
  auto* canvas = s.main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Main_Leaderboard)].get();
  auto* scroll = canvas->get_component_in_children<engine::ScrollRect>(true);
  auto* view = canvas->get_component<Accessor_PopupMainLeaderboard>();
  // Checks every link of the chain that the loop and the final counter follow.
  if (!scroll || !view || !view->scroller_controller || !view->scroller_controller->scroller) {
    state.SkipWithError("no main leaderboard list");
    return;
  }
  // One frame per step, the list moved on by a fixed share: top to bottom and back.
  float y = 1;
  // A step of 0.002 crosses the list in about 500 frames, roughly two of the 1000 rows per frame.
  float step = -0.002f;
  for (auto _ : state) {
    y += step;
    // The sign flips once an end is reached or passed, so the next step leads back into the range.
    if (y <= 0 || y >= 1) step = -step;
    scroll->set_normalized_position({0, y});
    s.engine.run_frames(1, 1.0 / 60.0);
  }
  state.counters["views_made"] = static_cast<double>(view->scroller_controller->scroller->views_made());
}
BENCHMARK(BM_MainLeaderboardScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
