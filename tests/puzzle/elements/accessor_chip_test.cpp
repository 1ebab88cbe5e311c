/*
 * Checks how a chip view takes damage, returns to its pool and counts toward the level's targets.
 * The damage rules run as a table, with a fresh world per case and hits applied in order to one
 * view. The other tests share a fixture holding a settled board, the pool of chip id 2 and the
 * view in cell 0, 0. They read the pool's next() before and after a step to see whether a view
 * went back, and advance time by frames at 60 per second. Definitions are edited as copies, so the
 * world's own set stays unchanged.
 */
#include "puzzle/elements/accessor_chip.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

// A test's own edited definition, held by a view for as long as the test keeps it.
CheckedRef<const ChipDefinition> held(const std::shared_ptr<ChipDefinition>& def) { return {def.get(), def}; }

// One call of damaged() and the result it must give. The turn is written to the world before the
// call, and a match of -1 stands for a hit that belongs to no match.
struct Hit {
  int32_t turn;
  int16_t cid;
  int32_t uid;
  int32_t match;
  bool accepted;
};

// The allow list has three distinct states: absent, empty, or holding ids. The hits of a case
// build on each other, because a later one is judged against the records that the accepted ones
// left behind, so reordering them changes the expected results.
struct DedupCase {
  const char* name;
  std::optional<std::vector<int16_t>> allow;
  bool same_source;
  bool same_match;
  std::vector<Hit> hits;
};

// With no list, the second hit of turn 1 is refused although its cid, uid and match all differ
// from the first; the same hit is accepted in turn 2. With an empty list, ids 2 and 8 each get one
// hit in the turn. With 10 listed, id 10 hits three times while the unlisted id 2 still gets one.
TEST(AccessorChipDamaged, RepeatedHitsInATurnFollowTheDefinition) {
  const std::vector<DedupCase> cases = {
      {"no list: one hit per turn",
       std::nullopt,
       false,
       false,
       {{1, 2, 10, 1, true}, {1, 3, 11, 2, false}, {2, 3, 11, 2, true}, {2, 2, 12, 3, false}}},
      {"empty list: one per damager id",
       std::vector<int16_t>{},
       false,
       false,
       {{1, 2, 10, 1, true}, {1, 2, 11, 1, false}, {1, 8, 12, -1, true}, {1, 8, 13, -1, false}}},
      {"listed id hits freely",
       std::vector<int16_t>{10},
       false,
       false,
       {{1, 10, 5, -1, true}, {1, 10, 6, -1, true}, {1, 10, 7, -1, true}, {1, 2, 8, 1, true}, {1, 2, 9, 1, false}}},
      {"same source refused",
       std::vector<int16_t>{10},
       true,
       false,
       {{1, 10, 5, -1, true}, {1, 10, 5, -1, false}, {1, 10, 6, -1, true}}},
      {"same match refused, -1 never matches",
       std::vector<int16_t>{2, 10},
       false,
       true,
       {{1, 2, 5, 4, true}, {1, 2, 6, 4, false}, {1, 2, 7, 5, true}, {1, 10, 8, -1, true}, {1, 10, 9, -1, true}}},
      {"records of earlier turns never count",
       std::nullopt,
       true,
       true,
       {{1, 2, 5, 4, true}, {2, 2, 5, 4, true}, {3, 2, 5, 4, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    w.load({"2 3 3"});  // a move on the board: no shuffle moves the chips
    auto def = std::make_shared<ChipDefinition>(*w.main.spv_ns.cdefs.find(2));
    def->life = 100;
    def->allow_multiple_damage_from_cids = c.allow;
    def->dont_take_multiple_damage_from_same_source = c.same_source;
    def->dont_take_multiple_damage_from_same_match = c.same_match;
    Board::Cell& cell = w.cell(0, 0);
    Accessor_Chip* view = cell.cd.acc;
    ASSERT_NE(view, nullptr);
    view->cdef = held(def);
    // The placed chip carries its own life, apart from the definition's. A case accepts at most
    // four hits, so 100 leaves the chip far from zero throughout.
    cell.cd.life = 100;
    int16_t life = 100;
    for (const Hit& h : c.hits) {
      w.main.spv_ns.turn_index = h.turn;
      // A new capture for every hit keeps the line logged by an earlier accepted hit from being
      // found when a later one is refused.
      engine::LogCapture log;
      EXPECT_EQ(view->damaged(cell, cell.cd, h.cid, h.uid, h.match), h.accepted)
          << "turn " << h.turn << " cid " << h.cid << " uid " << h.uid;
      if (h.accepted) --life;
      EXPECT_EQ(cell.cd.life, life);
      EXPECT_EQ(log.contains("ChipDamaged: 0 0"), h.accepted);
    }
    // def is declared after w and is therefore destroyed first, so the view goes back to the set's
    // own definition before the world that holds it is torn down.
    view->cdef = w.main.spv_ns.cdefs.ref(2);
  }
}

// The level asks for five chips of id 2, which is also the id of the chip in cell 0, 0, so
// collecting that view moves the first remaining target.
struct FlowTest : ::testing::Test {
  FlowTest() {
    w.load({"2 3 3"}, {{"targets", Value::array({Value{{"cid", 2}, {"amount", 5}}})}});
    EXPECT_TRUE(w.settle());
    pool = w.main.spv_ns.chip_go_pools.at(2);
    view = w.cell(0, 0).cd.acc;
  }
  int32_t lent() const { return pool->next(); }
  PuzzleWorld w;
  ObjectPool<Accessor_Chip>* pool = nullptr;
  Accessor_Chip* view = nullptr;
};

TEST_F(FlowTest, DestroyReturnsTheViewWhenItsClipEnds) {
  const int32_t before = lent();
  view->destroyed(0, false);
  EXPECT_EQ(lent(), before);
  EXPECT_TRUE(view->anim.is_playing("Destroy"));
  // The small subtraction absorbs float error before rounding up: a half-second clip should take
  // 30 frames, but a product a hair above 30 would otherwise round to 31 and the check one frame
  // before the end would fail.
  const int frames = static_cast<int>(std::ceil(view->anim.length("Destroy") * 60 - 1e-4));
  w.frame(frames - 1);
  EXPECT_EQ(lent(), before);
  w.frame(1);
  EXPECT_EQ(lent(), before - 1);
  EXPECT_FALSE(view->game_object().active_self());
}

TEST_F(FlowTest, DestroyWithoutAClipOrWithoutAnimationReturnsAtOnce) {
  const int32_t before = lent();
  view->destroyed(0, true);
  EXPECT_EQ(lent(), before - 1);

  // A kind whose template has no "Destroy" clip.
  auto& spv = w.main.spv_ns;
  ASSERT_FALSE(spv.view_templates->build(w.engine, {{"templates", {{"Bare", {{"component", "Accessor_Chip"}}}}}}));
  ObjectPool<Accessor_Chip> bare_pool(*spv.view_templates->find("Bare"), 2, false);
  auto def = std::make_shared<ChipDefinition>(*spv.cdefs.find(3));
  Accessor_Chip* bare = bare_pool.get(nullptr);
  bare->cdef = held(def);
  // A view goes back to the pool registered under its definition's id. The copied definition has
  // id 3, so that entry must point to bare_pool for the return to show up there.
  spv.chip_go_pools[3] = &bare_pool;
  bare->destroyed(0, false);
  EXPECT_EQ(bare_pool.next(), 0);
  spv.chip_go_pools[3] = pool;
}

// Three ways to collect are run in sequence on one target: a flight takes it from 5 to 4 on
// landing, a call without a flight takes it to 3 at once, and the last call leaves it at 3.
TEST_F(FlowTest, CollectLowersTheTargetWhenTheFlightLandsOrAtOnce) {
  auto& target = w.main.spv_ns.remaining_targets[0];
  const int32_t before = lent();
  view->collected(0, w.main.screen_puzzle_get_target_holder(0), false, 0, false);
  // In flight: the level's end waits for it and the target is not lowered yet.
  EXPECT_EQ(target.amount, 5);
  EXPECT_EQ(lent(), before);
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 1);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, 1);
  const float duration = w.main.main_vars_s.ac->collect_config(2).duration_in_secs;
  ASSERT_GT(duration, 0);
  // One frame more than the rounded-up duration, so the landing has been handled: 0.5 seconds
  // would give 31 frames.
  w.frame(static_cast<int>(std::ceil(duration * 60)) + 1);
  EXPECT_EQ(target.amount, 4);
  EXPECT_EQ(lent(), before - 1);
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 0);

  Accessor_Chip* second = w.cell(0, 0).cd.acc;
  second = pool->get(nullptr);
  second->cdef = w.main.spv_ns.cdefs.ref(2);
  second->collected(0, nullptr, true, 0, false);
  EXPECT_EQ(target.amount, 3);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, 1);

  const int refreshes = w.main.tgv_ns.target_refreshes;
  Accessor_Chip* third = pool->get(nullptr);
  third->cdef = w.main.spv_ns.cdefs.ref(2);
  // With the last argument true the amount is not lowered, yet the target display is still
  // refreshed once.
  third->collected(0, nullptr, true, 0, true);
  EXPECT_EQ(target.amount, 3);
  EXPECT_EQ(w.main.tgv_ns.target_refreshes, refreshes + 1);
}

