// A bot plays every fixture level: random legal taps until no move is left, now and
// then one of the three in-level boosters instead. Each turn must end within a frame
// limit with input enabled again and nothing busy or in flight, a booster turn (no
// move) must leave the end-of-turn kinds as they were, every view must be on the
// board or back in its pool once the board idled, and the run replayed from its
// recording (seed and moves read back from the bytes) must end in the same board
// with the same recording (each run from a fresh clock).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/random.h"
#include "puzzle/elements/accessor_chip_element_lava_lamp.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using Test::HeadlessPuzzle;

constexpr int64_t TURN_FRAME_LIMIT = 3000;
constexpr int32_t MAX_TAPS = 12;
constexpr int32_t NUM_SEEDS = 20;
// One step in BOOSTER_ONE_IN is a booster use; it is recorded as BOOSTER_STEP * (selection + 1) + cell.
constexpr int32_t BOOSTER_ONE_IN = 6;
constexpr int32_t BOOSTER_STEP = 1000;
// Fixtures whose kinds are not built yet (none now; kept for the next new kind).
const std::set<std::string> WAITING_FIXTURES = {};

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
    // The recording the play button starts: no pre-level boosters, no draws.
    const auto& pld = board().pld;
    m().analytics_puzzle_recording_start(pld.level_index, pld.curve_group, pld.curve_variant, pld.variant, pld.version,
                                         pld.max_moves, seed);
    m().analytics_puzzle_recording_num_preboosters(0);
    m().analytics_puzzle_recording_num_rndcount(0);
    EXPECT_TRUE(m().screen_puzzle_headless_run_until_waiting(m().hv_ns.frames + TURN_FRAME_LIMIT));
    Random bot(seed * 7919);
    const bool replay = !taps.empty();
    for (int32_t t = 0; t < MAX_TAPS; ++t) {
      int32_t step = -1;
      if (replay) {
        if (t >= static_cast<int32_t>(taps.size())) break;
        step = taps[t];
      } else {
        const auto legal = legal_cells();
        if (legal.empty() || m().spv_ns.remaining_moves <= 0) break;
        step = legal[bot.next(static_cast<int32_t>(legal.size()))];
        if (bot.next(BOOSTER_ONE_IN) == 0) step += BOOSTER_STEP * (1 + bot.next(3));
        taps.push_back(step);
      }
      const int32_t cell_index = step % BOOSTER_STEP;
      const int32_t booster = step / BOOSTER_STEP - 1;
      const auto before = end_of_turn_state();
      if (booster >= 0) m().ib_ns.amounts[static_cast<size_t>(booster)] = 1;  // the player holds one
      const int64_t limit = m().hv_ns.frames + TURN_FRAME_LIMIT;
      const bool settled = booster >= 0
                               ? m().screen_puzzle_headless_booster(booster, cell_index % 11, cell_index / 11, limit)
                               : m().screen_puzzle_headless_tap(cell_index % 11, cell_index / 11, limit);
      if (booster >= 0) expect_no_end_of_turn_work(before, seed, t);
      EXPECT_TRUE(settled) << "seed " << seed << " tap " << t << " did not end within " << TURN_FRAME_LIMIT
                           << " frames, state " << enum_name(m().spv_ns.turn_state) << ", busy " << board().num_busy
                           << ", tasks of " << live_element_tasks() << ", taps " << taps_text(taps);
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

  std::vector<uint8_t> recording() {
    const auto& ppa = m().av_ns.ppa;
    return {ppa.recording.begin(), ppa.recording.begin() + ppa.recording_index};
  }

  // The seed and the steps of a recording without pre-level boosters, in the bot's
  // step encoding; false when the bytes do not read as one.
  static bool decode(const std::vector<uint8_t>& bytes, int32_t& seed, std::vector<int32_t>& steps) {
    if (bytes.size() < 32 || bytes[0] != 'V' || bytes[1] != 2 || bytes[30] != 0 || bytes[31] != 0) return false;
    seed = static_cast<int32_t>(static_cast<uint32_t>(bytes[26]) | static_cast<uint32_t>(bytes[27]) << 8 |
                                static_cast<uint32_t>(bytes[28]) << 16 | static_cast<uint32_t>(bytes[29]) << 24);
    steps.clear();
    for (size_t i = 32; i < bytes.size();) {
      if (bytes[i] != 0xFF) {
        steps.push_back(bytes[i++]);
        continue;
      }
      if (i + 2 >= bytes.size()) return false;
      // Booster bytes 0, 1 and 3 are the three in-level boosters.
      const int32_t booster = bytes[i + 1] == 3 ? 2 : bytes[i + 1];
      if (booster > 2) return false;
      steps.push_back(BOOSTER_STEP * (booster + 1) + bytes[i + 2]);
      i += 3;
    }
    return true;
  }

  // What the end-of-turn kinds show: per view, its chip id, row, life and lamp step; the chocolates.
  struct EndOfTurnState {
    struct View {
      int16_t cid;
      int32_t y;
      int16_t life;
      int32_t lamp_step;
    };
    std::map<int32_t, View> views;
    int32_t chocolates = 0;
  };
  EndOfTurnState end_of_turn_state() {
    EndOfTurnState out;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      const Board::Cell& c = board().get_cell_at_index_no_link(i);
      if (!c.is_enabled || c.cd.cid <= 0) continue;
      if (c.cd.cid == 49) ++out.chocolates;
      const auto* lamp = dynamic_cast<const Accessor_ChipElementLavaLamp*>(c.cd.acc.get());
      out.views[c.cd.uid] = {c.cd.cid, c.y, c.cd.life, lamp ? lamp->color_index : -1};
    }
    return out;
  }
  // A turn without a move: no chocolate grows, no toaster or bunny reloads, no ladybug
  // climbs, no lamp steps (oysters switch by a new view: none of theirs is new here).
  void expect_no_end_of_turn_work(const EndOfTurnState& before, int32_t seed, int32_t t) {
    const EndOfTurnState after = end_of_turn_state();
    EXPECT_LE(after.chocolates, before.chocolates) << "seed " << seed << " booster " << t;
    for (const auto& [uid, now] : after.views) {
      const auto it = before.views.find(uid);
      if (it == before.views.end() || it->second.cid != now.cid) {
        EXPECT_FALSE(now.cid == 68 || now.cid == 69) << "seed " << seed << " booster " << t << ": an oyster switched";
        continue;
      }
      const auto& was = it->second;
      const std::string where = "seed " + std::to_string(seed) + " booster " + std::to_string(t);
      if (now.cid == 82 || now.cid == 56) {
        EXPECT_LE(now.life, was.life) << where;
      } else if (now.cid == 88) {
        EXPECT_GE(now.y, was.y) << where;
      } else if (now.cid == 79) {
        EXPECT_EQ(now.lamp_step, was.lamp_step) << where;
      }
    }
  }

  // Every lent view is one the board shows.
  static std::string taps_text(const std::vector<int32_t>& taps) {
    std::string out;
    for (int32_t t : taps) out += std::to_string(t) + " ";
    return out;
  }

  // The chip ids of the element-processing tasks still held (what a hung turn waits for).
  std::string live_element_tasks() {
    std::string out;
    for (const PuzzleTask& task : m().spv_ns.tasks_element_processing.actions) {
      if (!task.deleted) out += std::to_string(task.cid) + "@" + std::to_string(task.cell_index) + " ";
    }
    if (out.empty()) out = "none ";
    out += "; busy cells ";
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      const Board::Cell& c = board().get_cell_at_index_no_link(i);
      if (c.cd.is_busy)
        out += std::to_string(i) + ":" + std::to_string(c.cd.cid) + "/" + std::to_string(c.ocd.cid) + " ";
    }
    return out;
  }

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

