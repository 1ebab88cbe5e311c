#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/elements/accessor_chip_element_launchers.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::BLOCKER_ID;
using Test::COLLECT_ID;
using Test::HEAVY_ID;
using Test::PuzzleWorld;

const std::string H = std::to_string(HEAVY_ID);

Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

std::vector<std::pair<int32_t, int32_t>> entries(const WeightedProbabilityList<int32_t>& list) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& item : list.get_items()) out.emplace_back(item.value, item.weight);
  return out;
}

PuzzleTask* task_of(PuzzleWorld& w, const Accessor_Chip* view) {
  for (auto& task : w.main.spv_ns.tasks_element_processing.actions) {
    if (!task.deleted && task.acc.get() == view) return &task;
  }
  return nullptr;
}

// A hit as a neighbour's match gives it, in a turn of its own.
void hit(PuzzleWorld& w, int x, int y) {
  ++w.main.spv_ns.turn_index;
  w.main.damage_chip(w.cell(x, y), 2, -1, false, false, false, false, false, -1);
}

// Heavy chips (they neither fall nor match) with the given rows on top and an open move below.
std::vector<std::string> heavy_board(std::vector<std::string> top, int width = 5) {
  std::string heavy_row, move_row;
  for (int i = 0; i < width; ++i) {
    heavy_row += (i ? " " : "") + H;
    move_row += i < 2 ? (i ? " 4" : "4") : " " + H;
  }
  top.push_back(heavy_row);
  top.push_back(move_row);
  return top;
}

TEST(LauncherScan, WeightsAreSquaredDistancesAndOtherTargetsWeighFarMore) {
  struct Case {
    const char* launcher;
    bool is_windmill;
  };
  for (const Case& c : {Case{"22", true}, Case{"52", false}}) {
    SCOPED_TRACE(c.launcher);
    PuzzleWorld w;
    // Own launcher at 0, one of its own kind at 4 (distance 4), a target blocker at 13 (distance 3).
    w.load(heavy_board({std::string(c.launcher) + " " + H + " " + H + " " + H + " " + c.launcher,
                        H + " " + H + " " + std::to_string(BLOCKER_ID) + " " + H + " " + H}),
           {{"targets", targets({{c.is_windmill ? 22 : 50, 5}, {BLOCKER_ID, 3}})}});
    ASSERT_TRUE(w.settle());
    LaunchCandidates lists;
    scan_launch_candidates(0, c.is_windmill, false, false, lists);
    // The own kind at its plain squared distance, the other target × 100000.
    EXPECT_EQ(entries(lists.target), (std::vector<std::pair<int32_t, int32_t>>{{4, 16}, {13, 9 * 100000}}));
    // Blockers: every element but basic chips and power-ups, at W, in index order.
    ASSERT_GE(lists.blocker.count(), 3);
    EXPECT_EQ(lists.blocker.get_items()[0].value, 1);
    EXPECT_EQ(lists.blocker.get_items()[0].weight, 1);
    EXPECT_EQ(lists.blocker.get(13), 9);
    EXPECT_EQ(lists.blocker.get(4), 16);
    EXPECT_FALSE(lists.blocker.contains(0));
    EXPECT_EQ(lists.indirect.count(), 0);

    // A targetted view and a busy chip are another launcher's.
    w.cell(4, 0).cd.acc->is_targetted = true;
    w.board().set_cd_busy(13, true, false);
    LaunchCandidates again;
    scan_launch_candidates(0, c.is_windmill, false, false, again);
    EXPECT_FALSE(again.target.contains(4));
    EXPECT_FALSE(again.blocker.contains(13));
    w.board().set_cd_busy(13, false, false);
  }
}

