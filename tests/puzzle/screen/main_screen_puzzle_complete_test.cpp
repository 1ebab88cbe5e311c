/*
 * Exercises how a level is judged complete, what a win pays out, and the sequence that turns
 * leftover moves into power-ups. The board tests load a few rows of chip ids, let the board
 * settle, then overwrite targets, moves left or flights directly, and a few more frames let the
 * check act on that forced state. Results are read back from the live puzzle state, the player
 * data and the counters in spcv_ns. CompleteWorld supplies player data and a changeable
 * configuration; EndWorld adds a ready-made win, after which a test reports the exit banner as
 * completed to start the end sequence.
 */
#include "puzzle/screen/main_screen_puzzle_complete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/datastore.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "tests/puzzle/board/puzzle_world.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using Result = ScreenPuzzleCompleteResultState;
using Test::PuzzleWorld;

// Serves both as the name stored in the reward and as the prefix of the draw-weight keys in the
// configuration.
constexpr const char* KEY = MainScreenPuzzleComplete::KEY_LEVEL_COMPLETE;

// A puzzle with player data in a temporary folder and the level flow switched on.
class CompleteWorld : public PuzzleWorld {
 public:
  // Members are built before this body runs, so dir already has a path to hand to the datastore.
  // Three progress rows are needed because the tests use row 0 for the main track and row 2 for
  // the endless loop.
  CompleteWorld() {
    DatastoreEnv env;
    env.persistent_dir = dir.path();
    env.temporary_cache_dir = dir.path() / "cache";
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main.ds.env() = std::move(env);
    main.ds.data = std::make_shared<Data>();
    main.ds.data->level_progress.resize(3);
    main.spend_init_once();
    main.hv_ns.decide_levels = true;
  }
  // Changes keys of the configuration document (paths with dots).
  void set_config(const std::vector<std::pair<std::string, Value>>& keys) {
    // Works on a copy and publishes it as a new shared document, so whoever still holds the
    // previous one sees no change.
    Value doc = *main.rcv_ns.config;
    for (const auto& [path, value] : keys) {
      Value* at = &doc;
      std::string rest = path;
      // Steps down one object per dot: for "a.b.c" the pointer moves to a, then b, and rest ends
      // as "c", the key written below. A path without a dot writes at the top level.
      for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
        at = &(*at)[rest.substr(0, dot)];
      }
      (*at)[rest] = value;
    }
    main.remote_config_set_document(std::make_shared<const Value>(std::move(doc)));
  }
  // Counts requests to open; a queued request to close the same popup does not match.
  bool has_queued_popup(PopupID id) {
    const auto& q = main.pv_ns.popup_open_close_queue;
    return std::any_of(q.begin(), q.end(), [id](const auto& r) { return r.should_open && r.popup_id == id; });
  }
  Test::TempDir dir;
};

