// Whole levels played in the game with its screens and popups by random legal taps:
// each run is decided once, ends on the main episode screen with the input as it was
// before the level, and a win's reward is granted.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "core/random.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LevelBot : test::ShippedMain {
  LevelBot() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    config = read_text(std::string(QB_SOURCE_DIR) + "/data/_GameData/config.json");
  }

  // A random legal cell: a power-up or a group of two or more basic chips; -1 if none.
  int32_t pick(Main& m, Random& bot) {
    std::array<int16_t, Board::NUM_CELLS> group{};
    std::vector<int32_t> legal;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& c = m.spv_ns.board.get_cell_at_index_no_link(i);
      if (!c.is_enabled || c.cd.cid <= 0 || c.cd.is_busy) continue;
      if (Board::is_basic_chip(c.cd.cid)) {
        int32_t n = 0;
        m.screen_puzzle_flood_select_chips(c, c, c.cd, group, n, &Main::flood_to_same_coloured);
        if (n < 2) continue;
      } else if (!Board::is_power_up(c.cd.cid)) {
        continue;
      }
      legal.push_back(i);
    }
    if (legal.empty()) return -1;
    return legal[static_cast<size_t>(bot.next(static_cast<int32_t>(legal.size())))];
  }
  void press() {
    ui.events().pointer_down(0, {270, 480});
    ui.events().pointer_up(0, {270, 480});
  }
};

// Runs the game's frame step while it lives.
struct Hook {
  Hook(engine::Engine& e, Main& m) : engine(e) {
    engine.add_frame_hook(engine::FramePhase::Update, this, [&m] { m.main_update(); });
  }
  ~Hook() { engine.remove_frame_hooks(this); }
  engine::Engine& engine;
};

TEST_F(LevelBot, RandomTapsPlayEachLevelToOneDecisionAndBack) {
  using TS = ScreenPuzzleTurnState;
  const char* fixtures[] = {"turn_random_9x9.json", "powerup_7x7.json"};
  int32_t wins = 0, losses = 0;
  for (int32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Main& m = build();
    m.spend_init_once();
    ASSERT_TRUE(m.generic_rewards_build_scene(nullptr));
    const auto set_up = m.screen_puzzle_init_once();
    ASSERT_FALSE(set_up) << *set_up;
    // The game's frame step, as the boot scene runs it.
    Hook hook(engine, m);
    m.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false);
    // Settled: on the episode screen with nothing holding input (the screen's own items done).
    ASSERT_TRUE(run_until([&] {
      return m.pv_ns.active_screen_id == ScreenID::Episode_Main && no_popups() && m.iv_ns.all_disabled == 0 &&
             !m.pv_ns.is_screen_switching;
    }));
    const auto counters = m.iv_ns.input_state_counters;
    const int32_t all_disabled = m.iv_ns.all_disabled;
    const int32_t coins = m.ds.data->get_currency_amount(GameCurrency::Coin);
    const std::string level = read_text(std::string(QB_SOURCE_DIR) + "/tests/fixtures/levels/" + fixtures[seed % 2]);
    const auto error = m.screen_puzzle_start_level_text(level, seed);
    ASSERT_FALSE(error) << *error;
    Random bot(seed * 7919 + 13);
    bool left_puzzle = false;
    int32_t taps = 0;
    for (int32_t frame = 0; frame < 30000 && !left_puzzle; ++frame) {
      frames(1);
      auto& spv = m.spv_ns;
      if (m.pv_ns.active_screen_id == ScreenID::Puzzle && spv.turn_state == TS::Waiting_User_Tap &&
          spv.puzzle_complete_result_state == ScreenPuzzleCompleteResultState::Not_Complete && no_popups() &&
          m.input_is_enabled(Main::InputStateFor::Puzzle) && !spv.turn_started && !spv.pending_tap &&
          spv.board.num_busy_for_level_complete == 0) {
        const int32_t cell = pick(m, bot);
        ASSERT_GE(cell, 0) << "no legal tap on a waiting board";
        m.screen_puzzle_queue_tap(cell % Board::MAX_SIZE, cell / Board::MAX_SIZE);
        ++taps;
      }
      if (m.grv_ns.waiting_for_tap > 0 && frame % 30 == 0) press();
      if (top_is(PopupID::Level_Out_Of_Moves) && m.iv_ns.all_disabled == 0)
        m.on_popup_level_out_of_moves_close_clicked();
      if (top_is(PopupID::Level_Failed) && m.iv_ns.all_disabled == 0) m.on_popup_level_failed_close_clicked();
      left_puzzle = m.pv_ns.active_screen_id == ScreenID::Episode_Main && m.spcv_ns.levels_decided > 0 && no_popups() &&
                    !m.pv_ns.is_screen_switching;
    }
    ASSERT_TRUE(left_puzzle) << taps << " taps, state " << enum_name(m.spv_ns.turn_state);
    frames(30);
    EXPECT_EQ(m.spcv_ns.levels_decided, 1);
    EXPECT_EQ(m.iv_ns.input_state_counters, counters);
    EXPECT_EQ(m.iv_ns.all_disabled, all_disabled);
    if (m.spv_ns.puzzle_complete_result_state == ScreenPuzzleCompleteResultState::Success) {
      ++wins;
      EXPECT_TRUE(m.ds.data->rewards.empty()) << "a reward still waits";
      EXPECT_GT(m.ds.data->get_currency_amount(GameCurrency::Coin), coins);
    } else {
      ++losses;
      EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins);
    }
  }
  // Random taps both win and lose these levels.
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

}  // namespace
}  // namespace Tovu