TEST(LauncherScan, WindmillDrawsTargetsThenBlockersThenIndirectCells) {
  PuzzleWorld w;
  w.load(heavy_board({"22 " + H + " " + H}, 3), {{"targets", targets({{22, 1}})}});
  ASSERT_TRUE(w.settle());
  LaunchCandidates lists;
  lists.indirect.add(7, 1);
  lists.blocker.add(5, 1);
  lists.target.add(3, 1);
  EXPECT_EQ(Accessor_ChipElementWindmill::choose_target(lists), 3);
  lists.target.clear();
  EXPECT_EQ(Accessor_ChipElementWindmill::choose_target(lists), 5);
  lists.blocker.clear();
  EXPECT_EQ(Accessor_ChipElementWindmill::choose_target(lists), 7);
  lists.indirect.clear();
  EXPECT_EQ(Accessor_ChipElementWindmill::choose_target(lists), -1);
}

TEST(LauncherScan, ColumnWalksFindPendingBottomAndTopRowCollectibles) {
  PuzzleWorld w;
  // Collectibles at 0 and 2, heavy chips below the first, a rocket below the second; the windmill at (1, 2).
  const std::string c = std::to_string(COLLECT_ID);
  w.load(heavy_board({c + " " + H + " " + c, H + " " + H + " 8", H + " 22 " + H}, 3),
         {{"targets", targets({{COLLECT_ID, 2}, {22, 1}})}});
  ASSERT_TRUE(w.settle());
  ASSERT_EQ(w.cid(0, 0), COLLECT_ID);
  ASSERT_EQ(w.cid(2, 0), COLLECT_ID);
  ASSERT_TRUE(launcher_bottom_row_collect_target_available());
  ASSERT_FALSE(launcher_top_row_collect_target_available());
  const int32_t own = 23;  // (1, 2)
  LaunchCandidates windmill;
  scan_launch_candidates(own, true, true, false, windmill);
  // The bottom walk looks at every cell above: (0,1) and (0,2) both reach the collectible.
  EXPECT_EQ(windmill.target.get(11), 4 * 100000);
  EXPECT_EQ(windmill.target.get(22), 1 * 100000);
  // A power-up blocks it only indirectly for the windmill, directly for the dynamite box.
  EXPECT_FALSE(windmill.target.contains(13));
  EXPECT_EQ(windmill.indirect.get(13), 4);
  LaunchCandidates box;
  scan_launch_candidates(own, false, true, false, box);
  EXPECT_EQ(box.target.get(13), 4 * 100000);
  EXPECT_EQ(box.indirect.count(), 0);

  // The top walk looks only at the first enabled cell below, passing a disabled one.
  LaunchCandidates top;
  w.cell(0, 1).is_enabled = false;
  w.cell(0, 0).cd.cid = HEAVY_ID;
  Board::Cell& below = w.cell(0, 2);
  const int16_t kept = below.cd.cid;
  // (0, 0) becomes a plain candidate, (0, 1) a hole, (0, 2) a top-row collectible.
  ChipDefinition lantern = *w.main.spv_ns.cdefs.find(COLLECT_ID);
  lantern.auto_collect_at_bottom_row = false;
  lantern.auto_collect_at_top_row = true;
  lantern.id = 207;
  lantern.target_id = 207;
  ASSERT_FALSE(w.main.spv_ns.cdefs.add(lantern).has_value());
  Board::chip_id_max = w.main.spv_ns.cdefs.chip_id_max();
  w.main.spv_ns.remaining_targets[0] = {207, 1};
  below.cd.cid = 207;
  ASSERT_TRUE(launcher_top_row_collect_target_available());
  scan_launch_candidates(own, true, false, true, top);
  EXPECT_EQ(top.target.get(0), 9 * 100000);
  below.cd.cid = kept;
}

