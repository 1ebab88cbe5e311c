#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "puzzle/board/level_load_result.h"
#include "puzzle/elements/accessor_chip_element_corner_groups.h"
#include "puzzle/elements/accessor_chip_element_launchers.h"
#include "puzzle/elements/corner_tiles.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;
using Lamp = Accessor_ChipElementWallLamp;
using Ivy = Accessor_ChipElementIvy;

const std::string H = std::to_string(Test::HEAVY_ID);

// Rows as PuzzleWorld reads them, except that "L<g>" is a wall lamp of group g and
// "I<g>:<life>" an ivy cell; heavy chips keep the board still.
std::string level_text(const std::vector<std::string>& rows, std::vector<std::pair<int, int>> targets) {
  Value cells = Value::array();
  for (size_t y = 0; y < rows.size(); ++y) {
    std::istringstream in(rows[y]);
    std::string token;
    for (int x = 0; in >> token; ++x) {
      if (token == ".") continue;
      Value cell = {{"x", x}, {"y", static_cast<int>(y)}};
      if (token[0] == 'L') {
        cell["cid1"] = {{"id", Lamp::cid}, {"custom_data", {{"group_id", std::stoi(token.substr(1))}}}};
      } else if (token[0] == 'I') {
        const auto colon = token.find(':');
        cell["cid1"] = {
            {"id", Ivy::cid},
            {"custom_data",
             {{"group_id", std::stoi(token.substr(1, colon - 1))}, {"life", std::stoi(token.substr(colon + 1))}}}};
      } else if (token != "_") {
        cell["cid1"] = {{"id", std::stoi(token)}};
      }
      cells.push_back(cell);
    }
  }
  Value target_list = Value::array();
  for (const auto& [cid, amount] : targets) target_list.push_back({{"cid", cid}, {"amount", amount}});
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
  Value level = {{"format_version", 12},   {"max_moves", 20},          {"level_index", 21},
                 {"targets", target_list}, {"spawn_weights", weights}, {"cells", cells}};
  return level.dump();
}

void load(PuzzleWorld& w, const std::vector<std::string>& rows, std::vector<std::pair<int, int>> targets) {
  const auto result = w.main.screen_puzzle_headless_load_level(level_text(rows, targets), 1);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_TRUE(w.settle());
}

// A rocket's hit on a cell in turn `turn`.
void hit(PuzzleWorld& w, int x, int y, int32_t turn, int16_t damager = 8, int32_t uid = 900) {
  w.main.spv_ns.turn_index = turn;
  w.main.damage_chip(w.cell(x, y), damager, uid, false, false, false, false, false, -1);
}

// Collects the cells the hit rules accepted hits on, in order ("x y").
class DamageLog {
 public:
  DamageLog() {
    id_ = engine::Log::add_listener([this](engine::LogLevel, std::string_view text, std::string_view) {
      constexpr std::string_view prefix = "ChipDamaged: ";
      if (text.substr(0, prefix.size()) == prefix) lines.emplace_back(text.substr(prefix.size()));
    });
  }
  ~DamageLog() { engine::Log::remove_listener(id_); }
  std::vector<std::string> lines;

 private:
  engine::Log::ListenerId id_;
};

int remaining(PuzzleWorld& w, int16_t cid) {
  int32_t index = -1;
  return w.main.screen_puzzle_get_remaining_target_for_cid(cid, index).amount;
}

// Effects of `sound` started since the record was last cleared.
int sounds(PuzzleWorld& w, SoundID sound) {
  const auto& started = w.main.msv_ns.started;
  return static_cast<int>(
      std::count_if(started.begin(), started.end(), [&](const auto& s) { return s.sound_id == sound; }));
}

Lamp* lamp_at(PuzzleWorld& w, int x, int y) { return dynamic_cast<Lamp*>(w.cell(x, y).cd.acc.get()); }

