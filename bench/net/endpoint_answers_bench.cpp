// The endpoint answers the team polling and the leaderboard popups read most: a team
// record of 50 members (the answer parsed, each member's text parsed, sorted by level)
// and a leaderboard of 100 rows (parsed and sorted by rank), from the answer's text.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/backend_answer.h"
#include "net/backend_endpoint_answers.h"

namespace {

using namespace Tovu;

// Levels and ranks in a shuffled but fixed order.
int32_t scrambled(int32_t i, int32_t n) { return (i * 37 + 11) % n; }

// Levels are 10 + 7 * scrambled(i, members). With 50 members the first three get 87, 346 and 255,
// so the reader has real sorting to do. 37 and 50 share no factor, so no level occurs twice.
std::string team_answer(int32_t members) {
  Value list = Value::array();
  for (int32_t i = 0; i < members; ++i) {
    const Value member = {{"id", "c-" + std::to_string(i)},
                          {"name", "Player " + std::to_string(i)},
                          {"team_name", "Tea Lovers"},
                          {"member_type", i == 0 ? 3 : 1},
                          {"weekly_help_amount", i % 9},
                          {"weekly_endless_score", 100 * i},
                          {"level_index", 10 + scrambled(i, members) * 7}};
    // Each member goes in as JSON text, not as an object. The outer parse therefore yields
    // strings, and each one needs a parse of its own.
    list.push_back(member.dump());
  }
  const Value team = {{"id", "t-17"},
                      {"name", "Tea Lovers"},
                      {"description", "Daily players"},
                      {"type", 0},
                      {"required_level", 25},
                      {"members_str", list},
                      {"logo", "3:-1:5:2:7:0:12:-1"},
                      {"event_leaderboards", Value::object()}};
  return Value{{"success", true}, {"data", {{"status", "OK"}, {"team", team}}}}.dump();
}

// Rank and score come from the same scrambled number, so they agree: with 100 rows, row 0 gets
// rank 12 and score 4560, row 1 rank 49 and score 3080. Ranks 1 to 100 each occur once, and the
// scores run from 5000 down to 1040.
std::string leaderboard_answer(int32_t rows) {
  Value list = Value::array();
  for (int32_t i = 0; i < rows; ++i) {
    list.push_back({{"id", "c-" + std::to_string(i)},
                    {"name", "Player " + std::to_string(i)},
                    {"team_id", "t-" + std::to_string(i % 7)},
                    {"team_name", "Team " + std::to_string(i % 7)},
                    {"team_logo", "3:-1:5:2:7:0:12:-1"},
                    {"rank", 1 + scrambled(i, rows)},
                    {"score", 5000 - 40 * scrambled(i, rows)},
                    {"member_count", 1},
                    {"level_index", 120 + i},
                    {"endless_loop_level_index", i % 30}});
  }
  return Value{{"success", true}, {"data", {{"status", "OK"}, {"leaderboard", list}}}}.dump();
}

void BM_TeamRecordOf50Members(benchmark::State& state) {
  // Built once before the loop, so that making the answer is not part of the measured time.
  const std::string text = team_answer(50);
  std::vector<std::string> warnings;
  for (auto _ : state) {
    // Parsing stays inside the loop, so the time covers the whole way from text to sorted team.
    const auto answer = BackendAnswers::parse(text);
    auto team = BackendEndpointAnswers::read_team(answer.data, warnings);
    benchmark::DoNotOptimize(team);
  }
  // The text's length times the iterations gives a throughput in bytes of answer text, which lets
  // answers of different sizes be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TeamRecordOf50Members);

void BM_LeaderboardOf100Rows(benchmark::State& state) {
  const std::string text = leaderboard_answer(100);
  for (auto _ : state) {
    // Unlike the team's members, the rows are plain objects, so this one parse reads them
    // completely.
    const auto answer = BackendAnswers::parse(text);
    auto board = BackendEndpointAnswers::read_leaderboard(answer.data);
    benchmark::DoNotOptimize(board);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LeaderboardOf100Rows);

}  // namespace
