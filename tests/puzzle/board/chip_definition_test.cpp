/*
 * Checks chip definitions from JSON text to a loaded set, the shipped data in data/Defs, and the
 * registry that picks a serializer for a chip's custom data. Loading reports trouble as a returned
 * message, so a false result from load_folder or add means success. ChipDefinition::from_value
 * works the other way round: it returns the definition and fills an error string when there is
 * none. The tests on shipped data fix rules that the board code and the data files have to share,
 * so a change in either can break them.
 */
#include "puzzle/board/chip_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"
#include "test_chip_kinds.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

TEST(ChipDefinition, ShippedDefinitionsCoverTheBasicIdsInPlace) {
  ChipDefinitionSet defs;
  ASSERT_FALSE(defs.load_folder(::Tovu::Test::source_dir() / "data" / "Defs"));
  // 0..16, the element kinds (the disco charger highest) and the disco combos' placeholder 87.
  EXPECT_EQ(defs.chip_id_max(), Board::collectible_disco_charger_id);
  EXPECT_EQ(defs.count(), 81u);
  for (int16_t id = 0; id <= 16; ++id) {
    const ChipDefinition* d = defs.find(id);
    ASSERT_NE(d, nullptr) << id;
    EXPECT_EQ(d->id, id);
    EXPECT_FALSE(d->name.empty());
    EXPECT_EQ(d->size, 1);
  }
  for (int16_t id : Board::basic_chip_ids) {
    const ChipDefinition& d = *defs.find(id);
    EXPECT_EQ(static_cast<int32_t>(d.color), id);  // a basic chip's id is its colour
    EXPECT_TRUE(d.should_fall && d.player_can_damage && d.power_up_can_damage && d.can_be_target);
    EXPECT_EQ(d.life, 1);
    EXPECT_FALSE(d.allow_multiple_damage_from_cids.has_value());
  }
  for (size_t i = 0; i < Board::power_up_disco_ids.size(); ++i) {
    // The discos pair with the basic chips by position, so both tables must keep the same order:
    // disco 11 has the colour of chip 2, and disco 16 that of chip 7.
    EXPECT_EQ(static_cast<int32_t>(defs.find(Board::power_up_disco_ids[i])->color), Board::basic_chip_ids[i]);
  }
  EXPECT_EQ(defs.find(0)->life, 0);
  EXPECT_EQ(defs.find(1)->color, ChipDefinition::Color::Random);
  // A negative id and an id in a gap both give null, so callers have to check the result before
  // using it.
  EXPECT_EQ(defs.find(-1), nullptr);
  EXPECT_EQ(defs.find(36), nullptr);
}