TEST(ElementWallLamp, AGroupGoesInTheHitThatLightsItsLastLampInCellIndexOrder) {
  PuzzleWorld w;
  // A at (4, 0), B at (0, 1), C at (2, 2): apart, one group; C's index is the highest.
  load(w,
       {H + " " + H + " " + H + " " + H + " L7", "L7 " + H + " " + H + " " + H + " " + H,
        H + " " + H + " L7 " + H + " " + H},
       {{Lamp::cid, 3}});
  w.main.msv_ns.started.clear();
  hit(w, 4, 0, 1);
  EXPECT_EQ(w.cell(4, 0).cd.custom.value2, 1);
  EXPECT_EQ(w.cell(4, 0).cd.life, 1);  // lighting does not lower the life
  EXPECT_FALSE(lamp_at(w, 4, 0)->is_damageable(w.cell(4, 0).cd));
  EXPECT_EQ(remaining(w, Lamp::cid), 2);
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_WallLamp_Switch), 1);

  hit(w, 4, 0, 1, 10, 901);  // a lit lamp ignores hits
  EXPECT_EQ(remaining(w, Lamp::cid), 2);
  EXPECT_EQ(w.cid(4, 0), Lamp::cid);

  hit(w, 0, 1, 2);
  EXPECT_EQ(remaining(w, Lamp::cid), 1);
  EXPECT_EQ(w.cid(0, 1), Lamp::cid);
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_WallLamp_Break), 0);

  DamageLog log;
  hit(w, 2, 2, 3);
  EXPECT_EQ(w.cid(4, 0), 0);
  EXPECT_EQ(w.cid(0, 1), 0);
  EXPECT_EQ(w.cid(2, 2), 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"2 2", "4 0", "0 1", "2 2"}));
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_WallLamp_Break), 1);
  // The removal does not count them again.
  EXPECT_EQ(remaining(w, Lamp::cid), 0);
  ASSERT_TRUE(w.settle());
}

TEST(ElementWallLamp, ALoneLampIsLitAndDestroyedInOneHitAndGroupsStayApart) {
  PuzzleWorld w;
  // Group 1 alone at (0, 0); groups 2 and 3 side by side.
  load(w, {"L1 " + H + " L2 L3", H + " " + H + " " + H + " " + H}, {{Lamp::cid, 3}});
  w.main.msv_ns.started.clear();
  hit(w, 2, 0, 1);  // group 2 has one lamp although group 3 touches it
  EXPECT_EQ(w.cid(2, 0), 0);
  EXPECT_EQ(w.cid(3, 0), Lamp::cid);
  EXPECT_EQ(w.cell(3, 0).cd.custom.value2, 0);
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_WallLamp_Break), 1);
  EXPECT_EQ(remaining(w, Lamp::cid), 2);
  hit(w, 0, 0, 2);
  EXPECT_EQ(w.cid(0, 0), 0);
  EXPECT_EQ(remaining(w, Lamp::cid), 1);
}

TEST(ElementWallLamp, ShowsItsGroupAndLightAndKeepsItsHangerOnlyUnderALamp) {
  PuzzleWorld w;
  load(w, {"L4 " + H, "L4 " + H, "L5 " + H}, {{Lamp::cid, 3}});
  auto played_hanger_off = [&](int y) {
    const auto& h = lamp_at(w, 0, y)->anim.history();
    return std::find(h.begin(), h.end(), "sample HangerOff") != h.end();
  };
  EXPECT_TRUE(played_hanger_off(0));   // the top row
  EXPECT_FALSE(played_hanger_off(1));  // under a lamp of its group
  EXPECT_FALSE(played_hanger_off(2));  // under a lamp of another group
  hit(w, 0, 0, 1);
  const Value snapshot = w.main.screen_puzzle_headless_snapshot();
  EXPECT_EQ(snapshot["extra"]["0"], (Value{{"group", 4}, {"lit", true}}));
  EXPECT_EQ(snapshot["extra"]["11"], (Value{{"group", 4}, {"lit", false}}));
}

TEST(ElementWallLamp, LaunchersSkipALitLamp) {
  PuzzleWorld w;
  // A windmill at (0, 0) and a dynamite box at (1, 0) with two lamps of one group.
  load(w, {"22 50 L1 L1"}, {{Lamp::cid, 2}});
  auto candidates = [&](bool windmill) {
    LaunchCandidates lists;
    scan_launch_candidates(windmill ? 0 : 1, windmill, false, false, lists);
    return std::pair{lists.target.contains(2), lists.target.contains(3)};
  };
  EXPECT_EQ(candidates(true), (std::pair{true, true}));
  hit(w, 2, 0, 1);
  for (const bool windmill : {true, false}) EXPECT_EQ(candidates(windmill), (std::pair{false, true})) << windmill;
}

