/*
 * Checks the elements that collect removed basic chips: the canvas, the soda bottle and the disco
 * floor. level_of turns rows of tokens into a level, load_ok brings it to rest, and remove_at or a
 * tap sends chips towards a collector. A collector counts twice: amount_future falls when a chip
 * is promised, amount when that chip lands. The last promise holds the turn through num_busy, and
 * the last landing releases it and starts the ending, in which a canvas flies off, a bottle sprays
 * and a floor group breaks. Collectors on the board are found through static lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/text_label.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/level_load_result.h"
#include "puzzle/elements/accessor_chip_element_collectors.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;
using Canvas = Accessor_ChipElementCanvas;
using Bottle = Accessor_ChipElementSodaBottle;
using Floor = Accessor_ChipElementDiscoFloor;
using Custom = ChipDefinition::ChipCustomData;

const int H = Tovu::Test::HEAVY_ID;

// Rows of tokens: "." disabled, "_" enabled and empty, a chip id, "H" a heavy chip, a name of `named`
// (its chip object), "a/b" a chip and an overlay (either part a name or an id).
Value level_of(const std::vector<std::string>& rows, const std::map<std::string, Value>& named,
               Value targets = Value::array({Value{{"cid", 2}, {"amount", 50}}})) {
  // H is tested first, then the names, and what remains is read as a number. A misspelt name
  // therefore makes stoi throw instead of giving an empty cell.
  auto chip = [&](const std::string& token) {
    const auto it = named.find(token);
    if (token == "H") return Value{{"id", Tovu::Test::HEAVY_ID}};
    return it != named.end() ? it->second : Value{{"id", std::stoi(token)}};
  };
  Value cells = Value::array();
  for (size_t y = 0; y < rows.size(); ++y) {
    std::istringstream in(rows[y]);
    std::string token;
    // x advances for a disabled token too, so the columns stay aligned although no cell is written
    // for it.
    for (int x = 0; in >> token; ++x) {
      if (token == ".") continue;
      Value cell = {{"x", x}, {"y", static_cast<int>(y)}};
      const auto slash = token.find('/');
      // Without a slash the position is npos and substr returns the whole token. "2/A" gives chip
      // 2 with A over it.
      const std::string under = token.substr(0, slash);
      if (under != "_") cell["cid1"] = chip(under);
      if (slash != std::string::npos) cell["cid2"] = chip(token.substr(slash + 1));
      cells.push_back(cell);
    }
  }
  Value weights = Value::array();
  for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
  return {{"format_version", 12}, {"max_moves", 20},          {"level_index", 21},
          {"targets", targets},   {"spawn_weights", weights}, {"cells", cells}};
}

// A negative priority leaves the key out, which lets tests tell a missing priority from a written
// 0.
Value canvas(int amount, int colour, int priority = -1) {
  Value custom = {{"amount", amount}, {"color", colour}};
  if (priority >= 0) custom["priority"] = priority;
  return {{"id", Canvas::cid}, {"custom_data", custom}};
}

// Directions 0 and 1 make a bottle one cell wide and two high, 2 and 3 one that is two wide and
// one high.
Value bottle(int amount, int colour, int direction) {
  return {{"id", Bottle::cid}, {"custom_data", {{"amount", amount}, {"color", colour}, {"direction", direction}}}};
}

// The offsets place the counter of the group, not the tile itself.
Value floor_tile(int group, int amount, int colour, double ox = 0, double oy = 0) {
  return {{"id", Floor::cid},
          {"custom_data",
           {{"group_id", group}, {"amount", amount}, {"color", colour}, {"offset_x", ox}, {"offset_y", oy}}}};
}

// Returns the result without asserting, for tests that expect the level to be refused.
LevelLoadResult load(PuzzleWorld& w, const Value& level) {
  return w.main.screen_puzzle_headless_load_level(level.dump(), 1);
}

void load_ok(PuzzleWorld& w, const Value& level) {
  const auto result = load(w, level);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_TRUE(w.settle());
}

// Removes the chip at (x, y) as a match would.
void remove_at(PuzzleWorld& w, int x, int y, bool dont_play_collect_anim = false, bool dont_collect = false) {
  Board::Cell& cell = w.board().get_cell_at(x, y);
  w.main.screen_puzzle_remove_chip(cell, cell.cd, false, dont_play_collect_anim, dont_collect);
}

// Gives null when the view has another type, so a test can check the type and fetch the view in
// one step. The overlay flag picks the view of the upper chip of the cell.
template <class T>
T* view_at(PuzzleWorld& w, int x, int y, bool overlay = false) {
  Board::Cell& cell = w.cell(x, y);
  return dynamic_cast<T*>((overlay ? cell.ocd : cell.cd).acc.get());
}

int remaining(PuzzleWorld& w, int16_t cid) {
  int32_t index = -1;
  return w.main.screen_puzzle_get_remaining_target_for_cid(cid, index).amount;
}

// ---- custom data ----

TEST(CollectorCustomData, ReadsWritesAndRefusesBadValues) {
  // Runs each input through deserialize and, if accepted, back through serialize.
  Canvas::CustomDataSerializer canvas_s;
  Bottle::CustomDataSerializer bottle_s;
  Floor::CustomDataSerializer floor_s;
  struct Case {
    ChipDefinition::IChipCustomDataSerializer* s;
    Value in;
    // An empty optional means that deserialize must report an error; the written value is then not
    // looked at.
    std::optional<Custom> read;  // none: refused
    Value written;
  };
  auto custom = [](int v0, int v1, int v2, int v3, float v4 = 0, float v5 = 0) {
    return Custom{v0, v1, v2, v3, v4, v5};
  };
  // The slots differ by element: canvas and bottle start with amount and colour, the floor with
  // its group. Priority sits in the third slot for a canvas but in the fourth for a bottle and a
  // floor, whose third slots hold direction and colour. A priority of 0 is not written back, the
  // same as a missing one.
  const std::vector<Case> cases = {
      {&canvas_s, {{"amount", 12}, {"color", 4}}, custom(12, 4, 0, 0), {{"amount", 12}, {"color", 4}}},
      {&canvas_s,
       {{"amount", 3}, {"color", 7}, {"priority", 2}},
       custom(3, 7, 2, 0),
       {{"amount", 3}, {"color", 7}, {"priority", 2}}},
      {&canvas_s, {{"amount", 3}, {"color", 2}, {"priority", 0}}, custom(3, 2, 0, 0), {{"amount", 3}, {"color", 2}}},
      {&canvas_s, {{"color", 4}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", 3}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", -1}, {"color", 4}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", 3}, {"color", 1}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", 3}, {"color", 8}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", 3}, {"color", 4}, {"priority", -2}}, std::nullopt, nullptr},
      {&canvas_s, {{"amount", "3"}, {"color", 4}}, std::nullopt, nullptr},
      {&bottle_s,
       {{"amount", 5}, {"color", 6}, {"direction", 3}},
       custom(5, 6, 3, 0),
       {{"amount", 5}, {"color", 6}, {"direction", 3}}},
      {&bottle_s,
       {{"amount", 5}, {"color", 6}, {"direction", 1}, {"priority", 4}},
       custom(5, 6, 1, 4),
       {{"amount", 5}, {"color", 6}, {"direction", 1}, {"priority", 4}}},
      {&bottle_s, {{"amount", 5}, {"color", 6}}, std::nullopt, nullptr},
      {&bottle_s, {{"amount", 5}, {"color", 6}, {"direction", 4}}, std::nullopt, nullptr},
      {&floor_s,
       {{"group_id", 1}, {"amount", 8}, {"color", 3}, {"offset_x", 2.5}, {"offset_y", -1.0}},
       custom(1, 8, 3, 0, 2.5f, -1.0f),
       {{"group_id", 1}, {"amount", 8}, {"color", 3}, {"offset_x", 2.5}, {"offset_y", -1.0}}},
      {&floor_s,
       {{"group_id", 0}, {"amount", 8}, {"color", 3}, {"priority", 1}, {"offset_x", 0}, {"offset_y", 0}},
       custom(0, 8, 3, 1),
       {{"group_id", 0}, {"amount", 8}, {"color", 3}, {"priority", 1}, {"offset_x", 0.0}, {"offset_y", 0.0}}},
      {&floor_s, {{"group_id", 0}, {"amount", 8}, {"color", 3}, {"offset_x", 0}}, std::nullopt, nullptr},
      {&floor_s,
       {{"group_id", -1}, {"amount", 8}, {"color", 3}, {"offset_x", 0}, {"offset_y", 0}},
       std::nullopt,
       nullptr},
      {&floor_s,
       {{"group_id", 0}, {"amount", 8}, {"color", 3}, {"offset_x", "x"}, {"offset_y", 0}},
       std::nullopt,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.dump());
    Custom read;
    const auto error = c.s->deserialize(read, Value{{"custom_data", c.in}});
    if (!c.read) {
      EXPECT_TRUE(error.has_value());
      continue;
    }
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(read, *c.read);
    Value out = Value::object();
    c.s->serialize(read, out);
    // Compared as text, where 0 and 0.0 differ: offsets given as 0 must come back as 0.0.
    EXPECT_EQ(out["custom_data"].dump(), c.written.dump());
  }
  Custom none;
  // An object without custom_data is refused, not read as zeros.
  EXPECT_TRUE(canvas_s.deserialize(none, Value::object()).has_value());
}

TEST(CollectorCustomData, ABadValueIsALevelLoadError) {
  PuzzleWorld w;
  const auto result =
      load(w, level_of({"C _ 2", "_ _ 2"}, {{"C", {{"id", 60}, {"custom_data", {{"amount", 3}, {"color", 9}}}}}}));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error.rfind("Error: Can not load level ", 0), 0u) << result.error;
  // The message must also name the field, so that a level author can find the bad value.
  EXPECT_NE(result.error.find("color"), std::string::npos) << result.error;
}

TEST(CollectorCustomData, FootprintAndEditorPanel) {
  Bottle::CustomDataSerializer s;
  ChipDefinition def;
  for (const auto& [direction, w, h] :
       std::vector<std::tuple<int, int, int>>{{0, 1, 2}, {1, 1, 2}, {2, 2, 1}, {3, 2, 1}}) {
    const auto size = s.get_size(def, Custom{1, 2, direction, 0, 0, 0});
    EXPECT_EQ(size.first, w) << direction;
    EXPECT_EQ(size.second, h) << direction;
  }
  ChipSettingsView view;
  const Custom c{7, 5, 2, 3, 0, 0};
  s.to_view(c, view);
  EXPECT_EQ(view.text["Amount/Value"], "7");
  // The choice is an index that starts at the first basic colour, so colour 5 is shown as choice
  // 3.
  EXPECT_EQ(view.choice["Color/Value"], 3);
  EXPECT_EQ(view.choice["Direction/Value"], 2);
  Custom back;
  s.from_view(back, view);
  EXPECT_EQ(back, c);
  // Text that is no number reads as 0 and raises no error; the panel does not refuse it.
  view.text["Amount/Value"] = "abc";
  s.from_view(back, view);
  EXPECT_EQ(back.value0, 0);

  Floor::CustomDataSerializer fs;
  ChipSettingsView fv;
  fs.to_view(Custom{2, 9, 6, 0, 1.25f, -0.5f}, fv);
  // The panel shows one decimal, so 1.25 becomes 1.2 and the text holds less than the stored
  // value.
  EXPECT_EQ(fv.text["OffsetX/Value"], "1.2");
  EXPECT_EQ(fv.text["OffsetY/Value"], "-0.5");
}

// ---- canvas and the shared rules ----

TEST(ElementCanvas, PlacedWithItsCountsAndLinkedFootprint) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ 2", "_ _ 2", "2 2 2"}, {{"C", canvas(4, 4)}}));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->amount_initial, 4);
  EXPECT_EQ(c->amount_future, 4);
  EXPECT_EQ(c->color, ChipDefinition::Color::Pink);
  // A negative id marks a footprint cell that links back to its anchor.
  EXPECT_LT(w.cid(1, 1), 0);
  EXPECT_EQ(c->extra_state(w.cell(0, 0).cd), (Value{{"amount", 4}, {"amount_future", 4}, {"color", "Pink"}}));
  ASSERT_FALSE(c->txt_amounts.empty());
  EXPECT_EQ(c->txt_amounts[0]->text, "4");
  ASSERT_EQ(Canvas::canvases_on_board.size(), 1u);
  // Answers with the collector's own id when some canvas wants the colour and with 0 otherwise.
  // Here the canvas wants colour 4, so 2 gives 0, and so does 10, which is no basic chip.
  EXPECT_EQ(Canvas::is_a_valid_target(4), Canvas::cid);
  EXPECT_EQ(Canvas::is_a_valid_target(2), 0);
  EXPECT_EQ(Canvas::is_a_valid_target(10), 0);
}

// The higher priority is fed first, and equal ones follow placement. In the last case both keys
// are missing, which counts as a tie.
TEST(ElementCanvas, FedByPriorityThenOrderOfPlacement) {
  struct Case {
    int first_priority, second_priority;
    bool first_fed_first;
  };
  for (const Case& k : std::vector<Case>{{2, 0, false}, {0, 2, true}, {1, 1, true}, {-1, -1, true}}) {
    SCOPED_TRACE(std::to_string(k.first_priority) + " " + std::to_string(k.second_priority));
    PuzzleWorld w;
    load_ok(w, level_of({"A _ B _", "_ _ _ _", "2 2 2 2"},
                        {{"A", canvas(2, 2, k.first_priority)}, {"B", canvas(2, 2, k.second_priority)}}));
    Canvas* a = view_at<Canvas>(w, 0, 0);
    Canvas* b = view_at<Canvas>(w, 2, 0);
    Canvas* fed = k.first_fed_first ? a : b;
    Canvas* other = k.first_fed_first ? b : a;
    // No frame runs between the removals, so the promises alone decide. Two chips use up the first
    // canvas and the third goes to the other, taking it from 2 to 1.
    remove_at(w, 0, 2);
    remove_at(w, 1, 2);
    EXPECT_EQ(fed->amount_future, 0);
    EXPECT_EQ(other->amount_future, 2);
    remove_at(w, 2, 2);
    EXPECT_EQ(other->amount_future, 1);
  }
}

bool has_task(PuzzleWorld& w, int16_t cid) {
  for (const PuzzleTask& t : w.main.spv_ns.tasks_element_processing.actions) {
    // Deleted tasks stay in the list for a while, so they have to be skipped.
    if (!t.deleted && t.cid == cid) return true;
  }
  return false;
}

TEST(ElementCanvas, HoldsTheTurnFromLastPromiseToLastLanding) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ H", "_ _ H", "2 2 2"}, {{"C", canvas(3, 2)}}));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  auto& board = w.board();
  const int busy = board.num_busy;
  remove_at(w, 0, 2);
  remove_at(w, 1, 2);
  // Two of three promises do not hold the turn yet; the busy count rises with the one that brings
  // amount_future to 0.
  EXPECT_EQ(board.num_busy, busy);
  remove_at(w, 2, 2);
  EXPECT_EQ(c->amount_future, 0);
  EXPECT_EQ(board.num_busy, busy + 1);
  // Nothing has landed so far, which is why amount still shows 3.
  EXPECT_EQ(c->amount, 3);
  // A chip nobody wants any more goes the usual way.
  EXPECT_EQ(Canvas::is_a_valid_target(2), 0);
  EXPECT_FALSE(has_task(w, Canvas::cid));
  // The limit of 600 frames turns a chip that never lands into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 600 && c->amount > 0; ++i) w.frame();
  EXPECT_EQ(c->amount, 0);
  EXPECT_EQ(board.num_busy, busy);
  EXPECT_EQ(c->txt_amounts[0]->text, "0");
  // The closing task is queued only once the last chip has landed; a removal before that would
  // take away the target of chips still in flight.
  EXPECT_TRUE(has_task(w, Canvas::cid));
}

TEST(ElementCanvas, FinishedItFliesToItsCounterInTheTurn) {
  PuzzleWorld w;
  // The canvas is itself a target here, so finishing it must bring that count from 1 to 0.
  load_ok(w, level_of({"C _ H", "_ _ H", "2 2 2"}, {{"C", canvas(3, 2)}},
                      Value::array({Value{{"cid", 60}, {"amount", 1}}, Value{{"cid", 3}, {"amount", 9}}})));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  ASSERT_TRUE(w.tap(0, 2));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(c->amount, 0);
  EXPECT_EQ(remaining(w, 60), 0);
  EXPECT_NE(w.cid(0, 0), Canvas::cid);
  EXPECT_FALSE(has_task(w, Canvas::cid));
  EXPECT_EQ(w.board().num_busy, 0);
  // Separate from num_busy: this count covers flights that must end before the level may complete.
  EXPECT_EQ(w.board().num_busy_for_level_complete, 0);
  // The view must be back in its pool, or each finished canvas would use one up.
  EXPECT_FALSE(w.main.spv_ns.chip_go_pools.at(Canvas::cid)->lent(c));
}

TEST(ElementCanvas, TakesOnlyBasicChipsAndNeverWithDontCollect) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ 8", "_ _ 2"}, {{"C", canvas(3, 2)}}));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  const ChipDefinition& rocket = *w.main.spv_ns.cdefs.find(8);
  const ChipDefinition& blue = *w.main.spv_ns.cdefs.find(2);
  // Called directly, because the return value tells whether a canvas took the chip. Chip 8 is a
  // rocket and is refused for its kind; the blue one matches and is refused for the flag alone.
  EXPECT_FALSE(Canvas::on_chip_being_removed(w.cell(2, 0), nullptr, rocket, false, false));
  EXPECT_FALSE(Canvas::on_chip_being_removed(w.cell(2, 1), nullptr, blue, true, false));
  EXPECT_EQ(c->amount_future, 3);
  remove_at(w, 2, 1, false, true);
  EXPECT_EQ(c->amount_future, 3);
}

TEST(ElementCanvas, AnOverlayThatHoldsItsStateShieldsItButNotItsWanting) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ 2", "_ _ 2"}, {{"C", canvas(3, 2)}}));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  // An overlay without a view over the anchor.
  w.board().get_cell_at_no_link(0, 0).ocd.cid = Tovu::Test::STILL_OVERLAY_ID;
  remove_at(w, 2, 0);
  EXPECT_EQ(c->amount_future, 3);
  // A shielded canvas still reports that it wants blue, although the chip just removed did not
  // lower its count.
  EXPECT_EQ(Canvas::is_a_valid_target(2), Canvas::cid);
  w.board().get_cell_at_no_link(0, 0).ocd.cid = 0;
  remove_at(w, 2, 1);
  EXPECT_EQ(c->amount_future, 2);
}

TEST(ElementCanvas, WithoutCollectAnimationANewViewFliesAndTheRemovedOneGoesHome) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ 2", "_ _ 2"}, {{"C", canvas(3, 2)}}));
  Accessor_Chip* removed = w.cell(2, 0).cd.acc.get();
  // The pool check needs the view that is on the board now, so it is fetched before the removal.
  ASSERT_NE(removed, nullptr);
  auto* pool = w.main.spv_ns.chip_go_pools.at(2);
  ASSERT_TRUE(pool->lent(removed));
  // next() serves as the number of views lent out. It must be equal right after the removal, with
  // one back and one taken, and one lower when the flying view lands.
  const int32_t lent = pool->next();
  remove_at(w, 2, 0, true);
  // One view home, one out: no view is lost to the pool.
  EXPECT_EQ(pool->next(), lent);
  EXPECT_EQ(view_at<Canvas>(w, 0, 0)->amount_future, 2);
  EXPECT_GT(w.board().num_busy_for_level_complete, 0);  // the new view is flying
  for (int i = 0; i < 600 && w.board().num_busy_for_level_complete > 0; ++i) w.frame();
  EXPECT_EQ(pool->next(), lent - 1);
}

TEST(ElementCanvas, HitsDoNothingWhileItCounts) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ 2", "_ _ 2"}, {{"C", canvas(1, 2)}}));
  Board::Cell& cell = w.cell(0, 0);
  const int life = cell.cd.life;
  // Called past the usual damage path, so that nothing but the canvas itself can ignore the hit.
  view_at<Canvas>(w, 0, 0)->damaged_internal(cell, cell.cd, 10, 5, -1);
  EXPECT_EQ(cell.cd.life, life);
}

TEST(Collectors, OneFlightPerRemovedChipWhenTwoKindsWantIt) {
  PuzzleWorld w;
  load_ok(w, level_of({"C _ B 2", "_ _ _ 2", "H H H H"}, {{"C", canvas(1, 2)}, {"B", bottle(3, 2, 1)}}));
  Canvas* c = view_at<Canvas>(w, 0, 0);
  Bottle* b = view_at<Bottle>(w, 2, 0);
  ASSERT_NE(b, nullptr);
  const int flying = w.board().num_busy_for_level_complete;
  // Both collectors want blue. The canvas takes the chip, so the bottle stays at 3 and the flight
  // count rises by one, not two.
  remove_at(w, 3, 0);
  EXPECT_EQ(c->amount_future, 0);
  EXPECT_EQ(b->amount_future, 3);
  EXPECT_EQ(w.board().num_busy_for_level_complete, flying + 1);
  // The canvas wants no more: the bottle gets the next one.
  remove_at(w, 3, 1);
  EXPECT_EQ(b->amount_future, 2);
  // Two flights, since no frame has run and the first chip is still in the air.
  EXPECT_EQ(w.board().num_busy_for_level_complete, flying + 2);
}

// ---- soda bottle ----

TEST(ElementSodaBottle, FootprintAndPoseByDirection) {
  // lx and ly give the second cell of the footprint, which must link to the anchor at (0, 0).
  struct Case {
    int direction;
    const char* reset;
    int lx, ly;
  };
  for (const Case& k : std::vector<Case>{{0, "Reset_UpToDown", 0, 1},
                                         {1, "Reset_DownToUp", 0, 1},
                                         {2, "Reset_LeftToRight", 1, 0},
                                         {3, "Reset_RightToLeft", 1, 0}}) {
    SCOPED_TRACE(k.direction);
    PuzzleWorld w;
    const bool wide = k.lx == 1;
    // The board is chosen to fit the pose, with an empty cell where the second half of the bottle
    // lies.
    load_ok(w, level_of(wide ? std::vector<std::string>{"B _ H", "H H H"} : std::vector<std::string>{"B H H", "_ H H"},
                        {{"B", bottle(4, 6, k.direction)}}));
    Bottle* b = view_at<Bottle>(w, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(w.cid(k.lx, k.ly), 0);
    // The history lists what the animator was asked to play; the reset clip may be anywhere in it,
    // so it is searched by part of its name.
    const auto& h = b->anim.history();
    EXPECT_NE(
        std::find_if(h.begin(), h.end(), [&](const std::string& s) { return s.find(k.reset) != std::string::npos; }),
        h.end());
    EXPECT_EQ(b->extra_state(w.cell(0, 0).cd),
              (Value{{"amount", 4}, {"amount_future", 4}, {"color", "Red"}, {"direction", k.direction}}));
  }
}

TEST(ElementSodaBottle, FillsPopsAndSpraysItsRowThenEnds) {
  PuzzleWorld w;
  // The bottle sprays right along row 0 over heavy chips.
  load_ok(w, level_of({"B _ H H H", "2 2 H H H"}, {{"B", bottle(2, 2, 2)}},
                      Value::array({Value{{"cid", 78}, {"amount", 1}}, Value{{"cid", 3}, {"amount", 20}}})));
  Bottle* b = view_at<Bottle>(w, 0, 0);
  auto& board = w.board();
  const int busy = board.num_busy;
  // The tapped pair is exactly the two chips the bottle needs, so this one turn covers filling,
  // pop and spray.
  ASSERT_TRUE(w.tap(0, 1));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(b->amount, 0);
  // The pop: the chip left (the target counted at once), the spray hit the row.
  EXPECT_EQ(remaining(w, 78), 0);
  // Both ends of the row are checked: (2, 0) is next to the bottle and (4, 0) is the last cell, so
  // the spray has to cross the full width.
  EXPECT_NE(w.cid(2, 0), H);
  EXPECT_NE(w.cid(4, 0), H);
  EXPECT_EQ(w.cid(2, 1), H);  // the next row is untouched
  EXPECT_TRUE(b->spray_ended);
  // Both indices return to -1 when no task is held. One left set would point at a task that is
  // over.
  EXPECT_EQ(b->pt_index, -1);
  EXPECT_EQ(b->dummy_pt_index, -1);
  EXPECT_EQ(board.num_busy, busy);
  // Read without links, as the anchor cell itself has to be free again for new chips.
  EXPECT_FALSE(board.get_cell_at_no_link(0, 0).cd.is_busy);
}

TEST(ElementSodaBottle, TheLastPromiseHoldsTheTurnWithAPlaceholderUntilTheLastLanding) {
  PuzzleWorld w;
  load_ok(w, level_of({"B H H", "_ H H", "2 2 H"}, {{"B", bottle(2, 2, 0)}}));
  Bottle* b = view_at<Bottle>(w, 0, 0);
  auto& board = w.board();
  const int busy = board.num_busy;
  // Has to exist before the removals, since the first message is written during the second one.
  engine::LogCapture log;
  remove_at(w, 0, 2);
  EXPECT_EQ(b->dummy_pt_index, -1);
  remove_at(w, 1, 2);
  // The placeholder appears with the last promise, along with the raised busy count. It keeps the
  // turn open until the real task exists.
  EXPECT_GE(b->dummy_pt_index, 0);
  EXPECT_EQ(board.num_busy, busy + 1);
  for (int i = 0; i < 600 && b->amount > 0; ++i) w.frame();
  EXPECT_EQ(board.num_busy, busy);
  auto logged = [&](const std::string& text) {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [&](const engine::LogCapture::Line& l) { return l.text == text; });
  };
  // The messages carry the busy count after the change: one above the start at the last promise,
  // back at the start after the last landing.
  EXPECT_TRUE(logged("num busy increased 1 => 0 nb: " + std::to_string(busy + 1)));
  EXPECT_TRUE(logged("num busy decreased 0 nb: " + std::to_string(busy)));
  // The second landing retargeted the running fill; its end queues the pop.
  for (int i = 0; i < 120 && b->pt_index < 0; ++i) w.frame();
  EXPECT_GE(b->pt_index, 0);
  // The fill animation has ended and dropped its tween by the time the pop is queued.
  EXPECT_EQ(b->progress_tween, nullptr);
}

TEST(ElementSodaBottle, TheSprayEndsWithItsClipWhenNoMarkerLeftTheBoard) {
  PuzzleWorld w;
  load_ok(w, level_of({"B _ H", "2 2 H"}, {{"B", bottle(2, 2, 2)}}));
  Bottle* b = view_at<Bottle>(w, 0, 0);
  // No marker to leave the board: only the clip's end can end the spray.
  b->markers.clear();
  const int busy = w.board().num_busy;
  ASSERT_TRUE(w.tap(0, 1));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(b->amount, 0);
  EXPECT_FALSE(b->activated);
  EXPECT_TRUE(b->spray_ended);
  EXPECT_EQ(w.board().num_busy, busy);
  EXPECT_EQ(b->pt_index, -1);
}

// Calls the routine on single cells, without filling the bottle, so each kind of content is tested
// alone.
TEST(ElementSodaBottle, TheSprayCutsLivesSoItsHitDestroys) {
  PuzzleWorld w;
  load_ok(w, level_of({"B _ H H/202", "H H H M"}, {{"B", bottle(1, 2, 2)}, {"M", {{"id", Tovu::Test::BLOCKER_ID}}}}));
  Bottle* b = view_at<Bottle>(w, 0, 0);
  auto& board = w.board();
  // A blocker of three lives goes with the one hit.
  Board::Cell& blocker = board.get_cell_at_no_link(3, 1);
  ASSERT_EQ(blocker.cd.life, 3);
  // One ordinary hit would leave the blocker with two lives, so an empty cell shows that the
  // routine cut them first.
  b->soda_bottle_routine(blocker);
  EXPECT_EQ(blocker.cd.cid, 0);
  // A chip under a shielding overlay: the first hit takes the overlay, the second the chip.
  Board::Cell& shielded = board.get_cell_at_no_link(3, 0);
  // Confirms that token 202 in the level is the overlay this step relies on.
  ASSERT_EQ(shielded.ocd.cid, Tovu::Test::STILL_OVERLAY_ID);
  b->soda_bottle_routine(shielded);
  EXPECT_EQ(shielded.ocd.cid, 0);
  EXPECT_EQ(shielded.cd.cid, 0);
  // A busy chip ignores the spray.
  Board::Cell& held = board.get_cell_at_no_link(2, 0);
  held.cd.is_busy = true;
  b->soda_bottle_routine(held);
  EXPECT_EQ(held.cd.cid, H);
  // Cleared by hand, so the cell is not left held for the steps that follow.
  held.cd.is_busy = false;
  // An overlay alone goes without a hit; an oyster closed turns open before its hit.
  Board::Cell& lone = board.get_cell_at_no_link(2, 1);
  // Empties the cell without animation or collecting, so that no flight or target change disturbs
  // the next step.
  w.main.screen_puzzle_remove_chip(lone, lone.cd, true, true, true);
  lone.ocd.cid = Tovu::Test::STILL_OVERLAY_ID;
  lone.ocd.life = 3;
  b->soda_bottle_routine(lone);
  EXPECT_EQ(lone.ocd.cid, 0);

  Board::Cell& oyster = board.get_cell_at_no_link(1, 1);
  w.main.screen_puzzle_remove_chip(oyster, oyster.cd, true, true, true);
  oyster.cd.cid = Board::collectible_oyster_off_id;
  // Setting the id alone makes no view. This call prepares the chip for its cell before the spray
  // reaches it.
  w.main.screen_puzzle_prepare_chip_for_cell(Board::get_cell_index(oyster));
  b->soda_bottle_routine(oyster);
  // Holds both when the oyster ends up open and when it is gone; what must not remain is the
  // closed one.
  EXPECT_NE(oyster.cd.cid, Board::collectible_oyster_off_id);
}

// ---- disco floor ----

TEST(ElementDiscoFloor, TheFirstTileOfAGroupIsItsControllerWithItsCounter) {
  PuzzleWorld w;
  load_ok(w, level_of({"2/A 2/B 3/C", "H H H"},
                      {{"A", floor_tile(1, 4, 2, 3, 0)}, {"B", floor_tile(1, 9, 2)}, {"C", floor_tile(2, 5, 6)}}));
  // Three tiles give two entries, because the list holds one controller for each group.
  ASSERT_EQ(Floor::disco_floors_on_board.size(), 2u);
  Floor* a = view_at<Floor>(w, 0, 0, true);
  Floor* b = view_at<Floor>(w, 1, 0, true);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->is_controller);
  EXPECT_FALSE(b->is_controller);
  EXPECT_EQ(a->amount, 4);  // the tile placed first counts
  EXPECT_TRUE(a->tr_chip_target->game_object().active_self());
  EXPECT_FALSE(b->tr_chip_target->game_object().active_self());
  // The chip under a tile is held busy for as long as the tile covers it.
  EXPECT_TRUE(w.cell(0, 0).cd.is_busy);
  // A tile that is no controller reports its group alone; the amounts live in the controller.
  EXPECT_EQ(b->extra_state(w.cell(1, 0).ocd), (Value{{"group", 1}}));
  EXPECT_EQ(a->extra_state(w.cell(0, 0).ocd),
            (Value{{"group", 1}, {"amount", 4}, {"amount_future", 4}, {"color", "Blue"}}));
  // Counter at board position (2.5, -0.5).
  const engine::Vec3 p = w.main.screen_puzzle_calculate_pos_on_board(2.5f, -0.5f, true);
  // The board position is local to the chips holder, so it is turned into world space before it is
  // compared with the counter.
  const engine::Vec3 at = w.main.spv_ns.go_chips_holder->transform().transform_point({p.x, p.y, 0});
  EXPECT_NEAR(a->tr_chip_target->position().x, at.x, 0.01);
  EXPECT_NEAR(a->tr_chip_target->position().y, at.y, 0.01);
  EXPECT_EQ(Floor::is_a_valid_target(2), Floor::cid);
  EXPECT_EQ(Floor::is_a_valid_target(6), Floor::cid);
  EXPECT_EQ(Floor::is_a_valid_target(3), 0);
}

TEST(ElementDiscoFloor, NegativeCounterOffsetsAreClampedToTheBoardEdge) {
  PuzzleWorld w;
  load_ok(w, level_of({"2/A H", "H H"}, {{"A", floor_tile(0, 2, 3, -4, -2)}}));
  Floor* a = view_at<Floor>(w, 0, 0, true);
  // Offsets of -4 and -2 count as 0, and the half cell then gives -0.5 on both axes.
  const engine::Vec3 p = w.main.screen_puzzle_calculate_pos_on_board(-0.5f, -0.5f, true);
  const engine::Vec3 at = w.main.spv_ns.go_chips_holder->transform().transform_point({p.x, p.y, 0});
  EXPECT_NEAR(a->tr_chip_target->position().x, at.x, 0.01);
  EXPECT_NEAR(a->tr_chip_target->position().y, at.y, 0.01);
}

// A tile is drawn from four corner pieces, each with its own block of eight entries, starting at
// 0, 8, 16 and 24. The number added to the start depends on which neighbours belong to the same
// group.
TEST(ElementDiscoFloor, CornerPiecesFollowTheGroup) {
  PuzzleWorld w;
  load_ok(w, level_of({"2/A 2/A 2/B", "2/A 2/A H", "H H H"}, {{"A", floor_tile(1, 4, 2)}, {"B", floor_tile(2, 4, 3)}}));
  auto entries = [](Floor* f) {
    std::vector<int32_t> out;
    for (const auto& p : f->pieces) out.push_back(p.entry);
    return out;
  };
  // The upper left tile: right, lower and their diagonal belong to it.
  EXPECT_EQ(entries(view_at<Floor>(w, 0, 0, true)), (std::vector<int32_t>{0, 8 + 2, 16 + 4, 24 + 7}));
  // A lone tile of another group.
  EXPECT_EQ(entries(view_at<Floor>(w, 2, 0, true)), (std::vector<int32_t>{0, 8, 16, 24}));
}

TEST(ElementDiscoFloor, TheGroupBreaksEverywhereWhenItsAmountRunsOut) {
  PuzzleWorld w;
  // Groups 1 and 2 both want two blue chips, and the tap supplies three. Group 1 takes two and
  // breaks, the third leaves group 2 one short.
  load_ok(w, level_of({"H/A H 2", "H H 2", "H/A H/B 2"}, {{"A", floor_tile(1, 2, 2)}, {"B", floor_tile(2, 2, 2)}},
                      Value::array({Value{{"cid", 81}, {"amount", 9}}, Value{{"cid", 3}, {"amount", 9}}})));
  Floor* controller = view_at<Floor>(w, 0, 0, true);
  ASSERT_TRUE(w.tap(2, 0));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(controller->amount, 0);
  // Group 2 still wants blue.
  EXPECT_EQ(Floor::is_a_valid_target(2), Floor::cid);
  EXPECT_EQ(w.cell(0, 0).ocd.cid, 0);
  EXPECT_EQ(w.cell(0, 2).ocd.cid, 0);  // not connected to the controller, same group
  EXPECT_EQ(w.cell(1, 2).ocd.cid, Floor::cid);
  EXPECT_FALSE(w.cell(0, 0).cd.is_busy);
  EXPECT_FALSE(w.cell(0, 2).cd.is_busy);
  // The chip under group 2 stays held, which shows that the release is limited to the group that
  // broke.
  EXPECT_TRUE(w.cell(1, 2).cd.is_busy);
  // Two tiles of group 1 broke, so the target goes from 9 to 7: it counts tiles, not groups.
  EXPECT_EQ(remaining(w, 81), 7);
}

}  // namespace
}  // namespace Tovu