// One test per fixture level, so the levels play in parallel.
class PuzzleBotLevel : public PuzzleBot, public ::testing::WithParamInterface<std::filesystem::path> {};

TEST_P(PuzzleBotLevel, PlaysOutWithoutHangsAndRepeats) {
  engine::LogCapture quiet;
  const std::filesystem::path& path = GetParam();
  const std::string level = read(path);
  const auto loaded = m().screen_puzzle_headless_load_level(level, 1);
  if (WAITING_FIXTURES.contains(path.filename().string())) {
    EXPECT_FALSE(loaded.ok()) << path.filename() << " loads now: take it off the waiting list";
    return;
  }
  ASSERT_TRUE(loaded.ok()) << path.filename() << ": " << loaded.error;
  for (int32_t seed = 1; seed <= NUM_SEEDS; ++seed) {
    std::vector<int32_t> taps;
    const auto first = play(level, seed, taps);
    const auto recorded = recording();
    int32_t replay_seed = 0;
    std::vector<int32_t> replay_steps;
    ASSERT_TRUE(decode(recorded, replay_seed, replay_steps)) << path.filename() << " seed " << seed;
    EXPECT_EQ(replay_seed, seed);
    EXPECT_EQ(replay_steps, taps) << path.filename() << " seed " << seed << ": the recording misses inputs";
    if (replay_steps.empty()) continue;
    const auto second = play(level, replay_seed, replay_steps);
    EXPECT_EQ(first, second) << path.filename() << " seed " << seed;
    EXPECT_EQ(recording(), recorded) << path.filename() << " seed " << seed;
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PuzzleBotLevel, ::testing::ValuesIn(fixture_levels()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           std::string name = info.param.stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(PuzzleBotLevels, AtLeastSixFixturesArePlayed) {
  size_t waiting = 0;
  const auto all = fixture_levels();
  for (const auto& path : all) waiting += WAITING_FIXTURES.contains(path.filename().string()) ? 1 : 0;
  EXPECT_GE(all.size() - waiting, 6u);
}

}  // namespace
}  // namespace Tovu
