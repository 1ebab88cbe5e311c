/*
 * Checks how candy and ice-cream machines, jam jars, bird boxes, polaroids, soap and bubbles
 * change their cells, views, targets and busy counts. A board is written as text rows, loaded into
 * a PuzzleWorld and settled before a chip is touched. The soap and bubble tests tap a pair of
 * chips, while the others call damage_chip through a helper that sets the turn number. Where
 * pieces fly to a target, frames are run until they land, because the chip leaves the board before
 * the target count drops. Flights are compared with a count taken after settling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_releasers.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

// Compares whole history entries, so the caller passes the verb too: "3-2" alone would not match
// the entry "play 3-2".
bool has_entry(const ChipClips& anim, const std::string& entry) {
  const auto& h = anim.history();
  return std::find(h.begin(), h.end(), entry) != h.end();
}

// Builds the JSON form of a level's targets: {{57, 1}} becomes an array with one object of cid 57
// and amount 1.
Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// A level from rows (tokens as PuzzleWorld::load reads them); chips named in
// `custom` by "x,y" get that custom data.
std::string rows_level(const std::vector<std::string>& rows, const Value& level_targets,
                       const std::map<std::string, Value>& custom = {}) {
  Value cells = Value::array();
  for (size_t y = 0; y < rows.size(); ++y) {
    std::istringstream in(rows[y]);
    std::string token;
    for (int x = 0; in >> token; ++x) {
      // A "." writes no cell entry, which leaves the cell disabled. The loop header still advances
      // x, so the tokens after it keep their columns.
      if (token == ".") continue;
      Value cell = {{"x", x}, {"y", static_cast<int>(y)}};
      // Without a slash, find gives npos, and substr(0, npos) is then the whole token.
      const auto slash = token.find('/');
      const std::string chip = token.substr(0, slash);
      // A "_" also writes a cell entry, but without cid1: the cell exists and starts empty.
      if (chip != "_") {
        cell["cid1"] = {{"id", std::stoi(chip)}};
        const auto it = custom.find(std::to_string(x) + "," + std::to_string(y));
        if (it != custom.end()) cell["cid1"]["custom_data"] = it->second;
      }
      if (slash != std::string::npos) cell["cid2"] = {{"id", std::stoi(token.substr(slash + 1))}};
      cells.push_back(cell);
    }
  }
  Value weights = Value::array();
  // Colours 2 to 7 get equal weights.
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
  Value level = {{"format_version", 12},     {"max_moves", 20},          {"level_index", 21},
                 {"targets", level_targets}, {"spawn_weights", weights}, {"cells", cells}};
  return level.dump();
}

// Hits the chip of a cell as damager `damager` would, in turn `turn`.
void hit(PuzzleWorld& w, int x, int y, int32_t turn, int16_t damager = 2) {
  // Sets the turn outright instead of advancing it. A repeated hit on a cell in the same turn can
  // be ignored, as the jam test shows, so pass a new turn when the next hit has to land.
  w.main.spv_ns.turn_index = turn;
  w.main.damage_chip(w.cell(x, y), damager, -1, false, false, false, false, false, -1);
}

int32_t remaining(PuzzleWorld& w, int16_t cid) {
  // The lookup writes the target's position here, which callers don't need. The amount is returned
  // by value, so a caller holds a snapshot and not the live target.
  int32_t index = -1;
  return w.main.screen_puzzle_get_target_for_cid(cid, index).amount;
}

// Counts the work that still holds back level completion, such as a piece in flight. Tests expect
// 0 once everything has landed.
int32_t level_busy(PuzzleWorld& w) { return w.board().num_busy_for_level_complete; }

// A 5 by 5 board of alternating colours (no group of two anywhere).
std::vector<std::string> checker_rows() {
  // Seven rows of seven tokens, so x and y run from 0 to 6. The chip is 2 where x + y is even and
  // 3 where it is odd.
  return {"2 3 2 3 2 3 2", "3 2 3 2 3 2 3", "2 3 2 3 2 3 2", "3 2 3 2 3 2 3",
          "2 3 2 3 2 3 2", "3 2 3 2 3 2 3", "2 3 2 3 2 3 2"};
}

// Works on its own copy of the rows: row y is split at blanks, token x is replaced and the row is
// joined again. Neither index is checked, so (x, y) has to lie inside the rows. Calls can be
// nested to place several chips.
std::vector<std::string> with_chip(std::vector<std::string> rows, int x, int y, const std::string& token) {
  std::istringstream in(rows[static_cast<size_t>(y)]);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  tokens[static_cast<size_t>(x)] = token;
  std::string row;
  for (const auto& t : tokens) row += (row.empty() ? "" : " ") + t;
  rows[static_cast<size_t>(y)] = row;
  return rows;
}

// ---- candy machine ----

struct CandyCase {
  // 0 and 1 are vertical, 2 and 3 horizontal. With 0 and 2 the anchor stays and the far end
  // empties; with 1 and 3 the anchor's own cell empties and the anchor moves one cell along.
  int direction;
  int x, y;
  // After the first hit: the anchor, the emptied cell and a cell still linked.
  int anchor_x, anchor_y, empty_x, empty_y, link_x, link_y;
};

TEST(ElementCandyMachine, EachDirectionShrinksTowardItsHeadAndTheLastCandyGoesWithTheSecondHit) {
  // Read the second row like this: three candies from (4, 1) cover (4, 1) to (4, 3). The first hit
  // empties (4, 1), moves the anchor to (4, 2) and leaves (4, 3) linked to it.
  const CandyCase cases[] = {
      {0, 4, 1, 4, 1, 4, 3, 4, 2},
      {1, 4, 1, 4, 2, 4, 1, 4, 3},
      {2, 2, 1, 2, 1, 4, 1, 3, 1},
      {3, 2, 1, 3, 1, 2, 1, 4, 1},
  };
  for (const CandyCase& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    PuzzleWorld w;
    // The footprint's other cells stay empty: the reader wants them free.
    auto rows = with_chip(checker_rows(), c.x, c.y, "57");
    const bool vertical = c.direction < 2;
    for (int i = 1; i < 3; ++i) rows = with_chip(rows, c.x + (vertical ? 0 : i), c.y + (vertical ? i : 0), "_");
    const std::string text = rows_level(
        rows, targets({{57, 1}}),
        {{std::to_string(c.x) + "," + std::to_string(c.y), Value{{"height", 3}, {"direction", c.direction}}}});
    ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(text, 1).ok());
    ASSERT_TRUE(w.settle());
    auto* view = dynamic_cast<Accessor_ChipElementCandyMachine*>(w.cell(c.x, c.y).cd.acc.get());
    ASSERT_NE(view, nullptr);
    // Life starts at the height, so each hit that takes a life also shortens the machine by one
    // cell.
    EXPECT_EQ(w.cell(c.x, c.y).cd.life, 3);
    EXPECT_EQ(view->extra_state(w.cell(c.x, c.y).cd), (Value{{"height", 3}, {"direction", c.direction}}));

    hit(w, c.x, c.y, 1);
    Board::Cell& anchor = w.cell(c.anchor_x, c.anchor_y);
    EXPECT_EQ(anchor.cd.cid, 57);
    // The same view object has to follow the anchor, even in directions 1 and 3 where the anchor
    // changes cell. The machine is moved and not rebuilt.
    EXPECT_EQ(anchor.cd.acc.get(), view);
    EXPECT_EQ(anchor.cd.life, 2);
    EXPECT_EQ(anchor.cd.custom.value0, 2);
    EXPECT_EQ(w.cid(c.empty_x, c.empty_y), 0);
    EXPECT_FALSE(w.cell(c.empty_x, c.empty_y).cd.is_busy);
    // A linked cell stores the index distance to its anchor as its cid, with index = x + 11 * y.
    // Direction 0 gives (4 + 11) - (4 + 22) = -11, direction 2 gives (2 + 11) - (3 + 11) = -1.
    EXPECT_EQ(w.cid(c.link_x, c.link_y), (c.anchor_x + 11 * c.anchor_y) - (c.link_x + 11 * c.link_y));
    EXPECT_TRUE(has_entry(view->anim, "play 3-2"));

    // Down to one candy: the machine is hit once more inside this hit and leaves.
    hit(w, c.anchor_x, c.anchor_y, 2);
    EXPECT_TRUE(has_entry(view->anim, "play 2-1"));
    // Walks the footprint as loaded, so it also covers the cell that was emptied by the first hit.
    for (int i = 0; i < 3; ++i) {
      const int x = c.x + (vertical ? 0 : i), y = c.y + (vertical ? i : 0);
      EXPECT_EQ(w.cid(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(remaining(w, 57), 1);  // counted once, when it lands
    EXPECT_EQ(level_busy(w), 1);     // it waits for "2-1", then flies
    w.frame(180);
    EXPECT_EQ(remaining(w, 57), 0);
    EXPECT_EQ(level_busy(w), 0);
  }
}

TEST(ElementCandyMachine, ItsCustomDataIsCheckedAndWrittenBack) {
  Accessor_ChipElementCandyMachine::CustomDataSerializer s;
  ChipDefinition def;
  // A returned value is an error. The cases are a height of 0, a height of 12, a direction past 3,
  // a missing height and a height given as text.
  for (const Value& bad : {Value{{"height", 0}}, Value{{"height", 12}}, Value{{"height", 3}, {"direction", 4}},
                           Value{{"direction", 1}}, Value{{"height", "3"}}}) {
    ChipDefinition::ChipCustomData c;
    EXPECT_TRUE(s.deserialize(c, Value{{"id", 57}, {"custom_data", bad}}).has_value()) << bad.dump();
  }
  ChipDefinition::ChipCustomData c;
  EXPECT_FALSE(s.deserialize(c, Value{{"id", 57}, {"custom_data", {{"height", 4}}}}).has_value());
  EXPECT_EQ(c.value1, 0);  // no direction: top to bottom
  // Size is width by height, with value0 as the height and value1 as the direction: height 4 is 1
  // by 4 in direction 0 and 4 by 1 in direction 3.
  EXPECT_EQ(s.get_size(def, c), (ChipDefinition::Size{1, 4}));
  c.value1 = 3;
  EXPECT_EQ(s.get_size(def, c), (ChipDefinition::Size{4, 1}));
  Value chip = Value::object();
  s.serialize(c, chip);
  EXPECT_EQ(chip["custom_data"], (Value{{"height", 4}, {"direction", 3}}));
  // init overwrites the height of 4 read above with the default of 9.
  s.init(c);
  EXPECT_EQ(c.value0, 9);

  // A footprint over a disabled cell refuses the level.
  PuzzleWorld w;
  // With no direction given the machine points down, so height 2 from (0, 5) needs (0, 6), the
  // cell that "." disables.
  auto rows = with_chip(with_chip(checker_rows(), 0, 5, "57"), 0, 6, ".");
  const auto result =
      w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{57, 1}}), {{"0,5", {{"height", 2}}}}), 1);
  EXPECT_FALSE(result.ok());
}

// ---- ice-cream machine ----

std::vector<std::string> ice_cream_rows() {
  // The footprint is two by two with its anchor at (2, 2); the other three cells are left empty
  // for it.
  auto rows = with_chip(checker_rows(), 2, 2, "72");
  for (auto [x, y] : {std::pair{3, 2}, {2, 3}, {3, 3}}) rows = with_chip(rows, x, y, "_");
  return rows;
}

TEST(ElementIceCreamMachine, TheGlassBreaksOnceAndEveryIceCreamCountsWhenItLands) {
  PuzzleWorld w;
  // The target is 73 although the board holds 72: the first hit changes the cid to 73, and the ice
  // creams count under that id.
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(ice_cream_rows(), targets({{73, 5}})), 1).ok());
  ASSERT_TRUE(w.settle());
  auto* view = dynamic_cast<Accessor_ChipElementIceCreamMachine*>(w.cell(2, 2).cd.acc.get());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(w.cid(2, 2), 72);

  hit(w, 2, 2, 1);
  EXPECT_EQ(w.cid(2, 2), 73);
  // The view survives the change and takes on the definition of 73. The hit that breaks the glass
  // also sends an ice cream, which is why two hits bring the target from 5 to 3 below.
  EXPECT_EQ(view->cdef->id, 73);
  EXPECT_TRUE(has_entry(view->anim, "play 5-4"));
  hit(w, 2, 2, 2);
  EXPECT_EQ(w.cid(2, 2), 73);
  EXPECT_TRUE(has_entry(view->anim, "play 4-3"));
  EXPECT_EQ(remaining(w, 73), 5);  // nothing counts before it lands
  w.frame(150);
  EXPECT_EQ(remaining(w, 73), 3);
  EXPECT_EQ(level_busy(w), 0);

  // Hits three to five use up the rest. The cid drops to 0 at once, while the busy flag keeps the
  // footprint reserved during the closing clip.
  for (int turn = 3; turn <= 5; ++turn) hit(w, 2, 2, turn);
  EXPECT_EQ(w.cid(2, 2), 0);
  // The footprint stays taken until the third event of "Destroy".
  EXPECT_TRUE(w.cell(3, 3).cd.is_busy);
  EXPECT_GE(level_busy(w), 1);
  // Converts seconds to frames at 60 a second. The cast drops a fraction, so two extra frames make
  // sure the event has passed.
  w.frame(static_cast<int>(view->footprint_free_time() * 60) + 2);
  EXPECT_FALSE(w.cell(3, 3).cd.is_busy);
  EXPECT_FALSE(w.cell(2, 2).cd.is_busy);
  w.frame(200);
  EXPECT_EQ(remaining(w, 73), 0);
  EXPECT_EQ(level_busy(w), 0);
}

TEST(ElementIceCreamMachine, AMachineThatIsNoTargetSendsNothing) {
  PuzzleWorld w;
  // Chip 2 is the only target, so the ice creams have nothing to count toward. The machine still
  // has to wear down in five hits and free its footprint without any flight.
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(ice_cream_rows(), targets({{2, 30}})), 1).ok());
  ASSERT_TRUE(w.settle());
  const int32_t flights = w.main.tgv_ns.collect_flights;
  for (int turn = 1; turn <= 5; ++turn) {
    hit(w, 2, 2, turn);
    w.frame(40);
  }
  EXPECT_EQ(w.cid(2, 2), 0);
  w.frame(120);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, flights);
  EXPECT_EQ(level_busy(w), 0);
  EXPECT_FALSE(w.cell(3, 3).cd.is_busy);
}

// ---- jam ----

TEST(ElementJamJar, AJarBrokenByABlastBecomesJamThatTheSameBlastDoesNotHitAgain) {
  PuzzleWorld w;
  auto rows = with_chip(checker_rows(), 3, 3, "65");
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{66, 1}})), 1).ok());
  ASSERT_TRUE(w.settle());
  // Kept for comparison: breaking the jar puts a new view of another type in the cell, unlike the
  // ice-cream machine, which keeps its view.
  Accessor_Chip* jar = w.cell(3, 3).cd.acc;
  hit(w, 3, 3, 1, Board::power_up_bomb_id);
  EXPECT_EQ(w.cid(3, 3), 66);
  Accessor_Chip* jam = w.cell(3, 3).cd.acc;
  ASSERT_NE(jam, nullptr);
  EXPECT_NE(jam, jar);
  EXPECT_NE(dynamic_cast<AccessorChipElementJam*>(jam), nullptr);
  EXPECT_TRUE(has_entry(jam->anim, "play 2to1"));
  hit(w, 3, 3, 1, Board::power_up_bomb_id);  // the same blast
  EXPECT_EQ(w.cid(3, 3), 66);
  EXPECT_EQ(remaining(w, 66), 1);
  hit(w, 3, 3, 2, Board::power_up_bomb_id);  // the next turn's
  // Jam counts inside the hit itself, as no frame runs before the target is read.
  EXPECT_EQ(w.cid(3, 3), 0);
  EXPECT_EQ(remaining(w, 66), 0);
}

// ---- bird box ----

TEST(ElementBirdBox, TheThirdBirdOfTargetThreeBringsDownBothBoxes) {
  PuzzleWorld w;
  auto rows = with_chip(with_chip(checker_rows(), 1, 1, "80"), 5, 5, "80");
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{80, 3}})), 1).ok());
  ASSERT_TRUE(w.settle());
  auto* a = dynamic_cast<Accessor_ChipElementBirdBox*>(w.cell(1, 1).cd.acc.get());
  ASSERT_NE(a, nullptr);
  hit(w, 1, 1, 1);
  // The count of birds is static and shared by the boxes, so birds from either box add up toward
  // the one target of 3.
  EXPECT_EQ(Accessor_ChipElementBirdBox::get_total_birds_in_flight(), 1);
  hit(w, 5, 5, 2, 3);
  EXPECT_EQ(Accessor_ChipElementBirdBox::get_total_birds_in_flight(), 2);
  // Four lives are left, so this box is not worn out. It goes below because the third bird sets
  // destroy_all.
  EXPECT_EQ(w.cell(5, 5).cd.life, 4);
  EXPECT_FALSE(Accessor_ChipElementBirdBox::destroy_all);
  // The far box was hit earlier in this turn: the destroy-all hit still lands on it.
  hit(w, 1, 1, 2, 4);
  EXPECT_EQ(w.cid(5, 5), 0);
  EXPECT_EQ(w.cid(1, 1), 0);
  EXPECT_TRUE(Accessor_ChipElementBirdBox::destroy_all);
  // Both boxes are gone but the amount is unchanged: it drops when the birds arrive.
  EXPECT_EQ(remaining(w, 80), 3);
  w.frame(240);
  EXPECT_EQ(remaining(w, 80), 0);
  EXPECT_EQ(level_busy(w), 0);
}

TEST(ElementBirdBox, BirdsOfOneFrameLeaveOneStaggerApart) {
  PuzzleWorld w;
  auto rows = with_chip(with_chip(checker_rows(), 1, 1, "80"), 5, 5, "80");
  // With a target of 10, two birds stay well short of the number that would bring down the boxes.
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{80, 10}})), 1).ok());
  ASSERT_TRUE(w.settle());
  const float step = w.main.main_vars_s.ac->bird_box_bird_collect_delay;
  const int32_t flights = w.main.tgv_ns.collect_flights;
  hit(w, 1, 1, 1);
  hit(w, 5, 5, 1);
  const int one = static_cast<int>(step * 60);
  // One delay plus two frames of margin lets exactly one bird leave, and one more delay releases
  // the second. Birds leaving together would already show flights + 2 at the first check.
  w.frame(one + 2);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, flights + 1);
  w.frame(one);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, flights + 2);
  w.frame(240);
  EXPECT_EQ(remaining(w, 80), 8);
  EXPECT_EQ(level_busy(w), 0);
}

// ---- polaroid ----

TEST(ElementPolaroid, ThreeHitsShootOneBatchAndTheTargetClosesEveryPolaroid) {
  PuzzleWorld w;
  auto rows = with_chip(with_chip(checker_rows(), 1, 1, "23"), 4, 4, "23");
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{23, 2}})), 1).ok());
  ASSERT_TRUE(w.settle());
  auto* view = dynamic_cast<Accessor_ChipElementPolaroid*>(w.cell(1, 1).cd.acc.get());
  auto* other = dynamic_cast<Accessor_ChipElementPolaroid*>(w.cell(4, 4).cd.acc.get());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(other, nullptr);
  const int32_t flights = w.main.tgv_ns.collect_flights;
  for (int turn = 1; turn <= 3; ++turn) hit(w, 1, 1, turn);
  EXPECT_EQ(view->num_photos, 3);
  // A photo holds back level completion from its hit on, not just from take-off.
  EXPECT_EQ(level_busy(w), 3);
  w.frame(300);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, flights + 3);
  EXPECT_EQ(remaining(w, 23), 0);  // the third photo leaves it at 0
  EXPECT_EQ(level_busy(w), 0);
  EXPECT_EQ(w.cell(1, 1).cd.life, 0);
  // This polaroid was not hit. Meeting the shared target takes its life to 0 and plays its closing
  // clip as well.
  EXPECT_EQ(w.cell(4, 4).cd.life, 0);
  EXPECT_TRUE(has_entry(other->anim, "play Close"));
  EXPECT_EQ(w.cid(1, 1), 23);  // closed, it stays
  // Turn 9 is a new turn, so the hit is not a repeat. A closed polaroid takes no photo for it.
  hit(w, 1, 1, 9);
  EXPECT_EQ(view->num_photos, 0);
}

TEST(ElementPolaroid, APhotoWhoseTargetIsMetBeforeItLeavesIsDropped) {
  PuzzleWorld w;
  auto rows = with_chip(checker_rows(), 1, 1, "23");
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{23, 1}})), 1).ok());
  ASSERT_TRUE(w.settle());
  const int32_t flights = w.main.tgv_ns.collect_flights;
  hit(w, 1, 1, 1);
  EXPECT_EQ(level_busy(w), 1);
  int32_t index = -1;
  // The lookup returns a reference, so this empties the live target while the photo is still
  // waiting to leave. The photo must then give up its place in the busy count without flying.
  w.main.screen_puzzle_get_target_for_cid(23, index).amount = 0;
  w.frame(60);
  EXPECT_EQ(w.main.tgv_ns.collect_flights, flights);
  EXPECT_EQ(level_busy(w), 0);
}

TEST(ElementPolaroid, ALevelResetDropsThePhotosOnTheirWayWithoutCountingThem) {
  PuzzleWorld w;
  auto rows = with_chip(checker_rows(), 1, 1, "23");
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(rows_level(rows, targets({{23, 3}})), 1).ok());
  ASSERT_TRUE(w.settle());
  auto& photos = *w.main.spv_ns.custom_template_pools.at(Accessor_ChipElementPolaroid::PHOTO_TEMPLATE);
  const int32_t flights = w.main.tgv_ns.collect_flights;
  hit(w, 1, 1, 1);
  hit(w, 1, 1, 2);
  // Stops in the frame in which the first photo takes off, after 60 frames at most, so that the
  // reset meets a photo in flight.
  for (int f = 0; f < 60 && w.main.tgv_ns.collect_flights == flights; ++f) w.frame();
  ASSERT_GT(w.main.tgv_ns.collect_flights, flights);
  EXPECT_GT(photos.next(), 0);
  w.main.screen_puzzle_reset_level(false, false);
  EXPECT_EQ(photos.next(), 0);
  ASSERT_TRUE(w.settle());
  // Leaves time for a photo that outlived the reset to land, which would pull the amount below 3.
  w.frame(120);
  EXPECT_EQ(remaining(w, 23), 3);
  EXPECT_EQ(level_busy(w), 0);
}

// ---- soap and bubble ----

int bubbles_in(PuzzleWorld& w, int x0, int y0, int x1, int y1) {
  int n = 0;
  // Both corners are inclusive. A cell counts when its overlay has the bubble's cid and also a
  // view, so a bubble whose view is still to come is left out.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (w.cell(x, y).ocd.cid == Accessor_ChipElementBubble::cid && w.cell(x, y).ocd.acc) ++n;
    }
  }
  return n;
}

TEST(ElementSoap, ASoapInACornerCoversTheFourCellsOfItsSquareOnTheBoard) {
  PuzzleWorld w;
  w.load({"67 2 2 3 4 5 6 7 2 3 4", "3 4 5 6 7 2 3 4 5 6 7", "4 5 6 7 2 3 4 5 6 7 2", "5 6 7 2 3 4 5 6 7 2 3",
          "6 7 2 3 4 5 6 7 2 3 4", "7 2 3 4 5 6 7 2 3 4 5", "2 3 4 5 6 7 2 3 4 5 6", "3 4 5 6 7 2 3 4 5 6 7",
          "4 5 6 7 2 3 4 5 6 7 2", "5 6 7 2 3 4 5 6 7 2 3", "6 7 2 3 4 5 6 7 2 3 4"},
         {{"targets", targets({{21, 1}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* soap = w.cell(0, 0).cd.acc;
  ASSERT_NE(dynamic_cast<Accessor_ChipElementSoap*>(soap), nullptr);
  // The pair of 2s at (1, 0) and (2, 0) lies beside the soap. Its three by three square around (0,
  // 0) has only four cells on the board, and the count over all 11 by 11 cells shows that no
  // bubble landed elsewhere.
  ASSERT_TRUE(w.tap(1, 0));
  EXPECT_EQ(bubbles_in(w, 0, 0, 1, 1), 4);
  EXPECT_EQ(bubbles_in(w, 0, 0, 10, 10), 4);
  EXPECT_EQ(remaining(w, 21), 4);  // after the first turn the target follows the bubbles
  EXPECT_EQ(level_busy(w), 0);
  w.frame(2);
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(67)->lent(soap));
}

TEST(ElementSoap, TheCellOfACageKeepsItsCageAndTheOthersGetBubbles) {
  PuzzleWorld w;
  w.load({"2 3 4 5 6", "3 4/54 5 6 7", "4 5 67 7 2", "5 6 2 2 3", "6 7 3 4 5"}, {{"targets", targets({{21, 1}})}});
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.tap(2, 3));
  EXPECT_EQ(w.cell(1, 1).ocd.cid, 54);
  // Nine cells in the square less the caged one. The soap's own cell and the two cells of the
  // tapped pair are among the eight.
  EXPECT_EQ(bubbles_in(w, 1, 1, 3, 3), 8);
  EXPECT_EQ(level_busy(w), 0);
}

TEST(ElementSoap, BubbleIdsComeAtOnceAndTheirViewsWhenTheSoapsClipsEnd) {
  PuzzleWorld w;
  w.load({"2 3 4 5 6", "3 4 5 6 7", "4 5 67 7 2", "5 6 2 2 3", "6 7 3 4 5"}, {{"targets", targets({{21, 1}})}});
  ASSERT_TRUE(w.settle());
  // Queues the tap and steps single frames, so the loop can stop in the first frame that shows a
  // bubble id. All nine ids have to be there in that same frame.
  w.main.screen_puzzle_queue_tap(2, 3);
  int written = 0;
  for (int f = 0; f < 30 && written == 0; ++f) {
    w.frame();
    for (int y = 1; y <= 3; ++y) {
      for (int x = 1; x <= 3; ++x) written += w.cell(x, y).ocd.cid == Accessor_ChipElementBubble::cid;
    }
  }
  EXPECT_EQ(written, 9);
  EXPECT_EQ(bubbles_in(w, 1, 1, 3, 3), 0);
  // The nine bubbles without a view each hold back level completion until the view arrives.
  EXPECT_EQ(level_busy(w), 9);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(bubbles_in(w, 1, 1, 3, 3), 9);
  EXPECT_EQ(remaining(w, 21), 9);
}

TEST(ElementSoap, ALevelResetStopsItsSpawnsAndTakesItsViewBack) {
  PuzzleWorld w;
  w.load({"2 3 4 5 6", "3 4 5 6 7", "4 5 67 7 2", "5 6 2 2 3", "6 7 3 4 5"}, {{"targets", targets({{21, 1}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* soap = w.cell(2, 2).cd.acc;
  w.main.screen_puzzle_queue_tap(2, 3);
  // Waits for the id in the soap's own cell, the moment at which spawns are pending and the reset
  // has something to stop.
  for (int f = 0; f < 30 && w.cell(2, 2).ocd.cid != Accessor_ChipElementBubble::cid; ++f) w.frame();
  ASSERT_EQ(w.cell(2, 2).ocd.cid, Accessor_ChipElementBubble::cid);
  auto* view = dynamic_cast<Accessor_ChipElementSoap*>(soap);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->bubble_spawn_co_list.empty());
  w.main.screen_puzzle_reset_level(false, false);
  EXPECT_TRUE(view->bubble_spawn_co_list.empty());
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(67)->lent(soap));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(level_busy(w), 0);
  // A stopped spawn also has to give back its entry in the element stage's task count.
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
}

TEST(ElementBubble, TheTargetCountsTheBoardsBubblesBeforeAndAfterTheFirstTurn) {
  PuzzleWorld w;
  // The board starts with two bubbles, at (0, 0) and (1, 1), and that count replaces the amount
  // written in the level.
  w.load({"2/21 3 4 5 6", "3 4/21 5 6 7", "4 5 67 7 2", "5 6 2 2 3", "6 7 3 4 5"}, {{"targets", targets({{21, 5}})}});
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.board().pld.targets[0].amount, 2);
  EXPECT_EQ(remaining(w, 21), 2);  // not the file's 5
  ASSERT_TRUE(w.tap(2, 3));
  // The soap's square holds (1, 1), which has a bubble: eight more.
  EXPECT_EQ(remaining(w, 21), 10);
  // The static count has to agree with the target: 2 at the start plus 8 new ones.
  EXPECT_EQ(Accessor_ChipElementBubble::num_in_level, 10);
}

}  // namespace
}  // namespace Tovu
