// The analytics hot paths: the common properties every event starts from, with five
// event participations (four local, one server-run and team-based) and a team, and
// the start-up load of the event store that moves 10,000 events out of an older save
// into events.json. The save lives in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace {

using Tovu::Value;

// Holds a game with its own save folder for one benchmark. The save's environment captures this
// object's address, so it has to stay where it was built.
struct Bench {
  Bench() {
    engine::Log::set_min_level(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-analytics-bench-XXXXXX").string();
    // mkdtemp writes the finished name into the pattern itself, so on success the pattern is the
    // new folder's path. If it fails, a fixed path is used.
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp/quenbarrow-analytics-bench");
    main = std::make_unique<Tovu::Main>(1, 2);
    main->remote_config_set_document(
        std::make_shared<const Value>(Value::parse(R"({"session": {"timeout_in_mins": 5}})")));
    Tovu::DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    env.config_int = [this](std::string_view path) { return main->ci(path); };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    // The environment must be in place before the load, which is what creates the data the
    // benchmarks change.
    main->ds.env() = std::move(env);
    main->ds.load();
  }
  ~Bench() {
    // The game goes first, so nothing of it is left to use the folder when that is deleted. The
    // error code keeps a failed removal from throwing out of the destructor.
    main.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Tovu::Data& data() { return *main->ds.data; }
  engine::Engine eng;
  std::filesystem::path dir;
  std::unique_ptr<Tovu::Main> main;
};

void BM_PrepareUserProperties_FiveParticipationsAndATeam(benchmark::State& state) {
  Bench b;
  for (int kind = 1; kind <= 5; ++kind) {
    Tovu::EventData ed;
    ed.id = kind;
    // Only kind 5 has both flags set, which gives the mix of four local events and one server-run
    // team event.
    ed.backend_controlled = kind == 5;
    ed.is_team_based = kind == 5;
    ed.stages.resize(6);
    // The six stages get the targets 10, 20 and so on up to 60, while the participations below
    // stand at 7, 14, 21, 28 and 35.
    for (size_t s = 0; s < ed.stages.size(); ++s) ed.stages[s].progression_target = static_cast<int32_t>(s + 1) * 10;
    b.main->ev_ns.events_data.push_back(ed);
    Tovu::Data::EventParticipationData epd;
    epd.event_type_id = kind;
    epd.state = Tovu::Data::EventParticipationData::State::Active;
    epd.progression = kind * 7;
    b.data().event_participations.push_back(epd);
  }
  Tovu::TeamDefinition::TeamData team;
  team.members.resize(30);
  b.main->tv_ns.team_data = team;
  // The same team size in its JSON form: 30 members with levels 0 to 29, matching the 30 entries
  // in the team data.
  Value snapshot = {{"id", "team-1"}, {"name", "Quiet Corner"}, {"required_level", 20}, {"members", Value::array()}};
  for (int i = 0; i < 30; ++i) snapshot["members"].push_back({{"id", "m" + std::to_string(i)}, {"level_index", i}});
  b.main->tv_ns.team_data_json_str_cache_for_analytics = snapshot;
  // The setup above is outside the timed loop, and DoNotOptimize keeps the unused result from
  // being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(b.main->analytics_prepare_user_properties());
}
BENCHMARK(BM_PrepareUserProperties_FiveParticipationsAndATeam);

void BM_LoadAndMigrate10000OldEvents(benchmark::State& state) {
  Bench b;
  std::vector<Value> old;
  for (int i = 0; i < 10000; ++i) {
    old.push_back({{"hash", "9f2c"},
                   {"event_index", std::to_string(i)},
                   {"event_name", "level_complete"},
                   {"client_id", "c-1"},
                   {"time_unix", 1700000000 + i},
                   {"time_local_unix", 1700003600 + i},
                   {"app_id", "quenbarrow"},
                   {"app_version", "1.0.0"},
                   {"device_platform", 3},
                   {"data", R"({"level_index": 12, "moves_left": 3})"}});
  }
  const auto events_file = b.dir / "events.json";
  for (auto _ : state) {
    // The measured call moves the events into the file, so each round has to start from the old
    // state again: no file, the full list and the old index. This is done with the clock stopped,
    // which keeps the copy of 10,000 events out of the result. Removing a file that is not there
    // yet is no error.
    state.PauseTiming();
    std::filesystem::remove(events_file);
    b.data().analytics.events = old;
    b.data().analytics.event_index = 10000;
    state.ResumeTiming();
    b.main->analytics_load_or_init_events();
  }
}
BENCHMARK(BM_LoadAndMigrate10000OldEvents)->Unit(benchmark::kMillisecond);

}  // namespace