// Each row forces one combination of moves, target and flights, and expects the turn state to
// become Completed or to go on waiting for a tap. A decision must also be made once and not
// repeated in later frames.
TEST(LevelCompleteCheck, DecidesSettledBoardsOnce) {
  struct Case {
    const char* name;
    int32_t max_moves;
    int32_t moves_left;
    int32_t target_left;  // amount of the one target (cid 2); -1: the level has no targets
    bool generator;       // a chip on the board still makes the target
    int32_t flights;      // collect flights in the air
    TS want;
  };
  // The two generator rows differ in moves left alone: with 3 the player may go on although the
  // target stands at 0, with 0 the level is decided, and as a loss.
  const Case cases[] = {
      {"last target with the last move", 20, 0, 0, false, 0, TS::Completed},
      {"target met while its generator stays, no move", 20, 0, 0, true, 0, TS::Completed},
      {"target met while its generator stays, moves left", 20, 3, 0, true, 0, TS::Waiting_User_Tap},
      {"unlimited level without targets met", -1, 0, 5, false, 0, TS::Waiting_User_Tap},
      {"a flight in the air holds the decision", 20, 0, 0, false, 1, TS::Waiting_User_Tap},
      {"no targets", 20, 7, -1, false, 0, TS::Completed},
      {"moves and targets left", 20, 4, 3, false, 0, TS::Waiting_User_Tap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompleteWorld w;
    // Passed to load() as level settings; an empty targets array produces the level without
    // targets.
    Value extra = {{"max_moves", c.max_moves}};
    if (c.target_left < 0) extra["targets"] = Value::array();
    w.load({"2 3 4 5", "6 7 2 3", "4 5 6 7", c.generator ? "206 206 206 206" : "3 4 5 6"}, extra);
    // A level without targets is won as soon as the board settles.
    if (c.target_left >= 0) {
      ASSERT_TRUE(w.settle());
    } else {
      w.frame(300);
    }
    // Done after settling, so the board comes to rest under the unchanged definition. The heavy
    // chips in the last row then count as makers of chip 2, the target's own kind.
    if (c.generator) {
      const_cast<ChipDefinition*>(w.main.spv_ns.cdefs.find(Tovu::Test::HEAVY_ID))->generates_cid = 2;
    }
    auto& spv = w.main.spv_ns;
    // Overwritten after settling, so nothing the board counted while coming to rest can alter the
    // case.
    if (c.target_left >= 0) spv.remaining_targets[0].amount = c.target_left;
    spv.remaining_moves = c.moves_left;
    spv.board.num_busy_for_level_complete = c.flights;
    w.frame(3);
    EXPECT_EQ(w.state(), c.want);
    const bool decided = c.want == TS::Completed;
    EXPECT_EQ(w.main.spcv_ns.levels_decided, decided ? 1 : 0);
    if (decided) {
      // Of the rows that reach Completed, the generator one is the sole loss. The popup follows
      // the result: the exit banner for a win, the out-of-moves popup for a loss.
      const bool won = !c.generator;
      EXPECT_EQ(spv.puzzle_complete_result_state, won ? Result::Success : Result::Fail);
      EXPECT_EQ(w.has_queued_popup(PopupID::Level_Exit_Banner), won);
      EXPECT_EQ(w.has_queued_popup(PopupID::Level_Out_Of_Moves), !won);
      // The finished state persists, so these extra frames would raise the counter if the check
      // ran again.
      w.frame(3);
      EXPECT_EQ(w.main.spcv_ns.levels_decided, 1) << "decided again";
    }
    // Nothing but the flight count changes here, which shows that it alone held back the win.
    if (c.flights > 0) {
      spv.board.num_busy_for_level_complete = 0;
      w.frame(3);
      EXPECT_EQ(spv.puzzle_complete_result_state, Result::Success) << "after the flight landed";
    }
  }
}

// Starting from 2 lives, a win with a limit of 20 moves gives 3, while a max_moves of -1, meaning
// unlimited, leaves 2.
TEST(LevelCompleteCheck, UnlimitedLevelGetsNoLifeAndLimitedOneGetsOne) {
  for (const int32_t max_moves : {20, -1}) {
    SCOPED_TRACE(max_moves);
    CompleteWorld w;
    w.main.ds.data->set_vi_amount(GameVirtualItem::Life, 2);
    w.load({"2 3 4 5", "6 7 2 3"}, {{"max_moves", max_moves}});
    ASSERT_TRUE(w.settle());
    w.main.spv_ns.remaining_targets[0].amount = 0;
    w.frame(3);
    EXPECT_EQ(w.main.spv_ns.puzzle_complete_result_state, Result::Success);
    EXPECT_EQ(w.main.ds.data->get_vi_amount(GameVirtualItem::Life), max_moves == -1 ? 2 : 3);
  }
}

TEST(LevelCompleteRewards, WonBoardEarnsCurrencyRecordsProgressAndSavesOnce) {
  CompleteWorld w;
  auto& data = *w.main.ds.data;
  // The level being won is number 21: that number goes into the success record, and the progress
  // row moves on to 22.
  data.level_progress[0].index = 21;
  // One rocket and one bomb on the board, 3 moves left.
  w.load({"8 3 4 5", "6 10 2 3", "4 5 6 7"});
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  spv.board.pld.difficulty = 2;
  spv.remaining_targets[0].amount = 0;
  spv.remaining_moves = 3;
  const int32_t coin_before = data.currencies[GameCurrency::Coin];
  w.frame(3);
  ASSERT_EQ(spv.puzzle_complete_result_state, Result::Success);

  const auto& cids = spv.level_complete_currency_from_powerups_cid_list;
  // One power-up is drawn for each of the 3 moves left.
  ASSERT_EQ(cids.size(), 3u);
  // The first two amounts cover the rocket and the bomb already on the board. The test does not
  // presume which chips were drawn, so it looks up the worth of each one in the loop.
  int32_t expected = 5 + 8;
  for (int16_t cid : cids) {
    EXPECT_TRUE(Board::is_power_up(cid)) << cid;
    expected += w.main.screen_puzzle_level_complete_currency_for(cid, KEY);
  }
  EXPECT_EQ(spv.level_complete_currency_from_powerups, expected);

  // The reward waits for the reward sequence: coins plus the power-up currency, gems
  // times the difficulty.
  ASSERT_EQ(data.rewards.size(), 1u);
  const auto& reward = data.rewards[0];
  EXPECT_EQ(reward.reward_id, static_cast<int32_t>(RewardId::Level_Complete));
  EXPECT_EQ(reward.config_json_reward_name, std::string(KEY));
  // Summed per currency, so the check holds however many items the reward is split into.
  int32_t coins = 0, gems = 0;
  for (const auto& item : reward.rewards) {
    if (item.value("currency_type", "") == "coin") coins += item.value("amount", 0);
    if (item.value("currency_type", "") == "gems") gems += item.value("amount", 0);
  }
  // 20 coins come with the level itself; the rest is the power-up currency added up above.
  EXPECT_EQ(coins, 20 + expected);
  // One gem times the difficulty of 2 set earlier.
  EXPECT_EQ(gems, 2);
  EXPECT_EQ(data.currencies[GameCurrency::Coin], coin_before) << "granted before the sequence";

  EXPECT_TRUE(data.last_level_completed);
  ASSERT_EQ(data.level_success_records.size(), 1u);
  EXPECT_EQ(data.level_success_records[0].index, 21);
  // -1 marks a level that belongs to no endless-loop event.
  EXPECT_EQ(data.level_success_records[0].endless_loop_event_id, -1);
  EXPECT_EQ(data.level_progress[0].index, 22);
  EXPECT_EQ(w.main.ev_ns.needs_sync, 1);
  EXPECT_FALSE(data.is_event_data_modification_allowed);
  // Progress, record and reward all change on a win, yet they go out in a single save.
  EXPECT_EQ(w.main.spcv_ns.won_saves, 1);
}

// A win must advance the row of the track it was played on and leave the other alone. If the event
// has ended before an endless-loop level is won, neither row moves and no record is written, but
// the win is still saved once.
TEST(LevelCompleteRewards, ProgressRowsOfTheMainTrackAndTheEndlessLoop) {
  struct Case {
    const char* name;
    bool participation;  // an endless-loop event is running
    bool endless_level;
    int32_t core_after, loop_after;
    bool record;
    int32_t record_index, record_event;
  };
  const Case cases[] = {
      {"main-track level", false, false, 22, 5, true, 21, -1},
      {"main-track level while the loop runs", true, false, 22, 5, true, 21, -1},
      {"endless-loop level", true, true, 21, 6, true, 5, 77},
      {"endless-loop level after its event left", false, true, 21, 5, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompleteWorld w;
    auto& data = *w.main.ds.data;
    data.level_progress[0].index = 21;
    data.level_progress[2].index = 5;
    // The record takes its event id from this row; the participation added below merely makes the
    // event count as running.
    data.level_progress[2].event_id = 77;
    if (c.participation) {
      Data::EventParticipationData epd;
      epd.event_type_id = static_cast<int32_t>(MainEvents::EventID::E4_Endless_Loop);
      epd.state = Data::EventParticipationData::State::Active;
      data.event_participations.push_back(epd);
    }
    w.load({"2 3 4 5", "6 7 2 3"});
    ASSERT_TRUE(w.settle());
    w.main.spv_ns.is_endless_loop = c.endless_level;
    w.main.spv_ns.remaining_targets[0].amount = 0;
    w.frame(3);
    ASSERT_EQ(w.main.spv_ns.puzzle_complete_result_state, Result::Success);
    EXPECT_EQ(data.level_progress[0].index, c.core_after);
    EXPECT_EQ(data.level_progress[2].index, c.loop_after);
    // Fatal on a mismatch, because the checks below index the first record.
    ASSERT_EQ(data.level_success_records.size(), c.record ? 1u : 0u);
    if (c.record) {
      EXPECT_EQ(data.level_success_records[0].index, c.record_index);
      EXPECT_EQ(data.level_success_records[0].endless_loop_event_id, c.record_event);
    }
    EXPECT_EQ(w.main.spcv_ns.won_saves, 1);
  }
}

// The configured weight belongs to a whole kind and is shared among its chips in whole numbers. A
// rocket weight of 5 gives chips 8 and 9 a weight of 2 each, and 60 gives 30 each. A bomb has a
// single chip, 10, and keeps its full weight. Disco weight 10 comes out as 1 per disco, while 5 is
// too little for any.
TEST(LevelCompleteRewards, PowerUpDrawWeights) {
  struct Case {
    const char* name;
    int32_t rocket, bomb, disco;
    bool rocket_rush;
    std::vector<std::pair<int16_t, int32_t>> want;  // chip id and weight; empty: nothing to draw
  };
  const Case cases[] = {
      {"weights 5 and 10", 5, 3, 10, false, {{8, 2}, {9, 2}, {10, 3}, {11, 1}, {16, 1}}},
      {"disco below 6 leaves discos out", 60, 24, 5, false, {{8, 30}, {9, 30}, {10, 24}}},
      {"rocket rush draws rockets only", 60, 24, 18, true, {{8, 30}, {9, 30}}},
      {"rocket rush with a rocket weight below 2", 1, 24, 18, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompleteWorld w;
    const std::string k = KEY;
    w.set_config({{k + ".moves_2_powerup_rocket_weight", c.rocket},
                  {k + ".moves_2_powerup_bomb_weight", c.bomb},
                  {k + ".moves_2_powerup_disco_weight", c.disco}});
    const auto list = w.main.screen_puzzle_level_complete_powerup_draw_list(k, c.rocket_rush);
    if (c.want.empty()) {
      // A rocket weight of 1 halves to 0, and rocket rush ignores the other kinds, so nothing is
      // left to draw.
      EXPECT_EQ(list.count(), 0);
      continue;
    }
    for (const auto& [cid, weight] : c.want) EXPECT_EQ(list.get(cid), weight) << cid;
    if (c.rocket_rush) {
      EXPECT_EQ(list.count(), 2);
    }
  }
}

// Rocket weight 1 rounds down to 0 and the other weights are 0, so 4 leftover moves find nothing
// to draw. The win must still be decided, with no currency, since the board holds no power-ups
// either.
TEST(LevelCompleteRewards, EmptyDrawGivesNoPowerUpAndNoCurrency) {
  CompleteWorld w;
  const std::string k = KEY;
  w.set_config({{k + ".moves_2_powerup_rocket_weight", 1},
                {k + ".moves_2_powerup_bomb_weight", 0},
                {k + ".moves_2_powerup_disco_weight", 0}});
  w.load({"2 3 4 5", "6 7 2 3"});
  ASSERT_TRUE(w.settle());
  w.main.spv_ns.remaining_targets[0].amount = 0;
  w.main.spv_ns.remaining_moves = 4;
  w.frame(3);
  EXPECT_EQ(w.main.spv_ns.puzzle_complete_result_state, Result::Success);
  EXPECT_TRUE(w.main.spv_ns.level_complete_currency_from_powerups_cid_list.empty());
  EXPECT_EQ(w.main.spv_ns.level_complete_currency_from_powerups, 0);
}

// The end sequence after the exit banner, on a board with few basic chips.
class EndWorld : public CompleteWorld {
 public:
  // Stops at the decided win, before the end sequence. The fatal assertions need a void method,
  // and they return from here alone, so a calling test carries on after a failure.
  void win(const std::vector<std::string>& rows, int32_t moves_left) {
    load(rows);
    ASSERT_TRUE(settle());
    main.spv_ns.remaining_targets[0].amount = 0;
    main.spv_ns.remaining_moves = moves_left;
    frame(3);
    ASSERT_EQ(main.spv_ns.puzzle_complete_result_state, Result::Success);
  }
  // The frame limit turns a sequence that never finishes into a false result instead of an endless
  // loop.
  bool run_until_completed_anim(int max_frames = 3000) {
    for (int i = 0; i < max_frames && !main.spcv_ns.completed_anim_started; ++i) frame();
    return main.spcv_ns.completed_anim_started;
  }
  int32_t powerups_on_board() {
    int32_t n = 0;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) n += Board::is_power_up(board().get_cell_at_index_no_link(i).cd.cid);
    return n;
  }
};

// There are 7 moves left but just three basic chips (2, 3 and 4) among the heavy ones, so three
// flights launch and 7 - 3 = 4 moves stay unused.
TEST(LevelEndSequence, FlightsAsManyAsEligibleCellsThenEveryPowerUpFires) {
  EndWorld w;
  using Tovu::Test::HEAVY_ID;
  const std::string h = std::to_string(HEAVY_ID);
  w.win({"2 3 4 " + h, h + " " + h + " " + h + " " + h}, 7);
  w.main.screen_puzzle_level_exit_banner_completed();
  // The first frame launches; the flights land one by one.
  for (int i = 0; i < 3000 && w.main.spcv_ns.powerups_queued == 0; ++i) w.frame();
  EXPECT_EQ(w.main.spcv_ns.flights_launched, 3);
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 4);
  EXPECT_EQ(w.main.spcv_ns.powerups_queued, 3);
  ASSERT_TRUE(w.run_until_completed_anim());
  EXPECT_EQ(w.powerups_on_board(), 0) << "every power-up fired";
}

// Launching does not yet use up moves, so after one frame there are 5 flights and still 5 moves.
// The skip then places all five power-ups at once, takes the moves to 0 and queues nothing, which
// is why they remain on the board.
TEST(LevelEndSequence, TapToSkipBeforeTheFirstFlightCompletesAllAtOnceWithoutFiring) {
  EndWorld w;
  w.win({"2 3 4 5", "6 7 2 3"}, 5);
  w.main.screen_puzzle_level_exit_banner_completed();
  w.frame();
  ASSERT_EQ(w.main.spcv_ns.flights_launched, 5);
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 5) << "no flight started yet";
  w.main.on_screen_puzzle_tap_2_skip_clicked();
  w.frame(2);
  EXPECT_TRUE(w.main.spcv_ns.completed_anim_started);
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 0);
  EXPECT_EQ(w.main.spcv_ns.powerups_queued, 0);
  EXPECT_EQ(w.powerups_on_board(), 5);
}

TEST(LevelEndSequence, NothingEarnedGoesStraightToTheCompletedAnimation) {
  EndWorld w;
  w.win({"2 3 4 5", "6 7 2 3"}, 0);
  // Confirms the precondition: without moves left or power-ups on the board there is no currency,
  // and so nothing for flights to show.
  ASSERT_EQ(w.main.spv_ns.level_complete_currency_from_powerups, 0);
  w.main.screen_puzzle_level_exit_banner_completed();
  w.frame(2);
  EXPECT_TRUE(w.main.spcv_ns.completed_anim_started);
  EXPECT_EQ(w.main.spcv_ns.flights_launched, 0);
}

}  // namespace
}  // namespace Tovu
