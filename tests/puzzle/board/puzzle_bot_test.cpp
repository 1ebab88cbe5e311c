// A bot plays every fixture level: random legal taps until no move is left. Each
// turn must end within a frame limit with input enabled again, and the same seed
// with the same taps must end in the same board (each run from a fresh clock).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/random.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;

constexpr int64_t TURN_FRAME_LIMIT = 3000;
constexpr int32_t MAX_TAPS = 12;
constexpr int32_t NUM_SEEDS = 20;

std::vector<std::filesystem::path> fixture_levels() {
  std::vector<std::filesystem::path> out;
  for (const auto& entry :
       std::filesystem::directory_iterator(Test::puzzle_source_dir() / "tests" / "fixtures" / "levels")) {
    if (entry.path().extension() == ".json" && entry.path().filename().string().find("broken") == std::string::npos) {
      out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PuzzleBot : public HeadlessPuzzle {
 protected:
  // Cells a tap would act on: groups of two or more and power-ups.
  std::vector<int32_t> legal_cells() {
    std::vector<int32_t> out;
    std::array<int16_t, Board::NUM_CELLS> group{};
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& c = board().get_cell_at_index_no_link(i);
      if (!c.is_enabled || c.cd.cid <= 0 || c.cd.is_busy) continue;
      if (Board::is_power_up(c.cd.cid)) {
        out.push_back(i);
        continue;
      }
      if (!Board::is_basic_chip(c.cd.cid)) continue;
      int32_t n = 0;
      m().screen_puzzle_flood_select_chips(c, c, c.cd, group, n, &Main::flood_to_same_coloured);
      if (n >= 2) out.push_back(i);
    }
    return out;
  }

  // Plays one run; the board's chip ids at the end, with the taps made.
  std::vector<int16_t> play(const std::string& level, int32_t seed, std::vector<int32_t>& taps) {
    restart();
    const auto result = m().screen_puzzle_headless_load_level(level, seed);
    if (!result) return {};
    EXPECT_TRUE(m().screen_puzzle_headless_run_until_waiting(m().hv_ns.frames + TURN_FRAME_LIMIT));
    Random bot(seed * 7919);
    const bool replay = !taps.empty();
    for (int32_t t = 0; t < MAX_TAPS; ++t) {
      int32_t cell_index = -1;
      if (replay) {
        if (t >= static_cast<int32_t>(taps.size())) break;
        cell_index = taps[t];
      } else {
        const auto legal = legal_cells();
        if (legal.empty() || m().spv_ns.remaining_moves <= 0) break;
        cell_index = legal[bot.next(static_cast<int32_t>(legal.size()))];
        taps.push_back(cell_index);
      }
      const bool settled =
          m().screen_puzzle_headless_tap(cell_index % 11, cell_index / 11, m().hv_ns.frames + TURN_FRAME_LIMIT);
      EXPECT_TRUE(settled) << "seed " << seed << " tap " << t << " did not end within " << TURN_FRAME_LIMIT
                           << " frames, state " << enum_name(m().spv_ns.turn_state);
      if (!settled) break;
      EXPECT_TRUE(m().input_is_enabled(Main::InputStateFor::Puzzle)) << "seed " << seed << " tap " << t;
      if (m().spv_ns.game_session_end_process_completed) break;
    }
    std::vector<int16_t> cells;
    for (const auto& c : board().cells) cells.push_back(c.cd.cid);
    return cells;
  }
};

TEST_F(PuzzleBot, EveryFixtureLevelPlaysOutWithoutHangsAndRepeats) {
  engine::LogCapture quiet;
  int32_t played = 0;
  for (const auto& path : fixture_levels()) {
    const std::string level = read(path);
    // Fixtures of element kinds not built here are the level reader's; the bot skips them.
    if (!m().screen_puzzle_headless_load_level(level, 1)) continue;
    ++played;
    for (int32_t seed = 1; seed <= NUM_SEEDS; ++seed) {
      std::vector<int32_t> taps;
      const auto first = play(level, seed, taps);
      const auto second = play(level, seed, taps);
      EXPECT_EQ(first, second) << path.filename() << " seed " << seed;
      if (HasFailure()) return;
    }
  }
  EXPECT_GE(played, 4);
}

}  // namespace
}  // namespace Tovu