// The rules every shipped element kind follows: none is hit by a tap; a kind counts
// toward its own id, a multi-life kind toward its one-life id; blockers take
// adjacent matches and power-ups once per turn and stay put; collectibles move.
TEST(ChipDefinition, ShippedElementKindsFollowTheBoardsRules) {
  ChipDefinitionSet defs;
  ASSERT_FALSE(defs.load_folder(::Tovu::Test::source_dir() / "data" / "Defs"));
  enum Kind { Blocker, Falls, Flies, Cover, Grass };
  struct Case {
    int16_t id;
    Kind kind;
    int16_t target;
    int8_t life;
  };
  // The target column shows how variants are counted: 24 and 25 are chips with 2 and 3 lives that
  // count toward 18, and balloons 26 and 31 count toward 32. Other multi-life kinds, such as 39
  // with its 9 lives, count toward themselves.
  const std::vector<Case> cases = {
      {17, Blocker, 17, 1}, {26, Blocker, 32, 1}, {31, Blocker, 32, 1}, {32, Blocker, 32, 1}, {18, Blocker, 18, 1},
      {24, Blocker, 18, 2}, {25, Blocker, 18, 3}, {19, Falls, 19, 0},   {20, Falls, 20, 0},   {33, Flies, 33, 0},
      {34, Blocker, 34, 2}, {35, Blocker, 35, 3}, {39, Blocker, 39, 9}, {42, Blocker, 42, 1}, {44, Blocker, 42, 3},
      {53, Grass, 53, 1},   {54, Cover, 54, 1},   {64, Blocker, 64, 2}, {74, Cover, 74, 1},   {76, Cover, 74, 3},
      {83, Blocker, 83, 1}, {85, Blocker, 83, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ChipDefinition* d = defs.find(c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->target_id, c.target);
    EXPECT_EQ(d->life, c.life);
    EXPECT_FALSE(d->player_can_damage);
    // The id that a kind counts toward must itself be allowed as a level target, or the count
    // would have no goal to go to.
    EXPECT_TRUE(defs.find(c.target)->can_be_target);
    EXPECT_FALSE(d->view_template.empty());
    const bool balloon = c.id == 17 || (c.id >= 26 && c.id <= 32);
    switch (c.kind) {
      case Blocker:
        EXPECT_TRUE(d->adjacent_match_can_damage && d->power_up_can_damage);
        EXPECT_EQ(d->should_fall, balloon);  // balloons are collectibles that fall
        if (c.id == 74 || c.id == 76) break;
        EXPECT_FALSE(d->allow_multiple_damage_from_cids.has_value());
        break;
      case Falls: EXPECT_TRUE(d->should_fall && d->auto_collect_at_bottom_row); break;
      case Flies: EXPECT_TRUE(d->should_fly && d->auto_collect_at_top_row); break;
      case Cover:
        EXPECT_TRUE(d->is_overlay && d->adjacent_match_can_damage && d->power_up_can_damage);
        // While the cover lasts, the chip below it neither falls nor takes damage from matches or
        // taps.
        EXPECT_TRUE(d->prevents_underlay_fall && d->prevents_underlay_match_damage &&
                    d->prevents_underlay_player_can_damage && d->destroy_overlay_next_frame);
        // Ice takes one hit per damager kind a turn, so a cascade reaches ice a match hit.
        EXPECT_EQ(d->allow_multiple_damage_from_cids.has_value(), c.id != 54);
        if (c.id != 54) {
          EXPECT_TRUE(d->allow_multiple_damage_from_cids->empty());
        }
        break;
      case Grass:
        // Unlike a cover, grass lets the chip above the ground fall. It takes its damage through
        // the listed chips on the same cell, for which basic chip 2 stands as the sample.
        EXPECT_TRUE(d->is_overlay && !d->prevents_underlay_fall && d->destroy_overlay_next_frame);
        EXPECT_NE(std::find(d->underlay_cids_can_damage_overlay.begin(), d->underlay_cids_can_damage_overlay.end(), 2),
                  d->underlay_cids_can_damage_overlay.end());
        break;
    }
  }
}

TEST(ChipDefinition, ReadsAndWritesEveryFieldByName) {
  ChipDefinition d;
  d.id = 70;
  d.name = "Wall Lamp";
  d.color = ChipDefinition::Color::Pink;
  d.size = 2;
  d.life = 3;
  d.pool_templates = {"Lamp_Bulb"};
  // An empty list and no list mean different things, so the round trip below must keep them apart.
  d.allow_multiple_damage_from_cids = std::vector<int16_t>{};
  d.underlay_cids_can_damage_overlay = {2, 3};
  d.destroy_overlay_next_frame = true;
  std::string error;
  const auto back = ChipDefinition::from_value(d.to_value(), error);
  ASSERT_TRUE(back) << error;
  // Compares the written forms, which covers all the fields that to_value puts out in one check.
  EXPECT_EQ(back->to_value(), d.to_value());
  EXPECT_TRUE(back->allow_multiple_damage_from_cids.has_value());  // empty list is not "none"
  EXPECT_EQ(back->color, ChipDefinition::Color::Pink);
  EXPECT_EQ(d.to_value()["color"], "Pink");
  std::string by_value_error;
  // Colours may be read by name or by number, but they are written by name, as the check on "Pink"
  // above shows.
  const auto by_value = ChipDefinition::from_value(Value::parse(R"({"id": 4, "color": 4})"), by_value_error);
  ASSERT_TRUE(by_value) << by_value_error;
  EXPECT_EQ(by_value->color, ChipDefinition::Color::Pink);
}

TEST(ChipDefinition, RefusesBadDefinitionFiles) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each row has one fault. -3 fits the id's type and is refused by a rule of its own, while 40000
  // is more than a signed 16-bit id can hold. No value is converted silently: 1 is not taken as
  // true, and a single wrong entry refuses the whole sprite list.
  const Case cases[] = {
      {R"({"name": "x"})", "missing \"id\""},
      {R"({"id": -3})", "negative ids have no definition"},
      {R"({"id": 40000})", "bad value of \"id\""},
      {R"({"id": 3, "colour": "Blue"})", "unknown key \"colour\""},
      {R"({"id": 3, "color": "Teal"})", "bad value of \"color\""},
      {R"({"id": 3, "color": 8})", "bad value of \"color\""},
      {R"({"id": 3, "size": 0})", "\"size\" must be 1..11"},
      {R"({"id": 3, "life": 200})", "bad value of \"life\""},
      {R"({"id": 3, "should_fall": 1})", "bad value of \"should_fall\""},
      {R"({"id": 3, "sprites": ["a", 2]})", "bad value of \"sprites\""},
      {R"([1, 2])", "a chip definition must be an object"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ChipDefinition::from_value(Value::parse(c.json), error)) << c.json;
    // The whole message is compared, so a change in its wording has to be made in the table too.
    EXPECT_EQ(error, c.error) << c.json;
  }
}

