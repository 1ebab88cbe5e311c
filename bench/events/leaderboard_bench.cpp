// A final leaderboard of 100 and 1,000 rows, the way the event sync and the
// leaderboard popups handle it: the answer's rows mapped and sorted by rank, the
// list written to its cache file (whole, replaced atomically) and read back.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/leaderboard_cache.h"
#include "core/util_files.h"
#include "net/backend_answer.h"
#include "net/backend_endpoint_answers.h"

namespace {

using namespace Tovu;

// Times the path of a leaderboard answer from JSON text to participants, cache text, disk and
// back, then the mapping and the reading back separately. Rows are made in a scrambled rank order,
// so the sort has real work to do. The text is built before each timed loop, and the timed code
// starts from that same text or from the cache text derived from it. The runs that touch the disk
// share one temporary folder, which lives until the process exits.
int32_t scrambled(int32_t i, int32_t n) { return (i * 37 + 11) % n; }

// Since 37 shares no factor with 100 or 1000, the ranks 1 to rows each occur once; a row count
// divisible by 37 would repeat some. With 100 rows, row 0 gets 11, so rank 12 and score 89560, and
// row 1 gets 48, so rank 49 and score 88080. Scores fall as ranks rise, so both give the same
// order.
std::string answer_text(int32_t rows) {
  Value list = Value::array();
  for (int32_t i = 0; i < rows; ++i) {
    list.push_back({{"id", "c-" + std::to_string(i)},
                    {"name", "Player " + std::to_string(i)},
                    {"team_id", "t-" + std::to_string(i % 7)},
                    {"team_name", "Team " + std::to_string(i % 7)},
                    {"team_logo", "3:-1:5:2:7:0:12:-1"},
                    {"rank", 1 + scrambled(i, rows)},
                    {"score", 90000 - 40 * scrambled(i, rows)},
                    {"member_count", 1},
                    {"level_index", 120 + i},
                    {"endless_loop_level_index", i % 30}});
  }
  return Value{{"success", true}, {"data", {{"status", "OK"}, {"leaderboard", list}}}}.dump();
}

// A folder of its own, removed at exit.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // mkdtemp writes the chosen name over the X characters in place, so the string must be
    // writable and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "qb-leaderboard-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
    std::filesystem::create_directories(path / "Leaderboards");
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which would end the
    // process from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The static folder is made on the first call and shared by later ones, so runs of both sizes
// replace the same file.
std::filesystem::path cache_file() {
  static const TempFolder folder;
  return folder.path / "Leaderboards" / "7301.json";
}

void BM_MapSortCacheAndRead(benchmark::State& state) {
  const std::string text = answer_text(static_cast<int32_t>(state.range(0)));
  const auto path = cache_file();
  for (auto _ : state) {
    const auto answer = BackendAnswers::parse(text);
    auto read = BackendEndpointAnswers::read_leaderboard(answer.data);
    if (!read) state.SkipWithError("answer refused");
    LeaderboardCache cache;
    // A fixed stamp keeps the written text identical in every iteration.
    cache.last_fetch_time = 1709546400;
    cache.participants = std::move(read.value->participants);
    Util::write_all_text_atomic(path, cache.to_json().dump());
    std::ifstream in(path, std::ios::binary);
    std::stringstream back;
    back << in.rdbuf();
    const auto again = LeaderboardCache::from_text(back.str());
    // Comparing the count also tells a fresh file from one left by a run of the other size.
    if (!again || again->participants.size() != static_cast<size_t>(state.range(0)))
      state.SkipWithError("cache not read back");
    benchmark::DoNotOptimize(again);
  }
  // Counts rows, not passes, so the rates for 100 and 1000 rows can be compared directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapSortCacheAndRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The parts on their own.
void BM_MapAndSortOnly(benchmark::State& state) {
  const std::string text = answer_text(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    const auto answer = BackendAnswers::parse(text);
    auto read = BackendEndpointAnswers::read_leaderboard(answer.data);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_MapAndSortOnly)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Parsing, mapping and writing happen once up front and the text stays in memory, so the loop
// times from_text() with no disk access.
void BM_ReadBackOnly(benchmark::State& state) {
  const std::string text = answer_text(static_cast<int32_t>(state.range(0)));
  const auto answer = BackendAnswers::parse(text);
  LeaderboardCache cache;
  cache.participants = BackendEndpointAnswers::read_leaderboard(answer.data).value->participants;
  const std::string file = cache.to_json().dump();
  for (auto _ : state) {
    auto again = LeaderboardCache::from_text(file);
    benchmark::DoNotOptimize(again);
  }
}
BENCHMARK(BM_ReadBackOnly)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