TEST(LauncherChoice, DynamiteChanceTableAndThreeDistinctCells) {
  PuzzleWorld w;
  w.load(heavy_board({"52 " + H + " " + H}, 3), {{"targets", targets({{50, 1}})}});
  ASSERT_TRUE(w.settle());
  // One target entry: rocket 0 takes it, the others blocker cells; never one cell twice.
  LaunchCandidates lists;
  lists.target.add(5, 1);
  for (int32_t cell : {5, 6, 7}) lists.blocker.add(cell, 1);
  std::set<int32_t> chosen;
  EXPECT_EQ(Accessor_ChipElementDynamiteBox::choose_target(lists, 0), 5);
  chosen.insert(5);
  for (int r = 1; r < 3; ++r) {
    const int32_t t = Accessor_ChipElementDynamiteBox::choose_target(lists, r);
    EXPECT_TRUE(t == 6 || t == 7) << t;
    chosen.insert(t);
  }
  EXPECT_EQ(chosen.size(), 3u);
  EXPECT_EQ(Accessor_ChipElementDynamiteBox::choose_target(lists, 0), -1);

  // The chance table {100, 20, 5}: draws of [0, 100) at most the chance, 101, 21 and 6 in 100.
  for (int r = 0; r < 3; ++r) {
    int preferred = 0;
    constexpr int N = 4000;
    for (int i = 0; i < N; ++i) {
      LaunchCandidates l;
      l.target.add(1, 1);
      l.blocker.add(2, 1);
      if (Accessor_ChipElementDynamiteBox::choose_target(l, r) == 1) ++preferred;
    }
    const double share = static_cast<double>(preferred) / N;
    const double expected = std::min(1.0, (Accessor_ChipElementDynamiteBox::TARGET_CHANCE[r] + 1) / 100.0);
    EXPECT_NEAR(share, expected, 0.03) << "rocket " << r;
  }
}

TEST(LauncherFlight, WindmillWithNothingToHitFliesToAnEdgeAndFreesEverything) {
  PuzzleWorld w;
  // The windmill among holes; the few chips left are taken by another launcher.
  w.load({"22 . .", ". . .", "4 4 " + H}, {{"targets", targets({{22, 1}})}});
  ASSERT_TRUE(w.settle());
  for (int x : {0, 1, 2}) w.cell(x, 2).cd.acc->is_targetted = true;
  auto* windmill = dynamic_cast<Accessor_ChipElementWindmill*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(windmill, nullptr);
  hit(w, 0, 0);
  EXPECT_EQ(w.cell(0, 0).cd.life, 1);
  hit(w, 0, 0);
  PuzzleTask* task = task_of(w, windmill);
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(windmill->is_targetted);
  const int64_t draws = w.main.rnd_puzzle.draws();
  windmill->process_destroyed(*task);
  // Edge point: d1, row or column, d2; then the perpendicular sign.
  EXPECT_EQ(w.main.rnd_puzzle.draws() - draws, 4);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 1);
  EXPECT_GE(w.board().num_busy, 1);
  // A second call does nothing.
  windmill->process_destroyed(*task);
  EXPECT_EQ(w.main.rnd_puzzle.draws() - draws, 4);
  for (int x : {0, 1, 2}) w.cell(x, 2).cd.acc->is_targetted = false;
  // The flight ends (the level, its only target met, then ends too).
  w.frame(240);
  EXPECT_EQ(task_of(w, windmill), nullptr);
  EXPECT_EQ(w.board().num_busy, 0);
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
}

