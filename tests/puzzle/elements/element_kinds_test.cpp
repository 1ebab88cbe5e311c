/*
 * Plays small boards without a screen and checks how single element kinds take hits, change look,
 * count towards targets and give their views back to pools. A test loads rows or a level text into
 * a PuzzleWorld, lets the board settle, then hits a cell directly or taps it. It reads the outcome
 * from the cell data, the clip history of the view, the remaining targets and the busy counters.
 * Direct hits bypass the tap, so such tests set the turn number and advance frames themselves.
 * Clip and flight lengths are turned into frames at 60 per second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "puzzle/elements/accessor_chip_element_overlays.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using Test::PuzzleWorld;

// Looks for an exact entry anywhere in the history, such as "play Destroy3" or "sample Reset3". A
// match tells that the clip was played or posed at some point, not that it is the latest one.
bool has_entry(const ChipClips& anim, const std::string& entry) {
  const auto& h = anim.history();
  return std::find(h.begin(), h.end(), entry) != h.end();
}

// Refills of one colour only (the reader wants all six listed).
Value one_colour(int colour) {
  // one_colour(7) gives colours 2 to 6 weight 0 and colour 7 weight 100. A colour outside 2 to 7
  // would leave every weight at 0.
  Value out = Value::array();
  for (int c = 2; c <= 7; ++c) out.push_back({{"cid", c}, {"weight", c == colour ? 100 : 0}});
  return out;
}

// The order matters: tests read remaining_targets by position, so the first pair given here is
// remaining_targets[0].
Value targets(std::initializer_list<std::pair<int, int>> list) {
  Value out = Value::array();
  for (const auto& [cid, amount] : list) out.push_back({{"cid", cid}, {"amount", amount}});
  return out;
}

// Entry i of the list describes column i of the 11 board columns. Id 0 means no portal end, and
// the shared id 1 pairs the two ends: column_portals(0, 2) makes chips that leave the bottom of
// column 0 come in at the top of column 2.
Value column_portals(int entry_column, int exit_column) {
  Value list = Value::array();
  for (int i = 0; i < 11; ++i) {
    list.push_back({{"enter_id", i == entry_column ? 1 : 0}, {"exit_id", i == exit_column ? 1 : 0}});
  }
  return list;
}

ObjectPool<Accessor_Chip>& pool_of(PuzzleWorld& w, int16_t cid) { return *w.main.spv_ns.chip_go_pools.at(cid); }

// Hits the chip of a cell as an adjacent match of `colour` would, in turn `turn`.
void hit(PuzzleWorld& w, int x, int y, int32_t turn, int16_t colour = 2) {
  // The turn is set by hand because elements such as the box take one hit per turn. Repeating a
  // number tests the refusal, and a new number lets the next hit through.
  w.main.spv_ns.turn_index = turn;
  w.main.damage_chip(w.cell(x, y), colour, -1, false, false, false, false, false, -1);
}

// The box changes its chip id with its life: 25 has three lives, 24 two and 18 one. The view
// pointer is taken once at the start, as the same view plays all three destroy clips and outlives
// the cell's reference to it.
TEST(ElementBox, ThreeLivesGoInThreeTurnsAndTheViewReturnsAfterItsLastClip) {
  PuzzleWorld w;
  w.load({"25 3", "4 5"}, {{"targets", targets({{18, 3}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* view = w.cell(0, 0).cd.acc;
  ASSERT_NE(dynamic_cast<Accessor_ChipElementBox*>(view), nullptr);
  EXPECT_TRUE(has_entry(view->anim, "sample Reset3"));

  hit(w, 0, 0, 1);
  EXPECT_EQ(w.cid(0, 0), 24);
  EXPECT_TRUE(has_entry(view->anim, "play Destroy3"));
  hit(w, 0, 0, 1);  // one hit per turn
  EXPECT_EQ(w.cell(0, 0).cd.life, 2);
  hit(w, 0, 0, 2);
  EXPECT_EQ(w.cid(0, 0), 18);
  EXPECT_TRUE(has_entry(view->anim, "play Destroy2"));
  hit(w, 0, 0, 3);
  EXPECT_EQ(w.cell(0, 0).cd.acc, nullptr);
  EXPECT_TRUE(has_entry(view->anim, "play Destroy1"));
  // Counted at once; the box never flies to the counter.
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 2);
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 0);

  // The chip was placed as 25, yet its view is on loan from the pool of 18. The loan lasts past
  // the removal so that the last clip can be seen.
  EXPECT_TRUE(pool_of(w, 18).lent(view));
  // The clip length in seconds becomes frames at 60 per second. The two extra frames cover the
  // rounding down and the step in which the view is handed back.
  const int frames = static_cast<int>(view->anim.length("Destroy1") * 60) + 2;
  w.frame(frames);
  EXPECT_FALSE(pool_of(w, 18).lent(view));
}

// A level of one macaron at (0, 0) with the given custom data.
std::string macaron_level(const Value& custom) {
  // The chip is written as 85, the macaron with three lives, while the target names 83. Null
  // custom data leaves the key out altogether, which is how the case without a colour is made.
  Value chip = {{"id", 85}};
  if (!custom.is_null()) chip["custom_data"] = custom;
  Value level = {{"format_version", 12},
                 {"max_moves", 10},
                 {"level_index", 21},
                 {"targets", targets({{83, 1}})},
                 {"spawn_weights", one_colour(2)}};
  level["cells"] = Value::array({{{"x", 0}, {"y", 0}, {"cid1", chip}}, {{"x", 1}, {"y", 0}, {"cid1", {{"id", 3}}}}});
  return level.dump();
}

// Colour 4 in the level is Pink. The hit therefore passes 4 as the matching colour, and the
// default 2 would not do.
TEST(ElementMacaron, ItsColourComesFromTheLevelAndOnlyThatColourHitsIt) {
  PuzzleWorld w;
  ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(macaron_level({{"color", 4}}), 1).ok());
  ASSERT_TRUE(w.settle());
  auto* view = dynamic_cast<Accessor_ChipElementMacaron*>(w.cell(0, 0).cd.acc.get());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(has_entry(view->anim, "sample Reset_Pink"));
  EXPECT_EQ(view->extra_state(w.cell(0, 0).cd), (Value{{"color", "Pink"}}));
  EXPECT_TRUE(view->is_color_match(w.cell(0, 0), w.cell(0, 0).cd, ChipDefinition::Color::Pink));
  EXPECT_FALSE(view->is_color_match(w.cell(0, 0), w.cell(0, 0).cd, ChipDefinition::Color::Blue));

  hit(w, 0, 0, 1, 4);
  EXPECT_EQ(w.cid(0, 0), 84);
  EXPECT_TRUE(has_entry(view->anim, "play 3-2"));

  const Value snapshot = w.main.screen_puzzle_headless_snapshot();
  // Lives are listed by cell index. Index 0 is the macaron after one hit, 3 - 1 = 2, and index 2
  // lies outside the two cells of the level. The extra state is keyed by the same index, written
  // as text.
  EXPECT_EQ(snapshot["lives"][0], 2);
  EXPECT_EQ(snapshot["lives"][2], 0);  // a disabled cell
  EXPECT_EQ(snapshot["extra"], (Value{{"0", {{"color", "Pink"}}}}));
  EXPECT_EQ(snapshot["overlay_extra"], Value::object());
}

TEST(ElementMacaron, AColourOutsideTheBasicOnesRefusesTheLevel) {
  PuzzleWorld w;
  // In turn: a number above the basic colours, one below them, a name in place of a number, and no
  // custom data at all.
  for (const Value& custom : {Value{{"color", 8}}, Value{{"color", 1}}, Value{{"color", "Pink"}}, Value()}) {
    const auto result = w.main.screen_puzzle_headless_load_level(macaron_level(custom), 1);
    EXPECT_FALSE(result.ok()) << custom.dump();
    // rfind with start position 0 can match only at the beginning, so this checks that the error
    // starts with the prefix.
    EXPECT_EQ(result.error.rfind(LevelLoadResult::ERROR_PREFIX, 0), 0u) << result.error;
  }
}

// The view compares the life with the previous_life it last showed, not with the size of the hit.
// Here it last showed 9 and finds 7, so bulbs 0 and 1 break, bulb 2 stays, and the target drops
// from 9 to 7.
TEST(ElementChandelier, ALifeCutBeforeTheHitBreaksTwoBulbsAndCountsTwice) {
  PuzzleWorld w;
  w.load({"39 _ 3", "_ _ 4", "5 6 7"}, {{"targets", targets({{39, 9}})}});
  ASSERT_TRUE(w.settle());
  Board::Cell& cell = w.cell(0, 0);
  auto* view = dynamic_cast<Accessor_ChipElementChandelier*>(cell.cd.acc.get());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(cell.cd.life, 9);
  cell.cd.life = 8;  // cut by another rule
  hit(w, 0, 0, 1);
  EXPECT_EQ(cell.cd.life, 7);
  EXPECT_TRUE(has_entry(view->anim_bulbs[0], "play Chandelier_Bulb"));
  EXPECT_TRUE(has_entry(view->anim_bulbs[1], "play Chandelier_Bulb"));
  EXPECT_FALSE(has_entry(view->anim_bulbs[2], "play Chandelier_Bulb"));
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 7);
  EXPECT_EQ(view->previous_life, 7);
}

// The chandelier at (0, 0) covers two by two cells, the other three written as "_". Its data is
// cleared by the hit at once, but (1, 1) must stay busy, or chips would fall into the space while
// the destroy clip still fills it.
TEST(ElementChandelier, ItsFootprintStaysBusyUntilItsClipAllowsTheFall) {
  PuzzleWorld w;
  w.load({"39 _ 3", "_ _ 4", "5 6 7"}, {{"targets", targets({{2, 5}})}});
  ASSERT_TRUE(w.settle());
  Board::Cell& cell = w.cell(0, 0);
  Accessor_Chip* view = cell.cd.acc;
  // One life left makes the next hit the last one, without playing nine turns.
  cell.cd.life = 1;
  hit(w, 0, 0, 1);
  EXPECT_EQ(cell.cd.cid, 0);
  EXPECT_TRUE(w.cell(1, 1).cd.is_busy);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 1);
  w.frame(static_cast<int>(view->anim.length("Chandelier_Destroy") * 60) + 3);
  EXPECT_FALSE(w.cell(1, 1).cd.is_busy);
  EXPECT_EQ(w.main.spv_ns.tasks_element_processing.num_actions, 0);
  EXPECT_FALSE(pool_of(w, 39).lent(view));
}

// Column 0: a blue pair over a one-life ice that joins a region of 3-life ice;
// (3, 4) is 3-life ice apart from the region.
const std::vector<std::string> ICE_ROWS = {"2 3 5 6", "2 4 6 5", "5/74 6 3 4", "3/76 7 4 3", "4/76 5 7 6/76"};

// The tapped pair at (0, 0) and (0, 1) breaks the ice at (0, 2), which starts a cascade down
// column 0. The ice at (0, 3) and (0, 4) goes from 3 to 2 once each, though every hit ice passes
// the cascade on. The ice at (3, 4) touches no other ice and keeps its 3 lives.
TEST(ElementIce, ABrokenIceHitsItsRegionOnceRingByRingAndOnceMoreNextTurn) {
  PuzzleWorld w;
  w.load(ICE_ROWS, {{"spawn_weights", one_colour(7)}});
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.tap(0, 0));
  EXPECT_EQ(w.cell(0, 2).ocd.cid, 0);
  // One cascade hit each: the cascades started by the hit ice carry the same uid.
  EXPECT_EQ(w.cell(0, 3).ocd.life, 2);
  EXPECT_EQ(w.cell(0, 3).ocd.cid, 75);
  EXPECT_EQ(w.cell(0, 4).ocd.life, 2);
  EXPECT_EQ(w.cell(3, 4).ocd.life, 3);
  auto* ice = dynamic_cast<Accessor_ChipElementIce*>(w.cell(0, 3).ocd.acc.get());
  ASSERT_NE(ice, nullptr);
  EXPECT_TRUE(ice->ice_damager_uid_list.empty());  // emptied after the turn
  EXPECT_EQ(ice->txt_life, "2");
  EXPECT_EQ(w.main.spv_ns.board.num_busy, 0);

  // Within a turn a second cascade is refused; in the next one it is taken.
  auto& spv = w.main.spv_ns;
  // A new turn must begin first, since the tap's cascade already used up this ice's hit for the
  // old one. Then uid 4242 takes the life from 2 to 1, and 4343 in the same turn changes nothing.
  spv.turn_index += 1;
  w.main.damage_overlay(w.cell(0, 3), Accessor_ChipElementIce::cid, 4242, true);
  EXPECT_EQ(w.cell(0, 3).ocd.life, 1);
  w.main.damage_overlay(w.cell(0, 3), Accessor_ChipElementIce::cid, 4343, true);
  EXPECT_EQ(w.cell(0, 3).ocd.life, 1);
  // The neighbour is hit some frames later by a running task, so the frames have to pass before
  // its life and the task count are read.
  w.frame(10);
  EXPECT_EQ(w.cell(0, 4).ocd.life, 1);
  EXPECT_EQ(w.cell(3, 4).ocd.life, 3);
  EXPECT_EQ(spv.tasks_element_processing.num_actions, 0);
}

// The reset comes while the cascade is still between two rings. A task left running would reach
// (0, 4) of the new board and take a life there, so that cell must still have 3 after ten more
// frames.
TEST(ElementIce, ALevelResetDuringACascadeLeavesNoTaskRunning) {
  PuzzleWorld w;
  w.load(ICE_ROWS);
  ASSERT_TRUE(w.settle());
  auto& spv = w.main.spv_ns;
  spv.turn_index += 1;
  w.main.damage_overlay(w.cell(0, 3), Accessor_ChipElementIce::cid, 4242, true);
  ASSERT_EQ(spv.tasks_element_processing.num_actions, 1);
  w.main.screen_puzzle_reset_level(false, false);
  for (const auto& handle : spv.coroutines) EXPECT_TRUE(handle.done());
  w.frame(10);
  // The cascade did not go on into the rebuilt board.
  EXPECT_EQ(w.cell(0, 4).ocd.life, 3);
  EXPECT_EQ(spv.tasks_element_processing.num_actions, 0);
}

TEST(ElementCage, ACollectibleOnItsColumnsLastRowIsCollectedWhenTheCageGoesUnlessTheColumnFeedsAPortal) {
  const std::vector<std::string> rows = {"2 3 4", "2 5 6", "19/54 4 3"};
  struct Case {
    bool portal;
    int32_t remaining;
  };
  // The tap at (0, 0) removes the pair above the cage and breaks it. In the plain column the freed
  // cupcake already stands on the last row and is collected, 1 to 0. With column 0 as a portal
  // entry that row is no exit, so the count stays at 1.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.portal ? "portal column" : "own exit column");
    PuzzleWorld w;
    // The second target, twenty chips of colour 2, cannot be met by one tap, so collecting the
    // cupcake does not complete the level.
    Value extra = {{"targets", targets({{19, 1}, {2, 20}})}};
    if (c.portal) extra["column_portal_settings"] = column_portals(0, 2);
    w.load(rows, extra);
    ASSERT_TRUE(w.settle());
    Accessor_Chip* cupcake = w.cell(0, 2).cd.acc;
    ASSERT_NE(cupcake, nullptr);
    EXPECT_TRUE(has_entry(cupcake->anim, "play Cage_Init"));
    ASSERT_TRUE(w.tap(0, 0));
    EXPECT_EQ(w.cell(0, 2).ocd.cid, 0);
    EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, c.remaining);
    EXPECT_TRUE(has_entry(cupcake->anim, "play Cage_FInit"));
  }
}

TEST(ElementGrass, LooksAlternateByCellParity) {
  PuzzleWorld w;
  w.load({"2 3 4", "5 6/53 7/53"});
  ASSERT_TRUE(w.settle());
  // The index is y * 11 + x, so (1, 1) is 12 and (2, 1) is 13. The even cell gets GrassB and the
  // odd one GrassA.
  auto* b = dynamic_cast<Accessor_ChipElementGrass*>(w.cell(1, 1).ocd.acc.get());  // index 12
  auto* a = dynamic_cast<Accessor_ChipElementGrass*>(w.cell(2, 1).ocd.acc.get());  // index 13
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->tap_anim_name, "Tap_GrassA");
  EXPECT_TRUE(has_entry(a->anim, "sample Reset_GrassA"));
  EXPECT_EQ(b->tap_anim_name, "Tap_GrassB");
  EXPECT_TRUE(has_entry(b->anim, "sample Reset_GrassB"));
}

TEST(ElementGrass, BreaksWithTheChipOnIt) {
  PuzzleWorld w;
  w.load({"2 3 4", "2/53 6 7"}, {{"targets", targets({{53, 1}, {2, 20}})}});
  ASSERT_TRUE(w.settle());
  // The grass lies under the lower chip of the tapped pair, so it is hit by that chip's own
  // removal and not by a neighbour.
  ASSERT_TRUE(w.tap(0, 0));
  EXPECT_EQ(w.cell(0, 1).ocd.cid, 0);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 0);
}

// Every view of every kind back in its pool after its removal, once its clips ended.
TEST(ElementKinds, EveryKindsViewReturnsToItsPoolAfterItsRemoval) {
  // A token with a slash puts an overlay on a chip, and the overlay is what gets removed. "m85" is
  // no row token: the macaron needs a colour in its custom data, so it goes through macaron_level.
  for (const char* token : {"17", "26", "18", "25", "19", "33", "34", "35", "42", "44", "64", "m85", "2/53", "2/54",
                            "2/76", "82", "56", "88", "79"}) {
    SCOPED_TRACE(token);
    PuzzleWorld w;
    if (std::string(token) == "m85") {
      ASSERT_TRUE(w.main.screen_puzzle_headless_load_level(macaron_level({{"color", 6}}), 1).ok());
    } else {
      w.load({std::string(token) + " 3", "4 5"}, {{"targets", targets({{2, 20}})}});
    }
    ASSERT_TRUE(w.settle());
    Board::Cell& cell = w.cell(0, 0);
    const bool overlay = std::string(token).find('/') != std::string::npos;
    Board::ChipData& cd = overlay ? cell.ocd : cell.cd;
    Accessor_Chip* view = cd.acc;
    ASSERT_NE(view, nullptr);
    // cd refers to the live cell, which the removal changes, so the id that finds the pool is
    // saved beforehand.
    const int16_t cid = cd.cid;
    if (overlay) {
      w.main.destroy_overlay(cell, 2, -1);
    } else {
      w.main.screen_puzzle_remove_chip(cell, cd, false, false, false);
    }
    // 120 frames are two seconds, time for the destroy clips to end. The view is still read after
    // its return, as the pool keeps the object for its next use.
    w.frame(120);
    EXPECT_FALSE(pool_of(w, cid).lent(view));
    // Posed back to its template's look, not the last frame of its destroy clip.
    EXPECT_FALSE(view->anim.player()->is_playing());
    EXPECT_EQ(view->transform().local_scale().x, 1.0f);
    if (const auto* look = view->game_object().get_component<engine::Look>()) {
      EXPECT_EQ(look->alpha(), 1.0f);
    }
    EXPECT_EQ(w.main.spv_ns.board.num_busy, 0);
    EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 0);
  }
}

TEST(CollectFlight, HoldsTheLevelsEndUntilThePieceLands) {
  PuzzleWorld w;
  w.load({"2 2 3", "4 5 6"}, {{"targets", targets({{2, 10}})}});
  ASSERT_TRUE(w.settle());
  ASSERT_TRUE(w.main.main_vars_s.ac);
  // The tap is only queued and a single frame run, to catch the board while the pieces are in
  // flight. The target still reads 10 then, and falls to 8 once both have landed.
  w.main.screen_puzzle_queue_tap(0, 0);
  w.frame();
  // The tapped pair flies; the board may wait for a tap only once it landed.
  EXPECT_GT(w.main.spv_ns.board.num_busy_for_level_complete, 0);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 10);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 0);
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 8);
  EXPECT_NE(w.main.screen_puzzle_get_target_holder(0), nullptr);
  // The level has one target, so index 4 has no holder and the lookup gives null.
  EXPECT_EQ(w.main.screen_puzzle_get_target_holder(4), nullptr);
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

// Column 1 has no cells, and the cells of column 2 start empty, so they can fill only through the
// portal. The looks are keyed by portal id and end. The entry stands at the last row of column 0
// and the exit at the first row of column 2.
TEST(ElementPortal, LooksStandOnBothEndsAndBurstWhenAChipPasses) {
  PuzzleWorld w;
  w.load({"2 . _", "3 . _"}, {{"spawn_weights", one_colour(6)}, {"column_portal_settings", column_portals(0, 2)}});
  auto& portals = w.main.spv_ns.acc_portals;
  ASSERT_EQ(portals.size(), 2u);
  Accessor_ChipElementPortal* entry = portals.at("1Entry");
  Accessor_ChipElementPortal* exit = portals.at("1Exit");
  EXPECT_TRUE(entry->anim.is_playing("Portal_Idle"));
  EXPECT_EQ(entry->transform().local_position().x, w.main.screen_puzzle_calculate_chip_pos(0, 1, true).x);
  EXPECT_EQ(exit->transform().local_position().y, w.main.screen_puzzle_calculate_chip_pos(2, 0, true).y);
  ASSERT_TRUE(w.settle());
  EXPECT_TRUE(has_entry(entry->anim, "play Portal_Burst"));
  EXPECT_TRUE(has_entry(exit->anim, "play Portal_Burst"));
  // A board without portals shows none.
  w.load({"2 3", "4 5"});
  EXPECT_TRUE(portals.empty());
  // The next index of the pool is back at 0, so a later board with portals starts again from the
  // first look.
  EXPECT_EQ(w.main.spv_ns.portal_pool->next(), 0);
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

// Counts over the whole record, which is not cleared here, so a caller compares with a count taken
// before.
int count_started(const PuzzleWorld& w, SoundID sound) {
  const auto& started = w.main.msv_ns.started;
  return static_cast<int>(
      std::count_if(started.begin(), started.end(), [&](const auto& s) { return s.sound_id == sound; }));
}

TEST(ElementSounds, ManyViewsOfAKindHitInOneFrameStartItsSoundOnce) {
  // A number left by an earlier test could equal the current frame of this one, and the first
  // sound would then be held back.
  Accessor_ChipElementBox::last_sound_frame = -1;  // kept across engines: frame counts start over
  PuzzleWorld w;
  w.load({"25 25 25", "3 4 5"});
  ASSERT_TRUE(w.settle());
  w.frame();  // a frame of its own: nothing else started a sound in it
  const int before = count_started(w, SoundID::Puzzle_Element_Box);
  for (int x = 0; x < 3; ++x) hit(w, x, 0, 1);
  EXPECT_EQ(count_started(w, SoundID::Puzzle_Element_Box), before + 1);
  w.frame();
  // This hit needs both a new frame for the sound and a new turn for the box, which would refuse a
  // second hit in turn 1.
  hit(w, 0, 0, 2);
  EXPECT_EQ(count_started(w, SoundID::Puzzle_Element_Box), before + 2);
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

TEST(CollectFlight, FliesToTheHolderSwingingItsFirstChildAndPutsItBack) {
  PuzzleWorld w;
  w.load({"2 3 4", "5 6 7"}, {{"targets", targets({{2, 10}})}});
  ASSERT_TRUE(w.settle());
  Accessor_Chip* view = w.cell(0, 0).cd.acc;
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->transform().child_count(), 0u);
  engine::Transform& child = *view->transform().child(0);
  engine::GameObject* holder = w.main.screen_puzzle_get_target_holder(0);
  // Both positions are copied before the flight starts, because the view's own position changes
  // from here on.
  const engine::Vec3 start = view->transform().position();
  const engine::Vec3 end = holder->transform().position();
  bool landed = false;
  w.main.screen_puzzle_collect_animation(2, &view->game_object(), holder, [&] { landed = true; });
  const float duration = w.main.main_vars_s.ac->collect_config(2).duration_in_secs;
  const int frames = static_cast<int>(std::ceil(duration * 60));
  // The flight is run in two parts that add up to one frame more than its length. With 45 frames
  // that is 22 now and 24 later, so an odd count loses nothing to the integer division.
  w.frame(frames / 2);
  const engine::Vec3 mid = view->transform().position();
  // On its way, off the straight line by its child's swing, and grown.
  EXPECT_GT((mid - start).x * (end - start).x + (mid - start).y * (end - start).y, 0);
  EXPECT_NE(child.local_position().x, 0);
  EXPECT_GT(child.local_scale().x, 1);
  EXPECT_FALSE(landed);
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 1);
  w.frame(frames - frames / 2 + 1);
  EXPECT_TRUE(landed);
  EXPECT_NEAR(view->transform().position().x, end.x, 1e-3);
  EXPECT_NEAR(view->transform().position().y, end.y, 1e-3);
  // The child must be back at scale 1 and offset 0, or a reused view would keep the swing of its
  // last flight.
  EXPECT_EQ(child.local_scale().x, 1);
  EXPECT_EQ(child.local_position().x, 0);
  EXPECT_EQ(w.main.spv_ns.board.num_busy_for_level_complete, 0);
}

}  // namespace
}  // namespace Tovu
