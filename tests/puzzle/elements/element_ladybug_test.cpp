/*
 * Builds small boards from rows of text, lets them settle and checks when a ladybug changes places
 * with the chip above it at the end of a turn. One test plays a real tap; the other ladybug tests
 * call the static turn hooks by hand, through climb_turn or directly, with the move flag set
 * between them. The cells change hands inside the hook, while the clip, the positions and the busy
 * marks need frames to finish, so ids are read right after the hook and positions later. The last
 * test checks the table that orders the element kinds instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/accessor_animation_config.h"
#include "puzzle/elements/accessor_chip_element_ladybug.h"
#include "puzzle/elements/element_kinds.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

constexpr int16_t LADYBUG = Accessor_ChipElementLadybug::cid;
// Kept as text because the board rows are joined from strings. Heavy chips do not fall, so as a
// bottom row they hold up what stands on them.
const std::string H = std::to_string(::Tovu::Test::HEAVY_ID);

// Searches the view's whole animation history, so a clip still counts after it has ended or
// another has followed it.
bool played(const Accessor_Chip* view, const std::string& clip) {
  const auto& h = view->anim.history();
  return std::find(h.begin(), h.end(), "play " + clip) != h.end();
}

// The end-of-turn climb of a turn with (or without) a move, then a second for the movements.
void climb_turn(PuzzleWorld& w, bool move = true) {
  // The turn start has to come first: it clears the mark that a fall in the previous turn left on
  // a ladybug, and that mark would block the climb.
  Accessor_ChipElementLadybug::on_turn_started();
  w.main.spv_ns.move_made_in_turn = move;
  Accessor_ChipElementLadybug::on_post_stabilize();
  Accessor_ChipElementLadybug::on_post_stabilize();
}

TEST(ElementLadybug, ClimbsOnlyIntoAOneCellFallingChipItCanMoveUnder) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // the ladybug at (0, 1) unless said otherwise
    int bug_y;
    bool climbs;
    bool empty_above = false;  // the chip above taken off after the board settled
  };
  // In the rows a slash puts an overlay on a chip, a dot is a disabled cell, and 203 with its
  // three underscores is one chip over four cells. The ladybug stands in column 0, and each
  // refusing case changes what is above it.
  const Case cases[] = {
      {"below a basic chip", {"3 4", "88 5", H + " " + H}, 1, true},
      {"below an element that does not fall", {H + " 4", "88 5", H + " " + H}, 1, false},
      {"below a cage", {"3/54 4", "88 5", H + " " + H}, 1, false},
      {"below an empty cell", {"3 4", "88 5", H + " " + H}, 1, false, true},
      {"below a disabled cell", {"3 4", ". 5", "88 6", H + " " + H}, 2, false},
      {"in its column's first row", {"88 4", H + " " + H}, 0, false},
      {"below a part of a 2x2 chip", {"203 _", "_ _", "88 " + H, H + " " + H}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    w.load(c.rows);
    ASSERT_TRUE(w.settle());
    ASSERT_EQ(w.cid(0, c.bug_y), LADYBUG);
    // Taken before the climb, so the later comparison proves that the same view moved up, not that
    // a new one was made there.
    Accessor_Chip* bug = w.cell(0, c.bug_y).cd.acc.get();
    if (c.empty_above) {
      Board::Cell& a = w.cell(0, c.bug_y - 1);
      // No frame runs between this removal and the climb, so the cell is still empty when the hook
      // looks at it.
      w.main.screen_puzzle_remove_chip(a, a.cd, true, true, true);
    }
    // Read before the climb, because afterwards this cell holds the ladybug. Row 0 has no cell
    // above it, so 0 stands in and is not compared.
    const int16_t above = c.bug_y > 0 ? w.cid(0, c.bug_y - 1) : 0;
    climb_turn(w);
    if (c.climbs) {
      EXPECT_EQ(w.cid(0, c.bug_y - 1), LADYBUG);
      EXPECT_EQ(w.cell(0, c.bug_y - 1).cd.acc.get(), bug);
      EXPECT_EQ(w.cid(0, c.bug_y), above);  // the chip dropped into its old cell
      EXPECT_TRUE(w.cell(0, c.bug_y).cd.is_busy);
      EXPECT_TRUE(w.cell(0, c.bug_y - 1).cd.is_busy);
      // A climb takes 0.5 s, which is 30 frames at 60 a second, so 40 frames leave room for it to
      // finish.
      w.frame(40);
      EXPECT_TRUE(played(bug, "Action"));
      EXPECT_FALSE(w.cell(0, c.bug_y).cd.is_busy);
      EXPECT_FALSE(w.cell(0, c.bug_y - 1).cd.is_busy);
      EXPECT_NEAR(bug->transform().local_position().y, w.main.screen_puzzle_calculate_chip_pos(0, c.bug_y - 1, false).y,
                  1e-3);
    } else {
      EXPECT_EQ(w.cid(0, c.bug_y), LADYBUG);
      w.frame(40);
      EXPECT_FALSE(played(bug, "Action"));
    }
    // Checked for both outcomes: a climb must give back each busy mark it took, and a refused one
    // must leave none behind.
    EXPECT_EQ(w.board().num_busy, 0);
  }
}

TEST(ElementLadybug, ATurnWithoutAMoveMovesNoLadybug) {
  PuzzleWorld w;
  // The same board as the first climbing case, so the missing move is the only reason to stay.
  w.load({"3 4", "88 5", H + " " + H});
  ASSERT_TRUE(w.settle());
  climb_turn(w, false);
  EXPECT_EQ(w.cid(0, 1), LADYBUG);
}

TEST(ElementLadybug, ClimbsOfOneTurnStartOneDelayApartInCellOrder) {
  PuzzleWorld w;
  Accessor_AnimationConfig* ac = w.main.main_vars_s.ac.get();
  ASSERT_NE(ac, nullptr);
  const float kept = ac->ladybug_action_delay;
  ac->ladybug_action_delay = 0.1f;  // six frames, so the starts fall in different frames
  w.load({"3 4 5", "88 88 88", H + " " + H + " " + H});
  ASSERT_TRUE(w.settle());
  std::vector<Accessor_Chip*> bugs;
  for (int x = 0; x < 3; ++x) bugs.push_back(w.cell(x, 1).cd.acc.get());
  climb_turn(w);
  // -1 means not seen yet. The history is read before each frame is run, so 0 stands for a climb
  // that began inside the hook itself.
  std::vector<int> started(3, -1);
  for (int f = 0; f < 30; ++f) {
    for (int k = 0; k < 3; ++k) {
      if (started[static_cast<size_t>(k)] < 0 && played(bugs[static_cast<size_t>(k)], "Action")) {
        started[static_cast<size_t>(k)] = f;
      }
    }
    w.frame();
  }
  // Put back only after the loop, so the three starts are watched with the delay of 0.1 s.
  ac->ladybug_action_delay = kept;
  w.frame(30);  // the last climb ends 0.2 + 0.5 s after the pass
  ASSERT_GE(started[0], 0);
  // A ladybug that never started keeps -1, which makes the difference negative and fails here too,
  // so only the first start needs its own check.
  EXPECT_NEAR(started[1] - started[0], 6, 1);
  EXPECT_NEAR(started[2] - started[0], 12, 1);
  EXPECT_EQ(w.board().num_busy, 0);
}

TEST(ElementLadybug, AMoveElsewhereMakesItClimbAndTheChipDropsIntoItsCell) {
  PuzzleWorld w;
  // The pair at (2, 2) keeps a move on the board, so no shuffle follows.
  w.load({"3 " + H + " 6 6", "88 " + H + " " + H + " " + H, H + " " + H + " 5 5"});
  ASSERT_TRUE(w.settle());
  // A real move: the pair of 6 is matched far from the ladybug, with heavy chips between them, and
  // the turn's own end must call the hooks.
  ASSERT_TRUE(w.tap(2, 0));
  EXPECT_EQ(w.cid(0, 0), LADYBUG);
  EXPECT_EQ(w.cid(0, 1), 3);
  EXPECT_EQ(w.board().num_busy, 0);
}

TEST(ElementLadybug, ALadybugThatFellInTheTurnDoesNotClimbAtItsEnd) {
  PuzzleWorld w;
  w.load({"3 4", "88 5", H + " " + H});
  ASSERT_TRUE(w.settle());
  auto* bug = dynamic_cast<Accessor_ChipElementLadybug*>(w.cell(0, 1).cd.acc.get());
  ASSERT_NE(bug, nullptr);
  Accessor_ChipElementLadybug::on_turn_started();
  // Must follow on_turn_started, which would otherwise wipe the mark again before the hook could
  // see it.
  bug->started_falling();  // as the fall rules report it
  w.main.spv_ns.move_made_in_turn = true;
  Accessor_ChipElementLadybug::on_post_stabilize();
  EXPECT_EQ(w.cid(0, 1), LADYBUG);
  // The next turn clears the mark: it climbs.
  climb_turn(w);
  EXPECT_EQ(w.cid(0, 0), LADYBUG);
  w.frame(40);
  EXPECT_EQ(w.board().num_busy, 0);
}

TEST(ElementLadybug, AFallingOverlayComesDownWithTheChipAndAStillOneStays) {
  for (const bool falls : {true, false}) {
    SCOPED_TRACE(falls ? "falling overlay" : "still overlay");
    PuzzleWorld w;
    ChipDefinition grass = *w.main.spv_ns.cdefs.find(53);
    grass.id = 211;
    // The copy of 53 differs from it only in its id and this flag, so the flag alone decides where
    // the overlay ends up.
    grass.should_fall = falls;
    ASSERT_FALSE(w.main.spv_ns.cdefs.add(grass).has_value());
    w.main.spv_ns.chip_go_pools[211] = w.main.spv_ns.chip_go_pools.at(53);
    w.load({"3/53 4", "88 5", H + " " + H});
    ASSERT_TRUE(w.settle());
    // The level is loaded with 53 and changed to 211 afterwards. The cell's id and the view's
    // definition are both replaced, so that they agree when the climb reads them.
    w.cell(0, 0).ocd.cid = 211;
    Accessor_Chip* overlay = w.cell(0, 0).ocd.acc.get();
    ASSERT_NE(overlay, nullptr);
    overlay->cdef = w.main.spv_ns.cdefs.ref(211);
    climb_turn(w);
    EXPECT_EQ(w.cid(0, 0), LADYBUG);
    EXPECT_EQ(w.cell(0, 1).ocd.acc.get() == overlay, falls);
    EXPECT_EQ(w.cell(0, 0).ocd.acc.get() == overlay, !falls);
    w.frame(40);
    const int y = falls ? 1 : 0;
    EXPECT_NEAR(overlay->transform().local_position().y, w.main.screen_puzzle_calculate_chip_pos(0, y, true).y, 1e-3);
  }
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

// The processor table: classes in name order with unique ids; the post-stabilize
// order runs every order-0 kind first, then both oysters, then the ladybug.
TEST(ElementKindsTable, SortedForPostStabilizeWithOystersAfterOrderZeroAndTheLadybugLast) {
  const auto kinds = element_kinds();
  std::vector<std::string> names;
  std::set<int16_t> ids;
  for (const auto& k : kinds) {
    names.push_back(k.class_name);
    // insert reports false for an id already in the set, so a duplicate is named in the failure.
    EXPECT_TRUE(ids.insert(k.cid).second) << k.class_name;
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  PuzzleWorld w;
  const auto& sorted = w.main.spv_ns.sorted_puzzle_element_proccessors;
  ASSERT_EQ(sorted.size(), kinds.size());
  ASSERT_FALSE(sorted.empty());
  EXPECT_EQ(sorted.back(), LADYBUG);
  const auto first_oyster = std::find_if(sorted.begin(), sorted.end(), [](int16_t id) { return id == 68 || id == 69; });
  // The ladybug is known to be last, so a distance of 3 leaves exactly two places before it. With
  // no oyster found the distance would be 0.
  ASSERT_EQ(sorted.end() - first_oyster, 3);  // the two oysters, then the ladybug
  EXPECT_TRUE(std::is_permutation(first_oyster, first_oyster + 2, std::vector<int16_t>{68, 69}.begin()));
  for (const int16_t id : {int16_t{56}, int16_t{79}, int16_t{82}}) {
    // An id missing from the list gives end(), which is not before the oysters, so absence fails
    // as well.
    EXPECT_LT(std::find(sorted.begin(), sorted.end(), id), first_oyster) << id;
  }
}

}  // namespace
}  // namespace Tovu
