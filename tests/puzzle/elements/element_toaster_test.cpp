/*
 * Checks the two-life chip elements, toaster and bunny, on a scripted board: they pop out on a
 * first hit, reload after a quiet move turn, and send a piece flying to the target count when
 * destroyed. Some tests tap through whole turns; others raise turn_index by hand, call the damage
 * and turn hooks themselves and then run frames, which lets them look between the hit and the
 * landing. The toaster's turn state is static to its class, so a test loads its own level before
 * reading it. Two counters are told apart: num_busy, and num_busy_for_level_complete, which stays
 * up until the flying piece has landed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip_element_toaster.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

constexpr int16_t TOASTER = Accessor_ChipElementToaster::cid;
constexpr int16_t BUNNY = Accessor_ChipElementBunny::cid;

Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// Gives one of the cids 2 to 7 the whole spawn weight, so refills are known in advance:
// one_colour(7) gives cid 7 a weight of 100 and the other five 0.
Value one_colour(int colour) {
  Value out = Value::array();
  for (int c = 2; c <= 7; ++c) out.push_back({{"cid", c}, {"weight", c == colour ? 100 : 0}});
  return out;
}

// Counts exact matches in the view's animation history. Entries add up over turns, so a later
// count of 1 means once in total, not once in the last turn.
int count_of(const Accessor_Chip* view, const std::string& entry) {
  const auto& h = view->anim.history();
  return static_cast<int>(std::count(h.begin(), h.end(), entry));
}

// The lookup also reports an index through its second argument; only the amount matters here.
int32_t remaining(PuzzleWorld& w, int16_t cid) {
  int32_t index = -1;
  return w.main.screen_puzzle_get_target_for_cid(cid, index).amount;
}

// The element at (0, 0) beside a pair at (1, 0) and (2, 0) that hits it, a heavy chip,
// and a pair at (4, 0) and (5, 0) apart from it; refills are yellow.
void load_beside_pairs(PuzzleWorld& w, int16_t kind) {
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  std::string heavy;
  for (int i = 0; i < 6; ++i) heavy += (i ? " " : "") + h;
  // The target asks for 3 while the board holds one element, so collecting it takes the count from
  // 3 to 2 and leaves the target unmet. The heavy chip at (3, 0) keeps the right pair from
  // touching the left one.
  w.load({std::to_string(kind) + " 2 2 " + h + " 3 3", heavy},
         {{"targets", targets({{kind, 3}})}, {"spawn_weights", one_colour(7)}});
  // A failed ASSERT returns from this helper only, not from the calling test, and it needs the
  // helper to return void.
  ASSERT_TRUE(w.settle());
}

// One turn of the element's own hooks, as the turn rules call them.
template <class Kind>
void hook_turn(PuzzleWorld& w, bool move, int passes = 1) {
  // The index goes up first so that the start hook already runs in the new turn, and the move flag
  // is set before the passes that depend on it.
  ++w.main.spv_ns.turn_index;
  Kind::on_turn_started();
  w.main.spv_ns.move_made_in_turn = move;
  for (int i = 0; i < passes; ++i) Kind::on_post_stabilize();
}

// Damages the element without a tap, so no turn goes by; callers raise turn_index between two hits
// to put them in different turns.
void hit(PuzzleWorld& w, int16_t damager) {
  w.main.damage_chip(w.cell(0, 0), damager, -1, false, false, false, false, false, -1);
}

TEST(ElementToaster, AHitInOneTurnReloadsAtTheEndOfTheNextQuietMoveTurn) {
  for (const int16_t kind : {TOASTER, BUNNY}) {
    SCOPED_TRACE(kind);
    PuzzleWorld w;
    load_beside_pairs(w, kind);
    ASSERT_TRUE(w.tap(1, 0));  // turn N: hit once
    // One view is watched over both turns: life goes 2, 1, 2, with "2to1" played at the hit and
    // "1to2" only after the quiet turn.
    const Accessor_Chip* view = w.cell(0, 0).cd.acc.get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(w.cell(0, 0).cd.life, 1);
    EXPECT_EQ(count_of(view, "play 2to1"), 1);
    EXPECT_EQ(count_of(view, "play 1to2"), 0);
    ASSERT_TRUE(w.tap(4, 0));  // turn N + 1: nothing hits it
    EXPECT_EQ(w.cell(0, 0).cd.life, 2);
    EXPECT_EQ(count_of(view, "play 1to2"), 1);
    EXPECT_EQ(w.board().num_busy, 0);
    EXPECT_EQ(remaining(w, kind), 3);
  }
}

TEST(ElementToaster, HitsInTwoTurnsRemoveItAndThePieceCountsWhenItLands) {
  for (const int16_t kind : {TOASTER, BUNNY}) {
    SCOPED_TRACE(kind);
    PuzzleWorld w;
    load_beside_pairs(w, kind);
    ASSERT_TRUE(w.tap(1, 0));
    ASSERT_TRUE(w.tap(1, 0));  // the yellow refill beside it
    // The cell has been refilled by the time the tap returns, so the check rules out the kind
    // instead of expecting an empty cell.
    EXPECT_NE(w.cid(0, 0), kind);
    EXPECT_EQ(remaining(w, kind), 2);
    EXPECT_EQ(w.board().num_busy, 0);
    EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  }
}

// Each row starts from a toaster already at life 1 and plays the following turn by hand. The
// outcome depends on whether this turn's record counts, whether a move was made and how many
// passes run.
TEST(ElementToaster, ReloadRulesOfTheEndOfTurnPass) {
  struct Case {
    const char* name;
    int16_t damager;  // 0: not hit in the turn
    bool move;        // the turn made a move
    int passes;       // post-stabilize frames of the turn
    int16_t life_after;
  };
  const Case cases[] = {
      {"a counted hit keeps it popped out", 2, true, 1, 1},
      {"the maracas' hit does not count", Board::inbooster_1, true, 1, 2},
      {"the whistle's hit does not count", Board::inbooster_2, true, 1, 2},
      {"the shuffle's hit does not count", Board::inbooster_3, true, 1, 2},
      {"no hit reloads", 0, true, 1, 2},
      {"a booster turn runs no pass", 0, false, 1, 1},
      // The first frame clears the counted hit; a second frame must not reload then.
      {"several frames run the pass once", 2, true, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    load_beside_pairs(w, TOASTER);
    Board::Cell& cell = w.cell(0, 0);
    ++w.main.spv_ns.turn_index;
    hit(w, 2);  // an earlier turn popped it out, and that turn's pass saw the hit
    ASSERT_EQ(cell.cd.life, 1);
    // Drops the earlier turn's record, so that the one pushed below, if any, is the only one the
    // pass can find.
    cell.cd.acc->damage_records.clear();
    ++w.main.spv_ns.turn_index;
    Accessor_ChipElementToaster::on_turn_started();
    if (c.damager != 0) {
      // A hit that does not take a life here: the record is what the pass reads.
      cell.cd.acc->damage_records.push_back({w.main.spv_ns.turn_index, -1, c.damager, -1});
    }
    w.main.spv_ns.move_made_in_turn = c.move;
    for (int i = 0; i < c.passes; ++i) Accessor_ChipElementToaster::on_post_stabilize();
    EXPECT_EQ(cell.cd.life, c.life_after);
    // Reaching life 2 must come with exactly one reload clip, and staying at 1 with none.
    EXPECT_EQ(count_of(cell.cd.acc.get(), "play 1to2"), c.life_after == 2 ? 1 : 0);
    w.frame(60);
    EXPECT_EQ(w.board().num_busy, 0);
  }
}

TEST(ElementToaster, ALevelWithoutTheKindNeverWalksTheBoard) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 5 6"});
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(Accessor_ChipElementToaster::num_in_level, 0);
  hook_turn<Accessor_ChipElementToaster>(w, true);
  // The hook ran in a turn with a move, so the flag still being false shows that the pass was left
  // out because num_in_level is 0.
  EXPECT_FALSE(Accessor_ChipElementToaster::post_stabilize_processing_done);
}

TEST(ElementToaster, OnlyTheBreadFliesAndComesBackHiddenUntilTheViewIsPlacedAgain) {
  PuzzleWorld w;
  load_beside_pairs(w, TOASTER);
  auto* toaster = dynamic_cast<Accessor_ChipElementToaster*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(toaster, nullptr);
  engine::GameObject* bread = toaster->go_toaster;
  ASSERT_NE(bread, nullptr);
  EXPECT_TRUE(bread->active_self());
  ++w.main.spv_ns.turn_index;
  hit(w, 2);
  ++w.main.spv_ns.turn_index;
  hit(w, 2);
  EXPECT_EQ(w.cid(0, 0), 0);
  EXPECT_EQ(remaining(w, TOASTER), 3);  // not before the bread lands
  // The flight holds back only the completion of the level: num_busy is already 0 at frame 12
  // below, so the board can go on while the bread is in the air.
  EXPECT_EQ(w.board().num_busy_for_level_complete, 1);
  EXPECT_GE(count_of(toaster, "play Destroy"), 1);
  w.frame(12);  // the collect clip's event launched it: the bread is off the view
  EXPECT_NE(bread->transform().parent(), &toaster->transform());
  EXPECT_EQ(w.board().num_busy, 0);
  w.frame(240);
  EXPECT_EQ(remaining(w, TOASTER), 2);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  // The landing gives the bread back to its view but leaves it hidden; showing it is part of
  // placing the view again.
  EXPECT_EQ(bread->transform().parent(), &toaster->transform());
  EXPECT_FALSE(bread->active_self());
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(TOASTER)->lent(toaster));
  // Placed again, the view shows its bread.
  load_beside_pairs(w, TOASTER);
  auto* again = dynamic_cast<Accessor_ChipElementToaster*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->go_toaster->active_self());
}

TEST(ElementToaster, ABreadLandingAfterItsViewWasPlacedAgainComesBackShown) {
  PuzzleWorld w;
  load_beside_pairs(w, TOASTER);
  auto* toaster = dynamic_cast<Accessor_ChipElementToaster*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(toaster, nullptr);
  engine::GameObject* bread = toaster->go_toaster;
  for (int turn = 0; turn < 2; ++turn) {
    ++w.main.spv_ns.turn_index;
    hit(w, 2);
  }
  // The collect clip ended (the view is back in its pool); the bread still flies.
  w.frame(static_cast<int>(toaster->anim.length("Destroy") * 60) + 2);
  ASSERT_FALSE(w.main.spv_ns.chip_go_pools.at(TOASTER)->lent(toaster));
  ASSERT_GE(w.board().num_busy_for_level_complete, 1);
  // A toaster placed in the emptied cell takes the same view.
  Board::Cell& cell = w.cell(0, 0);
  // A refill may have taken the cell during those frames, and it has to go before the toaster is
  // put there.
  if (cell.cd.cid != 0) w.main.screen_puzzle_remove_chip(cell, cell.cd, true, true, true);
  cell.cd.cid = TOASTER;
  w.main.screen_puzzle_prepare_chip_for_cell(0);
  // The rest only makes sense if the pool handed out the very view whose bread is still flying.
  ASSERT_EQ(cell.cd.acc.get(), toaster);
  EXPECT_NE(bread->transform().parent(), &toaster->transform());  // not pulled out of its flight
  w.frame(240);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  EXPECT_EQ(bread->transform().parent(), &toaster->transform());
  EXPECT_TRUE(bread->active_self());
  // No height from the flight may remain once the bread is back under its view.
  EXPECT_EQ(bread->transform().local_position().y, 0);
}

TEST(ElementToaster, ALevelResetDuringTheFlightBringsTheBreadHomeAtTheNextPlacement) {
  PuzzleWorld w;
  load_beside_pairs(w, TOASTER);
  auto* toaster = dynamic_cast<Accessor_ChipElementToaster*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(toaster, nullptr);
  for (int turn = 0; turn < 2; ++turn) {
    ++w.main.spv_ns.turn_index;
    hit(w, 2);
  }
  w.frame(12);
  ASSERT_NE(toaster->go_toaster->transform().parent(), &toaster->transform());
  load_beside_pairs(w, TOASTER);  // the reset drops the flight
  // Searches the whole board instead of assuming which pooled view the new level took; cells with
  // other chips fail the cast and are skipped.
  for (int i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& c = w.board().get_cell_at_index_no_link(i);
    auto* view = dynamic_cast<Accessor_ChipElementToaster*>(c.cd.acc.get());
    if (!view) continue;
    EXPECT_EQ(view->go_toaster->transform().parent(), &view->transform());
    EXPECT_TRUE(view->go_toaster->active_self());
  }
}

TEST(ElementToaster, ADestroyedToasterThatIsNoTargetLaunchesNothing) {
  PuzzleWorld w;
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  // The level names no targets. The literal 82 must be the toaster's cid, or the cast below finds
  // no toaster.
  w.load({"82 2 2", h + " " + h + " " + h}, {{"spawn_weights", one_colour(7)}});
  ASSERT_TRUE(w.settle());
  auto* toaster = dynamic_cast<Accessor_ChipElementToaster*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(toaster, nullptr);
  // At life 1 a single hit destroys it, so one turn is enough.
  w.cell(0, 0).cd.life = 1;
  ++w.main.spv_ns.turn_index;
  hit(w, 2);
  EXPECT_EQ(w.cid(0, 0), 0);
  w.frame(120);
  EXPECT_EQ(toaster->go_toaster->transform().parent(), &toaster->transform());
  EXPECT_EQ(w.board().num_busy, 0);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
}

TEST(ElementBunny, TheFigureFliesAfterItsClipAndTheWholeViewReturnsToItsPool) {
  PuzzleWorld w;
  load_beside_pairs(w, BUNNY);
  auto* bunny = dynamic_cast<Accessor_ChipElementBunny*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(bunny, nullptr);
  engine::GameObject* figure = bunny->go_bunny;
  ASSERT_NE(figure, nullptr);
  ++w.main.spv_ns.turn_index;
  hit(w, 2);
  ++w.main.spv_ns.turn_index;
  hit(w, 2);
  EXPECT_EQ(w.cid(0, 0), 0);
  // Unlike the bread, which has left by frame 12, the figure waits for its clip to end, and the
  // board stays busy for that long.
  EXPECT_EQ(w.board().num_busy, 1);  // until the flight starts
  EXPECT_EQ(w.board().num_busy_for_level_complete, 1);
  EXPECT_TRUE(w.main.spv_ns.chip_go_pools.at(BUNNY)->lent(bunny));
  w.frame(static_cast<int>(bunny->anim.length("Destroy") * 60) + 2);
  EXPECT_EQ(w.board().num_busy, 0);
  EXPECT_NE(figure->transform().parent(), &bunny->transform());
  // The flight has begun but not landed, so the count is still 3; it drops to 2 on arrival.
  EXPECT_EQ(remaining(w, BUNNY), 3);
  w.frame(240);
  EXPECT_EQ(remaining(w, BUNNY), 2);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  EXPECT_EQ(figure->transform().parent(), &bunny->transform());
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(BUNNY)->lent(bunny));
}

}  // namespace
}  // namespace Tovu
