// The per-play statistics, the move recording and the level start and end hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analytics/main_analytics.h"
#include "core/util_archive.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

using Bytes = std::vector<uint8_t>;

// Lets a test lay out a board by hand, call one hook and read the counters straight back. The
// accessors hand out references into the current Main, and start() destroys that object, so a
// reference kept across a start() dangles.
class LevelAnalytics : public AnalyticsTest {
 protected:
  MainAnalytics::AnalyticsPerPuzzlePlay& ppa() { return main->av_ns.ppa; }
  Board& board() { return main->spv_ns.board; }
  // Copies the bytes from the start of the buffer up to the cursor. Bytes behind the cursor are
  // not part of the current play, so comparing the whole buffer would test leftovers.
  Bytes recorded() {
    const auto& r = ppa().recording;
    return Bytes(r.begin(), r.begin() + ppa().recording_index);
  }
  // An empty enabled box from (0, 0) to (w-1, h-1).
  void box(int32_t w, int32_t h) {
    // The bounds are inclusive, so a box of width 4 has max x 3 and size 4. Cells outside the box
    // are not touched, so a smaller box after a larger one would not shrink the board.
    board().min = {0, 0};
    board().max = {w - 1, h - 1};
    board().size = {w, h};
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Rows are 11 cells apart whatever the width of the box: (3, 1) is cell 14, also in a box
        // four cells wide.
        const auto i = static_cast<size_t>(x + 11 * y);
        // Both copies of the cell are enabled because the level start parameters judge by
        // cells_loaded whether a level is there at all.
        board().cells[i].is_enabled = board().cells_loaded[i].is_enabled = true;
      }
  }
  Board::ChipData& chip(int32_t x, int32_t y) { return board().cells[static_cast<size_t>(x + 11 * y)].cd; }
  // One target of `total`, `missing` still to collect, `left` of `budget` moves.
  void settle(int32_t budget, int32_t left, int32_t total, int32_t missing) {
    // The hook derives its figures from these fields: moves used are budget - left, and the
    // collected share is (total - missing) / total. settle(20, 15, 10, 6) therefore means five
    // moves used and 40 percent collected.
    auto& spv = main->spv_ns;
    spv.board.pld.max_moves = budget;
    spv.board.pld.num_targets = 1;
    spv.board.pld.targets[0] = {30, total};
    spv.remaining_targets[0] = {30, missing};
    spv.remaining_moves = left;
    main->analytics_message_puzzle_board_settled();
  }
  // The entry is copied into the save data first and the reference is to the stored copy, so
  // fields set through it afterwards are seen by the hooks.
  Data::EventParticipationData& participate(int32_t kind, Data::EventParticipationData::State state) {
    Data::EventParticipationData epd;
    epd.event_type_id = kind;
    epd.state = state;
    data().event_participations.push_back(epd);
    return data().event_participations.back();
  }
};

// ---- recording ----

TEST_F(LevelAnalytics, RecordingOfAPlainPlay) {
  // The seven numbers are written as four-byte integers, lowest byte first, after two fixed bytes:
  // 2 + 7 * 4 = 30 bytes of header. 300 becomes 2C 01 00 00, since 44 + 1 * 256 = 300.
  main->analytics_puzzle_recording_start(37, 2, 1, 3, 12, 25, 300);
  main->analytics_puzzle_recording_num_preboosters(0);
  main->analytics_puzzle_recording_num_rndcount(0);
  // A tap is one byte, the cell index x + 11 * y: (3, 4) gives 47 or 0x2F, and the last cell (10,
  // 10) gives 120 or 0x78.
  main->analytics_puzzle_recording_move_tap(3 + 11 * 4);
  main->analytics_puzzle_recording_move_tap(10 + 11 * 10);
  const Bytes expected = {0x56, 0x02, 0x25, 0, 0, 0,    0x02, 0, 0, 0,    0x01, 0, 0, 0,    0x03, 0,    0,
                          0,    0x0C, 0,    0, 0, 0x19, 0,    0, 0, 0x2C, 1,    0, 0, 0x00, 0x00, 0x2F, 0x78};
  EXPECT_EQ(recorded(), expected);
  // The text form must decode to the same bytes, without the unused rest of the buffer.
  EXPECT_EQ(Util::from_base64(main->analytics_puzzle_recording_base64()), expected);
}