TEST(LauncherFlight, OneLaunchDrawsInItsPinnedOrderAndHitsAsTheLauncher) {
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    PuzzleWorld w(seed);
    const std::string b = std::to_string(BLOCKER_ID);
    w.load(heavy_board({"52 " + b + " " + b + " " + b + " " + H}), {{"targets", targets({{50, 1}, {BLOCKER_ID, 9}})}});
    ASSERT_TRUE(w.settle());
    auto* box = dynamic_cast<Accessor_ChipElementDynamiteBox*>(w.cell(0, 0).cd.acc.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(w.cid(0, 0), 52);
    hit(w, 0, 0);
    EXPECT_EQ(w.cid(0, 0), 51);
    hit(w, 0, 0);
    EXPECT_EQ(w.cid(0, 0), 50);
    hit(w, 0, 0);
    PuzzleTask* task = task_of(w, box);
    ASSERT_NE(task, nullptr);

    // The same draws replayed: per rocket the chance, the list draw, the perpendicular sign.
    Random replay = w.main.rnd_puzzle;
    LaunchCandidates lists;
    scan_launch_candidates(0, false, false, false, lists);
    std::vector<int32_t> expected;
    for (int r = 0; r < 3; ++r) {
      const int32_t chance = Accessor_ChipElementDynamiteBox::TARGET_CHANCE[static_cast<size_t>(r)];
      int32_t t = -1;
      if (replay.next(0, 100) <= chance && lists.target.count() > 0) {
        // get_random_item_and_remove with the replayed generator.
        const int32_t roll = replay.next(0, lists.target.get_total_weight());
        int32_t acc = roll;
        for (const auto& item : lists.target.get_items()) {
          if (acc < item.weight) {
            t = item.value;
            break;
          }
          acc -= item.weight;
        }
        lists.target.remove_item(t);
        lists.blocker.remove_item(t);
      } else if (lists.blocker.count() > 0) {
        int32_t acc = replay.next(0, lists.blocker.get_total_weight());
        for (const auto& item : lists.blocker.get_items()) {
          if (acc < item.weight) {
            t = item.value;
            break;
          }
          acc -= item.weight;
        }
        lists.blocker.remove_item(t);
        lists.target.remove_item(t);
      }
      replay.next(1, 10);
      expected.push_back(t);
    }
    box->process_destroyed(*task);
    EXPECT_EQ(w.main.rnd_puzzle.draws(), replay.draws());
    EXPECT_EQ(w.main.rnd_puzzle.next(), replay.next());
    // Rocket 0 always takes a target; the three cells differ and are busy until landing.
    EXPECT_TRUE(expected[0] >= 1 && expected[0] <= 3) << expected[0];
    std::set<int32_t> distinct(expected.begin(), expected.end());
    EXPECT_EQ(distinct.size(), 3u);
    for (int32_t t : expected) EXPECT_TRUE(w.board().get_cell_at_index(t).cd.is_busy) << t;
    EXPECT_EQ(w.board().num_busy_for_level_complete, 1);

    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.board().num_busy, 0);
    EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
    // Every rocket hit its cell once: the blockers there lost a life each.
    for (int32_t t : expected) {
      const Board::Cell& cell = w.board().get_cell_at_index_no_link(t);
      if (cell.cd.cid == BLOCKER_ID) {
        EXPECT_EQ(cell.cd.life, 2) << t;
      }
    }
  }
}

TEST(LauncherFlight, TwoLaunchersInOneTurnNeverShareACell) {
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    PuzzleWorld w(seed);
    const std::string b = std::to_string(BLOCKER_ID);
    w.load(heavy_board({"22 " + b + " " + b + " " + b + " 22"}), {{"targets", targets({{22, 2}, {BLOCKER_ID, 9}})}});
    ASSERT_TRUE(w.settle());
    auto* first = dynamic_cast<Accessor_ChipElementWindmill*>(w.cell(0, 0).cd.acc.get());
    auto* second = dynamic_cast<Accessor_ChipElementWindmill*>(w.cell(4, 0).cd.acc.get());
    ASSERT_TRUE(first && second);
    hit(w, 0, 0);
    hit(w, 4, 0);
    ++w.main.spv_ns.turn_index;
    w.main.damage_chip(w.cell(0, 0), 2, -1, false, false, false, false, false, -1);
    w.main.damage_chip(w.cell(4, 0), 2, -1, false, false, false, false, false, -1);
    PuzzleTask* a = task_of(w, first);
    PuzzleTask* b_task = task_of(w, second);
    ASSERT_TRUE(a && b_task);
    first->process_destroyed(*a);
    std::set<int32_t> taken;
    for (int i = 1; i <= 3; ++i) {
      if (w.board().get_cell_at_index(i).cd.is_busy) taken.insert(i);
    }
    ASSERT_EQ(taken.size(), 1u);
    // The second windmill is still on its cell, targetted: the first never picks it.
    second->process_destroyed(*b_task);
    std::set<int32_t> after;
    for (int i = 1; i <= 3; ++i) {
      if (w.board().get_cell_at_index(i).cd.is_busy) after.insert(i);
    }
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(w.board().num_busy_for_level_complete, 2);
    w.frame(240);
    EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
    EXPECT_EQ(w.board().num_busy, 0);
  }
}

}  // namespace
}  // namespace Tovu