TEST(ChipDefinitionSet, ABadFileStopsTheLoadAndKeepsTheSet) {
  ::Tovu::Test::TempDir dir;
  dir.write("Defs/000_empty.json", R"({"id": 0})");
  dir.write("Defs/001_a.json", R"({"id": 1})");
  dir.write("Defs/notes.txt", "ignored");
  ChipDefinitionSet defs;
  ASSERT_FALSE(defs.load_folder(dir.path() / "Defs"));
  // Two definitions from three files: notes.txt is passed over without an error.
  EXPECT_EQ(defs.count(), 2u);

  dir.write("Defs/002_b.json", R"({"id": 1})");
  // The set already holds ids 0 and 1, yet the complaint is about the second file with id 1.
  // Duplicates are looked for within the folder being read, so loading the same folder again is no
  // conflict.
  EXPECT_EQ(defs.load_folder(dir.path() / "Defs").value_or(""), "002_b.json: chip id 1 is defined twice");
  dir.write("Defs/002_b.json", "{nope");
  EXPECT_EQ(defs.load_folder(dir.path() / "Defs").value_or(""), "002_b.json: not JSON (bad JSON at byte 3)");
  // Two failed loads later the set still has the definitions of the first load, so a bad file
  // never leaves it half filled.
  EXPECT_EQ(defs.count(), 2u);
  EXPECT_TRUE(defs.load_folder(dir.path() / "Missing").has_value());

  // Gaps are allowed: an id without a file has no definition.
  ChipDefinitionSet sparse;
  ASSERT_FALSE(sparse.add(::Tovu::Test::test_def(20, "Big Cupcake", 2)));
  EXPECT_EQ(sparse.chip_id_max(), 20);
  // 19 lies below the highest id and 21 above it; both have to give null, the one as a gap and the
  // other as out of range.
  EXPECT_EQ(sparse.find(19), nullptr);
  EXPECT_EQ(sparse.find(21), nullptr);
}

TEST(ChipCustomDataSerializerRegistry, OwnKindsGetNewInstancesAndOthersTheSharedDefault) {
  auto registry = ::Tovu::Test::test_serializers();
  const auto shared = ChipDefinition::chip_custom_data_serializer_default();
  // None of these ids has a serializer of its own, not even the negative one, and all of them get
  // the same shared object instead of null.
  for (int16_t cid : {int16_t{0}, int16_t{17}, int16_t{-1}, int16_t{72}, int16_t{89}}) {
    EXPECT_EQ(registry.get(cid), shared) << cid;
    EXPECT_TRUE(registry.get(cid)->is_default());
  }
  const auto a = registry.get(60);
  const auto b = registry.get(60);
  // Compares pointers: each call for a registered kind makes a new object, so state kept in one is
  // not seen through the other.
  EXPECT_NE(a, b);
  EXPECT_FALSE(a->is_default());
  EXPECT_TRUE(registry.has_own(57));

  // Registering a kind twice or under a negative id is a mistake in the program, so it throws
  // instead of returning an error text.
  EXPECT_THROW(registry.add<::Tovu::Test::TestCanvasSerializer>(60), std::logic_error);
  EXPECT_THROW(registry.add<::Tovu::Test::TestCanvasSerializer>(-5), std::logic_error);
}

TEST(ChipCustomDataSerializerRegistry, DefaultSerializerLeavesCustomDataAlone) {
  ChipDefinition::ChipCustomData custom;
  const auto& s = ChipDefinition::chip_custom_data_serializer_default();
  EXPECT_FALSE(s->deserialize(custom, Value::parse(R"({"id": 17, "custom_data": {"life": 4, "value0": 9}})")));
  EXPECT_EQ(custom, ChipDefinition::ChipCustomData{});
  // init returns the serializer itself, which lets a caller go on with a call on the result.
  EXPECT_EQ(&s->init(custom), s.get());
  EXPECT_EQ(s->get_size(ChipDefinition{}, custom), (ChipDefinition::Size{1, 1}));
  Value out = Value::object();
  s->serialize(custom, out);
  // The default adds no keys at all, so a chip without custom data leaves the object it is written
  // to unchanged.
  EXPECT_TRUE(out.empty());
}

TEST(ChipCustomDataSerializerRegistry, SizeComesFromTheKindOrTheDefinition) {
  const auto registry = ::Tovu::Test::test_serializers();
  const ChipDefinition cupcake = ::Tovu::Test::test_def(20, "Big Cupcake", 2);
  // Without a serializer of its own that says otherwise, a chip is a square with the side given by
  // the definition's size.
  EXPECT_EQ(registry.get_size(cupcake, {}), (ChipDefinition::Size{2, 2}));
  ChipDefinition machine = ::Tovu::Test::test_def(57, "Candy Machine", 3);
  ChipDefinition::ChipCustomData custom;
  custom.value1 = 4;
  // The kind's own serializer decides here: the height 4 comes from value1, and the definition's
  // size of 3 plays no part.
  EXPECT_EQ(registry.get_size(machine, custom), (ChipDefinition::Size{1, 4}));
}

}  // namespace
}  // namespace Tovu
