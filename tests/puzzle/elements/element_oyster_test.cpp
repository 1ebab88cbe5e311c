/*
 * Checks that oysters swap between their open and closed kinds once per turn with a move, and that
 * collecting an open one lowers its target. Taps drive the switch through a whole turn, while one
 * test calls the static hooks of both kinds directly to fix their order and their completion
 * report. A switch replaces the chip's cid and its view, so views are fetched from the cell again
 * afterwards. The sound counter is static and is compared with an earlier reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip_element_oyster.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

constexpr int16_t ON = Accessor_ChipElementOysterOn::cid;
constexpr int16_t OFF = Accessor_ChipElementOysterOff::cid;

Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// Adds the "play " that history entries carry, so callers pass only the clip's name.
bool played(const Accessor_Chip* view, const std::string& clip) {
  const auto& h = view->anim.history();
  return std::find(h.begin(), h.end(), "play " + clip) != h.end();
}

// Row 0: an oyster on, a chip, the tapped pair, a chip, an oyster off; heavy chips below.
std::vector<std::string> two_oysters() {
  // The rows are six wide to match row 0. The tapped pair at columns 2 and 3 has a chip on either
  // side, so the tap does not touch the oysters at columns 0 and 5.
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  std::string heavy;
  for (int i = 0; i < 6; ++i) heavy += (i ? " " : "") + h;
  return {"68 3 2 2 3 69", heavy, heavy};
}

TEST(ElementOyster, EveryMoveTurnSwitchesEachOysterOnceWithOneOpenSound) {
  PuzzleWorld w;
  w.load(two_oysters(), {{"targets", targets({{ON, 2}})}});
  ASSERT_TRUE(w.settle());
  const int32_t sounds = Accessor_ChipElementOysterOn::num_open_sounds;
  const int32_t uid_on = w.cell(0, 0).cd.uid;
  ASSERT_TRUE(w.tap(2, 0));
  EXPECT_EQ(w.cid(0, 0), OFF);
  EXPECT_EQ(w.cid(5, 0), ON);
  EXPECT_NE(w.cell(0, 0).cd.uid, uid_on);  // a new view of the other kind
  EXPECT_NE(dynamic_cast<Accessor_ChipElementOysterOff*>(w.cell(0, 0).cd.acc.get()), nullptr);
  EXPECT_NE(dynamic_cast<Accessor_ChipElementOysterOn*>(w.cell(5, 0).cd.acc.get()), nullptr);
  EXPECT_TRUE(played(w.cell(0, 0).cd.acc.get(), "1-2"));
  EXPECT_TRUE(played(w.cell(5, 0).cd.acc.get(), "2-1"));
  // One oyster opens and the other closes in this turn, so the counter rises by one and not by
  // two.
  EXPECT_EQ(Accessor_ChipElementOysterOn::num_open_sounds, sounds + 1);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);

  // The next move switches them back.
  const std::string before = std::to_string(w.cid(1, 0));
  // The refill decides which neighbours match, so this looks for an equal pair within columns 1 to
  // 4 and checks the switch back on the first one found. The bound on x + 1 keeps the oyster in
  // column 5 out.
  for (int x = 1; x < 5; ++x) {
    if (w.cid(x, 0) == w.cid(x + 1, 0) && x + 1 < 5) {
      ASSERT_TRUE(w.tap(x, 0));
      EXPECT_EQ(w.cid(0, 0), ON);
      EXPECT_EQ(w.cid(5, 0), OFF);
      EXPECT_EQ(Accessor_ChipElementOysterOn::num_open_sounds, sounds + 2);
      break;
    }
  }
}

TEST(ElementOyster, ATurnWithoutAMoveSwitchesNothingAndStillCompletes) {
  PuzzleWorld w;
  w.load(two_oysters(), {{"targets", targets({{ON, 2}})}});
  ASSERT_TRUE(w.settle());
  // Overrides the flag by hand, since no tap is made here.
  w.main.spv_ns.move_made_in_turn = false;
  Accessor_ChipElementOysterOn::on_turn_started();
  // Starting a turn clears the completion state. The hooks have to set it again even when nothing
  // switches.
  EXPECT_FALSE(Accessor_ChipElementOysterOn::post_stabilize_is_complete());
  Accessor_ChipElementOysterOff::on_post_stabilize();
  Accessor_ChipElementOysterOn::on_post_stabilize();
  EXPECT_TRUE(Accessor_ChipElementOysterOn::post_stabilize_is_complete());
  EXPECT_TRUE(Accessor_ChipElementOysterOff::post_stabilize_is_complete());
  EXPECT_EQ(w.cid(0, 0), ON);
  EXPECT_EQ(w.cid(5, 0), OFF);

  // With a move, both kinds' hooks still run one switch.
  w.main.spv_ns.move_made_in_turn = true;
  // Both hooks run in one turn. If each of them switched the board, the second would undo the
  // first and (0, 0) would be ON again.
  Accessor_ChipElementOysterOn::on_turn_started();
  Accessor_ChipElementOysterOff::on_post_stabilize();
  Accessor_ChipElementOysterOn::on_post_stabilize();
  EXPECT_EQ(w.cid(0, 0), OFF);
  EXPECT_EQ(w.cid(5, 0), ON);
}

TEST(ElementOyster, AnOverlayThatPreventsStateChangeKeepsItsOyster) {
  PuzzleWorld w;
  ChipDefinition keeper;
  keeper.id = 210;
  keeper.name = "Keeper";
  keeper.is_overlay = true;
  keeper.prevents_underlay_state_change = true;
  // The definition has to be registered before the overlay's cid is put on a cell, as the rule is
  // read from it.
  ASSERT_FALSE(w.main.spv_ns.cdefs.add(keeper).has_value());
  w.load(two_oysters(), {{"targets", targets({{ON, 2}})}});
  ASSERT_TRUE(w.settle());
  // Only the overlay's cid is written, without a view. The oyster under it stays ON while the free
  // one at (5, 0) switches, so both end up ON.
  w.cell(0, 0).ocd.cid = 210;
  ASSERT_TRUE(w.tap(2, 0));
  EXPECT_EQ(w.cid(0, 0), ON);
  EXPECT_EQ(w.cid(5, 0), ON);
}

TEST(ElementOyster, ACollectedOysterLowersItsTargetWhenThePearlLands) {
  PuzzleWorld w;
  // The pair at (1, 0) and (2, 0) hits the open oyster beside it.
  const std::string h = std::to_string(::Tovu::Test::HEAVY_ID);
  w.load({"68 2 2 3", h + " " + h + " " + h + " " + h}, {{"targets", targets({{ON, 2}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* oyster = w.cell(0, 0).cd.acc.get();
  ASSERT_NE(oyster, nullptr);
  // Moves to a new turn, so the direct hit below is not taken for a repeat.
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.cell(0, 0), 2, -1, false, false, false, false, false, -1);
  int32_t index = -1;
  EXPECT_EQ(w.main.screen_puzzle_get_target_for_cid(ON, index).amount, 2);
  EXPECT_EQ(w.cid(0, 0), 0);
  // The chip has left its cell, but the pearl in flight still holds back completion and the target
  // is still 2.
  EXPECT_GE(w.board().num_busy_for_level_complete, 1);
  w.frame(240);
  EXPECT_EQ(w.main.screen_puzzle_get_target_for_cid(ON, index).amount, 1);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  // Once the pearl has landed, the oyster's view must be back in the pool of its kind.
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(ON)->lent(oyster));
}

}  // namespace
}  // namespace Tovu