TEST_F(LevelAnalytics, RecordingOfBoostersAndSeeds) {
  // Rocket and disco slots: count 2, the ids, two draws.
  main->analytics_puzzle_recording_start(1, 0, 0, 1, 1, 20, -2);
  // These calls append at the cursor, so their order is the layout: the count, then that many ids,
  // then the draw count, then the moves. A reader could not find the first move if one were left
  // out or swapped.
  main->analytics_puzzle_recording_num_preboosters(2);
  main->analytics_puzzle_recording_prebooster(9);
  main->analytics_puzzle_recording_prebooster(13);
  main->analytics_puzzle_recording_num_rndcount(2);
  main->analytics_puzzle_recording_move_inbooster(2, 0);
  const Bytes r = recorded();
  // 30 header bytes, 1 count, 2 ids, 1 draw count and 3 bytes for the booster move make 37.
  ASSERT_EQ(r.size(), 37u);
  // The last header number is signed: -2 is stored in two's complement, so its lowest byte FE
  // comes first.
  EXPECT_EQ(Bytes(r.begin() + 26, r.begin() + 30), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(r.begin() + 30, r.begin() + 34), (Bytes{2, 9, 13, 2}));
  // The third booster is byte 3.
  EXPECT_EQ(Bytes(r.begin() + 35, r.end()), (Bytes{0x03, 0x00}));
  // FF opens a booster move. It can't be mistaken for a tap, because the highest cell index is
  // 120.
  EXPECT_EQ(r[34], 0xFF);
  // A new start rewinds the cursor.
  main->analytics_puzzle_recording_start(1, 0, 0, 1, 1, 20, 0);
  // The cursor stands right behind the new header and not at 37 + 30, so nothing of the earlier
  // play remains in the recording.
  EXPECT_EQ(ppa().recording_index, 30);
}

TEST_F(LevelAnalytics, AFullRecordingDropsFurtherBytes) {
  main->analytics_puzzle_recording_start(1, 0, 0, 1, 1, 20, 5);
  main->analytics_puzzle_recording_num_preboosters(0);
  main->analytics_puzzle_recording_num_rndcount(0);
  // The header and the two zero counts take 32 bytes, so 4062 taps bring the cursor to 4094, two
  // bytes short of the capacity of 4096.
  for (int i = 0; i < 4062; ++i) main->analytics_puzzle_recording_move_tap(7);
  ASSERT_EQ(ppa().recording_index, 4094);
  // A booster move at 4094 keeps FF and the booster byte only.
  main->analytics_puzzle_recording_move_inbooster(1, 50);
  EXPECT_EQ(ppa().recording_index, 4096);
  EXPECT_EQ(ppa().recording[4094], 0xFF);
  EXPECT_EQ(ppa().recording[4095], 0x01);
  // With the cursor at the capacity both kinds of move must leave it where it is; a write here
  // would land behind the buffer.
  main->analytics_puzzle_recording_move_tap(8);
  main->analytics_puzzle_recording_move_inbooster(0, 1);
  EXPECT_EQ(ppa().recording_index, 4096);
  // 4064 taps fill it exactly.
  main->analytics_puzzle_recording_start(1, 0, 0, 1, 1, 20, 5);
  main->analytics_puzzle_recording_num_preboosters(0);
  main->analytics_puzzle_recording_num_rndcount(0);
  for (int i = 0; i < 4064; ++i) main->analytics_puzzle_recording_move_tap(7);
  EXPECT_EQ(ppa().recording_index, 4096);
  main->analytics_puzzle_recording_move_inbooster(0, 1);
  // The last tap is still in place, so a move that finds no room does not overwrite what was
  // recorded.
  EXPECT_EQ(ppa().recording[4095], 7);
}

// ---- opening census and counters ----

