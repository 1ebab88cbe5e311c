// A bot plays every fixture level: random legal taps until no move is left. Each
// turn must end within a frame limit with input enabled again and nothing busy or
// in flight, every view must be on the board or back in its pool once the board
// idled, and the same seed with the same taps must end in the same board (each run
// from a fresh clock).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/random.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;

constexpr int64_t TURN_FRAME_LIMIT = 3000;
constexpr int32_t MAX_TAPS = 12;
constexpr int32_t NUM_SEEDS = 20;
// Fixtures whose kinds are not built yet (candy machine, canvas).
const std::set<std::string> WAITING_FIXTURES = {"v12_11x11.json"};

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
  // Cells a tap would act on (the tap rule: a chip the player may hit, not busy, no
  // overlay that keeps it from the player): groups of two or more and power-ups.
  std::vector<int32_t> legal_cells() {
    std::vector<int32_t> out;
    std::array<int16_t, Board::NUM_CELLS> group{};
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& c = board().get_cell_at_index_no_link(i);
      if (!c.is_enabled || c.cd.cid <= 0 || c.cd.is_busy) continue;
      const ChipDefinition* def = m().spv_ns.cdefs.find(c.cd.cid);
      if (!def || !def->player_can_damage) continue;
      const ChipDefinition* overlay = c.ocd.cid > 0 ? m().spv_ns.cdefs.find(c.ocd.cid) : nullptr;
      if (overlay && overlay->prevents_underlay_player_can_damage) continue;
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
      EXPECT_EQ(board().num_busy, 0) << "seed " << seed << " tap " << t;
      EXPECT_EQ(board().num_busy_for_level_complete, 0) << "seed " << seed << " tap " << t;
      if (m().spv_ns.game_session_end_process_completed) break;
    }
    // A second of idling lets every clip and timed return end.
    for (int i = 0; i < 60; ++i) m().screen_puzzle_headless_frame();
    expect_views_accounted(seed);
    std::vector<int16_t> cells;
    for (const auto& c : board().cells) cells.push_back(c.cd.cid);
    return cells;
  }

  // Every lent view is one the board shows.
  void expect_views_accounted(int32_t seed) {
    auto& spv = m().spv_ns;
    std::map<const ObjectPool<Accessor_Chip>*, int32_t> shown;
    for (const auto& c : board().cells) {
      for (const Board::ChipData* cd : {&c.cd, &c.ocd}) {
        if (cd->cid <= 0 || !cd->acc) continue;
        const auto it = spv.chip_go_pools.find(cd->cid);
        if (it != spv.chip_go_pools.end()) ++shown[it->second];
      }
    }
    for (const auto& [key, pool] : spv.chip_go_pools_internal) {
      EXPECT_EQ(pool->next(), shown[pool.get()]) << "seed " << seed << " pool " << key;
    }
  }
};

TEST_F(PuzzleBot, EveryFixtureLevelPlaysOutWithoutHangsAndRepeats) {
  engine::LogCapture quiet;
  int32_t played = 0;
  for (const auto& path : fixture_levels()) {
    const std::string level = read(path);
    const auto loaded = m().screen_puzzle_headless_load_level(level, 1);
    if (WAITING_FIXTURES.contains(path.filename().string())) {
      EXPECT_FALSE(loaded.ok()) << path.filename() << " loads now: take it off the waiting list";
      continue;
    }
    ASSERT_TRUE(loaded.ok()) << path.filename() << ": " << loaded.error;
    ++played;
    for (int32_t seed = 1; seed <= NUM_SEEDS; ++seed) {
      std::vector<int32_t> taps;
      const auto first = play(level, seed, taps);
      const auto second = play(level, seed, taps);
      EXPECT_EQ(first, second) << path.filename() << " seed " << seed;
      if (HasFailure()) return;
    }
  }
  EXPECT_GE(played, 6);
}

}  // namespace
}  // namespace Tovu