// The target drops from 5 to 4 within the call, while the view stays lent until its clip has run;
// the 30 frames give that clip half a second.
TEST_F(FlowTest, ADestroyedWhenCollectedChipCountsBeforeItsClipEnds) {
  auto def = std::make_shared<ChipDefinition>(*w.main.spv_ns.cdefs.find(2));
  def->destroy_when_collected = true;
  view->cdef = held(def);
  const int32_t before = lent();
  view->collected(0, nullptr, false, 0, false);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 4);
  EXPECT_EQ(lent(), before);
  w.frame(30);
  EXPECT_EQ(lent(), before - 1);
}

TEST_F(FlowTest, InitResetsThePlacementStateAndLayersItsClips) {
  // Leave traces of an earlier use on the view. Pooled views are reused, and a damage record that
  // survived init() could make the next chip refuse a hit.
  view->damage_records.push_back({1, 2, 3, 4});
  view->cell_index_for_powerup = 7;
  view->is_targetted = true;
  view->init();
  EXPECT_TRUE(view->damage_records.empty());
  EXPECT_EQ(view->cell_index_for_powerup, -1);
  EXPECT_FALSE(view->is_targetted);
  EXPECT_EQ(view->anim.find("Land")->layer(), 1);
  EXPECT_EQ(view->anim.find("Tap")->layer(), 100);
  ASSERT_TRUE(view->fx_dust_ps.has_value());
  EXPECT_FLOAT_EQ(view->fx_dust_ps->b, view->fx_dust_start_colors[0].b);
  view->initialize_marker_positions();  // no markers: nothing happens
}

}  // namespace
}  // namespace Tovu