TEST_F(LevelAnalytics, CensusOfElementsChipsAndPowerUps) {
  box(4, 3);
  // A 2x2 element: anchor (0, 0), links pointing back at it.
  chip(0, 0).cid = 40;
  // A negative cid is an offset to the anchor's cell: -1 is one to the left, -11 one row up, and
  // -12 both. The three links count for element 40, which is why its opening count is 4.
  chip(1, 0).cid = -1;
  chip(0, 1).cid = -11;
  chip(1, 1).cid = -12;
  // Four more distinct elements: the last of them is not tracked.
  chip(2, 0).cid = 41;
  chip(3, 0).cid = 42;
  chip(2, 1).cid = 43;
  chip(3, 1).cid = 44;
  chip(0, 2).cid = 2;  // blue
  chip(1, 2).cid = 7;  // yellow
  chip(2, 2).cid = 8;  // a rocket placed as a pre-level booster
  chip(2, 2).uid = 77;
  // The uid ties the chip to the pre-level booster. Chip 8 is therefore missing from the opening
  // power-up counts, which stay 0, and its removal is booked as a booster activation.
  main->spv_ns.pre_level_boost_chip_uids = {77, 0, 0};
  // (3, 2) stays empty; nothing spawns.
  board().pld.spawn_weights = {};
  // The census reads the board as it stands, so it must run after the last chip is placed.
  main->analytics_puzzle_init_per_play_stats();
  const auto id = [this](int16_t cid) { return main->analytics_puzzle_get_element_id(cid); };
  EXPECT_EQ(ppa().num_grid, 12);
  EXPECT_EQ(ppa().num_emptygrid_s, 1);
  // There are four slots for elements, filled in the order met, row by row. The fifth kind, 44,
  // gets none, and its removal below changes no counter.
  EXPECT_EQ(ppa().num_used_elements, 4);
  EXPECT_EQ(ppa().name_element, (std::array<int32_t, 4>{id(40), id(41), id(42), id(43)}));
  EXPECT_EQ(ppa().num_element_s, (std::array<int32_t, 4>{4, 1, 1, 1}));
  // A colour's slot is its cid minus 2: blue 2 goes to slot 0, yellow 7 to slot 5.
  EXPECT_EQ(ppa().num_chip_s, (std::array<int32_t, 6>{1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(ppa().num_powerup_s, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(ppa().num_colors_used, 2);

  // Removals: the untracked fifth element counts nowhere; the placed rocket once.
  main->analytics_message_puzzle_chip_removed(44, 0, false);
  main->analytics_message_puzzle_chip_removed(41, 0, false);
  // The uid matches the placed rocket, so this counts as an activated booster and not as a used
  // power-up. The next call has an unknown uid and fills num_powerup_used; the one after it has
  // its last flag set and is left out.
  main->analytics_message_puzzle_chip_removed(8, 77, false);
  main->analytics_message_puzzle_chip_removed(9, 5, false);
  main->analytics_message_puzzle_chip_removed(10, 6, true);
  main->analytics_message_puzzle_chip_removed(4, 0, false);
  EXPECT_EQ(ppa().num_element_col, (std::array<int32_t, 4>{0, 1, 0, 0}));
  EXPECT_EQ(ppa().num_prebooster_activated_in_puzzle, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(ppa().num_powerup_used, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(ppa().num_chip_col, (std::array<int32_t, 6>{0, 0, 1, 0, 0, 0}));
  // The uid is cleared once used, so the same booster can't be counted a second time.
  EXPECT_EQ(main->spv_ns.pre_level_boost_chip_uids[0], 0);
}

TEST_F(LevelAnalytics, PowerUpsCombosAndBoosters) {
  // The two flags choose the counter: none set is a normal one, the first means a disco combo, the
  // second the remaining moves. The cid chooses the slot: 8 and 9 share slot 0, 10 has slot 1, 14
  // has slot 2.
  main->analytics_message_puzzle_powerup_generated(9, false, false);
  main->analytics_message_puzzle_powerup_generated(10, true, false);
  main->analytics_message_puzzle_powerup_generated(8, false, true);
  main->analytics_message_puzzle_powerup_generated(14, false, false);
  // The slot is the code plus 6, so -6 goes to slot 0 and -1 to slot 5. The codes -7 and 0 lie
  // just outside on either side and must be ignored, not written past the array.
  for (int16_t c : {-7, -6, -1, -1, 0}) main->analytics_message_puzzle_powerupcombo(c);
  main->analytics_message_puzzle_inbooster_used(2);
  EXPECT_EQ(ppa().num_powerup_gen, (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(ppa().num_powerup_gen_by_disco_combo, (std::array<int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(ppa().num_powerup_gen_by_remaining_moves, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(ppa().num_powerupcombo_used, (std::array<int32_t, 6>{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(ppa().num_inbooster_used, (std::array<int32_t, 3>{0, 0, 1}));
}

TEST_F(LevelAnalytics, MoveBudgetMilestones) {
  // Budget 20: quarter points 5, 10, 13, 15; move 5 is also the first-five point.
  settle(20, 15, 10, 6);
  EXPECT_EQ(ppa().target_all_025, 40);
  EXPECT_EQ(ppa().target_all_first5, 40);
  settle(20, 10, 10, 5);
  EXPECT_EQ(ppa().target_all_050, 50);
  settle(20, 7, 10, 3);
  EXPECT_EQ(ppa().target_all_066, 70);
  // Fifteen moves used is the three-quarter point and five left opens the last five, so both take
  // 80. The value per target is kept beside the value over the whole set.
  settle(20, 5, 10, 2);
  EXPECT_EQ(ppa().target_all_075, 80);
  EXPECT_EQ(ppa().target_all_last5, 80);
  EXPECT_EQ(ppa().target_last5[0], 80);
  settle(20, 1, 8, 1);
  EXPECT_EQ(ppa().target_all_last, 88);  // 87.5 rounds to even
  EXPECT_EQ(ppa().target_last, (std::array<int32_t, 4>{88, 0, 0, 0}));

  // Budget 10: the fifth move is the half and the first five, not the last five.
  main->analytics_puzzle_init_per_play_stats();
  settle(10, 5, 4, 3);
  EXPECT_EQ(ppa().target_all_050, 25);
  EXPECT_EQ(ppa().target_all_first5, 25);
  EXPECT_EQ(ppa().target_all_last5, 0);
  EXPECT_EQ(ppa().target_last5, (std::array<int32_t, 4>{}));

  // A target total of 0 gives 0.
  main->analytics_puzzle_init_per_play_stats();
  // The share would be 0 / 0 here, so the zero total has to be caught before the division.
  settle(20, 15, 0, 0);
  EXPECT_EQ(ppa().target_all_025, 0);
}

TEST_F(LevelAnalytics, ExtraMovesFreezeTheMilestones) {
  // One purchase of extra moves already counts for this play. From then on the used moves no
  // longer match the original budget, so the milestones must stay untouched although each settle
  // reports everything collected.
  ppa().numtrx_extramoves_p = 1;
  ppa().time_level_played_until_out_of_moves_ut = 5;
  settle(20, 15, 10, 0);
  settle(20, 5, 10, 0);
  settle(20, 4, 10, 0);
  settle(20, 0, 10, 0);
  EXPECT_EQ(ppa().target_all_025, 0);
  EXPECT_EQ(ppa().target_all_first5, 0);
  EXPECT_EQ(ppa().num_extramoves_used, 3);
  // The last settle has 0 moves left, yet the time noted when the moves first ran out survives.
  EXPECT_EQ(ppa().time_level_played_until_out_of_moves_ut, 5);
}

TEST_F(LevelAnalytics, EmptyMoveRuns) {
  // A run is counted once, under its own length: 7 and 12 go to the open-ended counter and add
  // nothing to the counters for 4, 5 or 6.
  for (int32_t run : {4, 7, 12}) main->analytics_message_puzzle_empty_moves(run);
  EXPECT_EQ(ppa().num_empty_moves_4, 1);
  EXPECT_EQ(ppa().num_empty_moves_5, 0);
  EXPECT_EQ(ppa().num_empty_moves_6, 0);
  EXPECT_EQ(ppa().num_empty_moves_6plus, 2);
  EXPECT_TRUE(log.contains("Empty Moves Event. Total consecutive: 12"));
}

// ---- conversion value ----

TEST_F(LevelAnalytics, LevelBucketOfTheConversionValue) {
  // The cases fit (index + 1) / 5 rounded down and capped at 15: 9 gives 10 / 5 = 2, 73 gives 74 /
  // 5 = 14, and 500 stays at 15, the most that four bits hold.
  const std::pair<int32_t, uint8_t> cases[] = {{3, 0}, {4, 1}, {9, 2}, {10, 2}, {73, 14}, {74, 15}, {500, 15}};
  for (const auto& [index, bucket] : cases) EXPECT_EQ(MainAnalyticsSpend::level_bucket(index), bucket) << index;
  // Index 3 is bucket 0, which leaves the value at 0 and logs nothing, not even a skipped sending.
  main->analytics_conversion_value_write_level_bucket(3);
  EXPECT_EQ(data().conversion_value, 0);
  EXPECT_FALSE(log.contains("[ios14-conversion]"));
  main->analytics_conversion_value_write_level_bucket(9);
  // Index 10 falls into the same bucket 2 as 9, so the second call finds the value unchanged.
  main->analytics_conversion_value_write_level_bucket(10);
  EXPECT_TRUE(log.contains("[ios14-conversion] Skipped sending to ad-network, because conversion value is still: 2"));
}

// ---- level start and end ----

TEST_F(LevelAnalytics, StartCountsThePlayUnlessIgnored) {
  box(2, 2);
  board().pld.level_index = 12;
  main->pv_ns.active_screen_id = ScreenID::Puzzle;
  auto& epd = participate(2, Data::EventParticipationData::State::Active);
  epd.progression = 15;
  // An ignored start leaves the play counts alone but still takes the census, notes the event's
  // progression and sends level_start. That is why two events are expected below for one counted
  // play.
  main->analytics_message_puzzle_started(true);
  EXPECT_EQ(data().analytics.get_play_count_for_level_index(12), 0);
  EXPECT_EQ(data().analytics.get_episode_tracking_record(Data::LevelProgressType::Core).num_levels_played, 0);
  EXPECT_EQ(data().event_participations.back().progression_at_last_level_start, 15);
  EXPECT_EQ(ppa().num_grid, 4);
  main->analytics_message_puzzle_started(false);
  EXPECT_EQ(data().analytics.get_play_count_for_level_index(12), 1);
  // With an active event the play is booked on the event's record too.
  EXPECT_EQ(data().analytics.get_episode_tracking_record(Data::LevelProgressType::Event).num_levels_played, 1);
  ASSERT_NE(last("level_start"), nullptr);
  EXPECT_EQ(count("level_start"), 2u);
  EXPECT_EQ(last("level_start")->properties["num_grid"], 4);
  EXPECT_EQ(last("level_start")->properties["original_level_index"], 12);
}

TEST_F(LevelAnalytics, AWinSendsSuccessAndTheLevelComplete) {
  box(2, 2);
  board().pld.level_index = 12;
  main->pv_ns.active_screen_id = ScreenID::Puzzle;
  std::vector<Main::MHubMessage> hub;
  // The filters behind the type are left empty, so the handler is not bound to one category or id.
  main->mhub_sub({Main::MHubMessageType::Puzzle, {}, {}, {}},
                 {&hub, "record", [&hub](const auto& m) { hub.push_back(m); }});
  struct Case {
    int32_t session_secs;
    bool eight_minutes;
  };
  // The limit is inclusive: 8 * 60 = 480 seconds count as eight minutes, 479 do not.
  for (const Case c : {Case{479, false}, Case{480, true}}) {
    // The flag belongs to the session, not to the play, so it is reset by hand before the next
    // case.
    data().analytics.session.is_level_success_after_8mins = false;
    data().analytics.session.duration = c.session_secs;
    main->analytics_message_puzzle_started(false);
    main->analytics_puzzle_recording_start(12, 0, 0, 1, 1, 20, 1);
    main->analytics_message_puzzle_completed(true, {}, {});
    EXPECT_EQ(data().analytics.session.is_level_success_after_8mins, c.eight_minutes) << c.session_secs;
  }
  EXPECT_EQ(data().analytics.session.num_level_success, 2);
  ASSERT_FALSE(hub.empty());
  EXPECT_EQ(hub.back().category, "Success");
  EXPECT_EQ(hub.back().id, "12");
  const auto* e = last("level_complete");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->properties["success"], true);
  // Completion leaves the recording in place, so it can be encoded again here and compared with
  // what was sent.
  EXPECT_EQ(e->properties["recording"], main->analytics_puzzle_recording_base64());
  EXPECT_FALSE(e->properties.contains("events_lost"));
  EXPECT_TRUE(log.contains("[recording] Recording: " + main->analytics_puzzle_recording_base64()));
}

TEST_F(LevelAnalytics, EndlessLoopTakesItsNamesAndLeavesTheConversionValue) {
  box(2, 2);
  board().pld.level_index = 30;
  // Slot 2 holds the endless loop's progress and must exist before it is written; the size test
  // keeps a longer list from being cut.
  if (data().level_progress.size() < 3) data().level_progress.resize(3);
  data().level_progress[0].index = 40;
  data().level_progress[2].index = 6;
  participate(4, Data::EventParticipationData::State::Active);
  main->pv_ns.active_screen_id = ScreenID::Puzzle;
  main->analytics_message_puzzle_started(false);
  // The play is counted under the loop's own progress index 6, not under the board's level index
  // 30.
  EXPECT_EQ(data().analytics.get_play_count_for_endless_loop_level_index(6), 1);
  EXPECT_EQ(data().analytics.get_play_count_for_level_index(30), 0);
  main->analytics_message_puzzle_completed(true, {}, {});
  EXPECT_EQ(count("endless_loop_level_start"), 1u);
  EXPECT_EQ(count("endless_loop_level_complete"), 1u);
  EXPECT_EQ(count("level_complete"), 0u);
  // Indexes 30 and 40 would both give a bucket above 0, so a 0 shows that a win in the loop writes
  // no level bucket.
  EXPECT_EQ(data().conversion_value, 0);
  EXPECT_EQ(data().event_participations.back().progression_at_last_level_start, -1);
}

TEST_F(LevelAnalytics, LevelStartKeysAwayFromThePuzzleScreen) {
  box(2, 2);
  board().pld.level_index = 9;
  board().pld.max_moves = 25;
  board().pld.curve_group = 3;
  board().pld.num_targets = 1;
  board().pld.targets[0] = {30, 12};
  board().pld.num_pre_level_boosts = 1;
  board().pld.pre_level_boosts[0] = 8;
  main->pv_ns.active_screen_id = ScreenID::Episode_Main;
  Value p = Value::object();
  main->analytics_puzzle_add_level_start_parameters(p);
  // Away from the puzzle screen these keys are still present, with 0 or false, although the board
  // holds 25 moves, a target and a booster. The original_ keys keep the board's values on either
  // screen.
  for (const char* k : {"board_type", "num_moves_s", "level_difficulty", "num_played", "target_1_name",
                        "num_target_1_s", "chip_ratio"}) {
    EXPECT_EQ(p[k], 0) << k;
  }
  EXPECT_EQ(p["is_prebooster_1_sel"], false);
  EXPECT_EQ(p["original_level_index"], 9);
  EXPECT_EQ(p["original_level_curve_group"], 3);
  // On the puzzle screen the level's own values.
  main->pv_ns.active_screen_id = ScreenID::Puzzle;
  p = Value::object();
  main->analytics_puzzle_add_level_start_parameters(p);
  EXPECT_EQ(p["num_moves_s"], 25);
  EXPECT_EQ(p["num_target_1_s"], 12);
  EXPECT_EQ(p["is_prebooster_1_sel"], true);
  // Without a loaded level nothing at all.
  for (auto& c : board().cells_loaded) c.is_enabled = false;
  main->pv_ns.active_screen_id = ScreenID::Episode_Main;
  p = Value::object();
  main->analytics_puzzle_add_level_start_parameters(p);
  EXPECT_TRUE(p.empty());
}

TEST_F(LevelAnalytics, EventsLostShares) {
  // The stages are running totals, so their lengths are 100, 150 and 150. Starting at 90 in the
  // first, a gain of 200 covers the 10 left, the full 150 of the second and 40 of the third: 10 +
  // 100 + 26.67 percent.
  const float stage = MainAnalytics::analytics_events_lost_percentage_stage({100, 250, 400}, 0, 90, 200);
  EXPECT_NEAR(stage, (10.0f / 100 + 150.0f / 150 + 40.0f / 150) * 100, 0.01f);
  EXPECT_NEAR(stage, 136.67f, 0.01f);
  // Progress past the last stage stops there.
  EXPECT_NEAR(MainAnalytics::analytics_events_lost_percentage_stage({100}, 0, 50, 500), 50.0f, 0.01f);
  // No gain gives 0.
  EXPECT_FLOAT_EQ(MainAnalytics::analytics_events_lost_percentage_stage({100}, 0, 0, 0), 0.0f);
}

}  // namespace
}  // namespace Tovu