TEST(CornerTiles, CornerPiecesFollowTheNeighboursOfTheSameGroup) {
  using F = CornerTiles::Flags;
  struct Case {
    const char* what;
    F flags;
    std::array<int32_t, 4> corners;
  };
  const Case cases[] = {
      {"a lone tile", F{}, {0, 8, 16, 24}},
      {"a full neighbourhood", F{true, true, true, true, true, true, true, true}, {7, 15, 23, 31}},
      {"only the left side", F{false, true, false, false, false, false, false, false}, {2, 8, 18, 24}},
      {"only the cell above", F{false, false, false, true, false, false, false, false}, {4, 12, 16, 24}},
      {"a diagonal alone", F{false, false, false, false, false, false, false, true}, {0, 8, 16, 25}},
  };
  for (const auto& c : cases) EXPECT_EQ(CornerTiles::corner_indexes(c.flags), c.corners) << c.what;
}

TEST(CornerTiles, EachLampDrawsItsCornersFromItsOwnGroupsNeighbours) {
  PuzzleWorld w;
  // A 3 by 3 block of group 1 with a group 2 lamp beside its middle row.
  load(w, {"L1 L1 L1 " + H, "L1 L1 L1 L2", "L1 L1 L1 " + H}, {{Lamp::cid, 10}});
  auto entries = [](Lamp* lamp) {
    std::vector<int32_t> out;
    for (const auto& p : lamp->pieces) out.push_back(p.entry);
    return out;
  };
  EXPECT_EQ(entries(lamp_at(w, 1, 1)), (std::vector<int32_t>{7, 15, 23, 31}));
  EXPECT_EQ(entries(lamp_at(w, 3, 1)), (std::vector<int32_t>{0, 8, 16, 24}));
  EXPECT_EQ(entries(lamp_at(w, 2, 1)), (std::vector<int32_t>{7, 12, 23, 28}));
  // The pieces hang under the lamp's background.
  Lamp* middle = lamp_at(w, 1, 1);
  for (const auto& p : middle->pieces) {
    ASSERT_NE(p.object.get(), nullptr);
    EXPECT_EQ(p.object.get()->transform().parent(), middle->bg);
  }
}

TEST(ElementIvy, DoomLayersSpreadFromTheHitCellThroughTheIndexSteps) {
  const std::array<int32_t, 4> steps{-11, -1, 1, 11};
  // A row of five hit in the middle: the hit cell, its two neighbours, the two ends.
  EXPECT_EQ(Ivy::doom_layers({2, 0, 1, 3, 4}, steps), (std::vector<std::vector<int32_t>>{{2}, {1, 3}, {0, 4}}));
  // A column hit at its top.
  EXPECT_EQ(Ivy::doom_layers({0, 11, 22}, steps), (std::vector<std::vector<int32_t>>{{0}, {11}, {22}}));
  // Cells that no step reaches end the layering instead of spinning.
  EXPECT_EQ(Ivy::doom_layers({0, 5}, steps), (std::vector<std::vector<int32_t>>{{0}}));
}

TEST(ElementIvy, AHitAtLifeOneDoomsTheGroupWhichGoesTogetherAfterTheSpread) {
  PuzzleWorld w;
  load(w, {"I3:1 I3:2 I3:1 I3:3 I3:1", H + " " + H + " " + H + " " + H + " " + H}, {{Ivy::cid, 5}});
  EXPECT_EQ(w.cell(3, 0).cd.life, 3);  // the level's life
  Ivy* right = dynamic_cast<Ivy*>(w.cell(3, 0).cd.acc.get());
  ASSERT_NE(right, nullptr);
  // Corners with both sides joined, then the links toward the left and the right.
  std::vector<int32_t> entries;
  for (const auto& p : right->pieces) entries.push_back(p.entry);
  EXPECT_EQ(entries, (std::vector<int32_t>{2, 10, 18, 26, 33, 32}));
  Ivy::on_turn_started();
  hit(w, 3, 0, 1);
  EXPECT_EQ(w.cell(3, 0).cd.life, 2);
  EXPECT_NE(std::find(right->anim.history().begin(), right->anim.history().end(), "play 3to2"),
            right->anim.history().end());

  hit(w, 2, 0, 1);
  EXPECT_EQ(w.cell(2, 0).cd.life, 1);  // dooming does not lower the life
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 1);
  hit(w, 0, 0, 1, 10, 902);  // a second doom hit on the group in the same turn
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 1);
  EXPECT_EQ(w.cell(0, 0).cd.life, 1);

  w.frame(2);
  EXPECT_EQ(w.cell(2, 0).cd.custom.value2, 1);  // layer 0 doomed at once
  w.main.msv_ns.started.clear();
  w.frame(60);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(w.cid(x, 0), 0) << x;
  EXPECT_EQ(sounds(w, SoundID::Puzzle_Element_Ivy_Destroy), 1);
  EXPECT_GE(sounds(w, SoundID::Puzzle_Element_Ivy_Flower_Grow), 2);  // one per later layer
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_EQ(w.board().num_busy, 0);
  // Each cell counts when its collect flight lands.
  w.frame(120);
  EXPECT_EQ(remaining(w, Ivy::cid), 0);
}

TEST(ElementIvy, ATapThatDoomsAGroupEndsOnlyAfterTheWholeGroupWent) {
  PuzzleWorld w;
  // The tapped pair of 2s touches the left ivy cell; nothing else can fall into the row.
  load(w, {"I1:1 I1:2 I1:1 " + H, "2 2 3 " + H, H + " " + H + " " + H + " " + H}, {{Ivy::cid, 3}});
  ASSERT_TRUE(w.tap(0, 1));
  EXPECT_EQ(w.state(), ScreenPuzzleTurnState::Waiting_User_Tap);
  for (int x = 0; x < 3; ++x) EXPECT_NE(w.cid(x, 0), Ivy::cid) << x;
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_EQ(w.board().num_busy, 0);
}

TEST(ElementIvy, ABlastOnADoomedCellTakesItBeforeTheGroupGoes) {
  PuzzleWorld w;
  load(w, {"I1:1 I1:3 I1:3", H + " " + H + " " + H}, {{Ivy::cid, 3}});
  Ivy::on_turn_started();
  hit(w, 0, 0, 1);
  w.frame(2);
  ASSERT_EQ(w.cell(0, 0).cd.custom.value2, 1);
  hit(w, 0, 0, 1, 10, 903);  // another blast of the turn
  EXPECT_EQ(w.cid(0, 0), 0);
  w.frame(60);
  EXPECT_EQ(w.cid(1, 0), 0);
  EXPECT_EQ(w.cid(2, 0), 0);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_EQ(w.board().num_busy, 0);
}

TEST(ElementIvy, ALevelResetStopsTheDestruction) {
  PuzzleWorld w;
  const std::vector<std::string> rows = {"I1:1 I1:1 I1:1", H + " " + H + " " + H};
  load(w, rows, {{Ivy::cid, 3}});
  Ivy::on_turn_started();
  hit(w, 0, 0, 1);
  w.frame(2);
  load(w, rows, {{Ivy::cid, 3}});
  w.frame(60);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(w.cid(x, 0), Ivy::cid) << x;
  EXPECT_EQ(w.cell(2, 0).cd.custom.value2, 0);
}

TEST(CornerGroupsCustomData, BadGroupsAndLivesRefuseTheLevel) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Value custom;  // replaces the custom data of the chip at (0, 0) when not null
  };
  const Case cases[] = {
      {"an ivy group in two parts", {"I1:1 " + H + " I1:1"}, Value()},
      {"an ivy group joined only by a corner", {"I1:1 " + H, H + " I1:1"}, Value()},
      {"an ivy life above 127", {"I1:1"}, {{"group_id", 1}, {"life", 128}}},
      {"a negative ivy life", {"I1:1"}, {{"group_id", 1}, {"life", -1}}},
      {"a negative lamp group", {"L1"}, {{"group_id", -1}}},
      {"a lamp without a group", {"L1"}, Value::object()},
  };
  PuzzleWorld w;
  for (const auto& c : cases) {
    Value level = Value::parse(level_text(c.rows, {{2, 5}}));
    if (!c.custom.is_null()) level["cells"][0]["cid1"]["custom_data"] = c.custom;
    const auto result = w.main.screen_puzzle_headless_load_level(level.dump(), 1);
    EXPECT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error.rfind(LevelLoadResult::ERROR_PREFIX, 0), 0u) << c.what << ": " << result.error;
  }
  // The index steps join the end of a row to the start of the next: one group.
  std::string end_of_row, start_of_row = "I1:1";
  for (int x = 0; x < 10; ++x) {
    end_of_row += H + " ";
    start_of_row += " " + H;
  }
  const auto wrapped =
      w.main.screen_puzzle_headless_load_level(level_text({end_of_row + "I1:1", start_of_row}, {{2, 5}}), 1);
  EXPECT_TRUE(wrapped.ok()) << wrapped.error;
}

}  // namespace
}  // namespace Tovu
