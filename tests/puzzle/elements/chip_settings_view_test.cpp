// The chip settings panel of each kind: values shown in the view come back unchanged,
// the parse rules of the text fields, and the lava lamp's packed colour steps.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/elements/chip_settings_fields.h"
#include "puzzle/elements/element_kinds.h"

namespace Tovu {
namespace {

using ChipCustomData = ChipDefinition::ChipCustomData;

// Values not given are zero, which matters because the round trip compares the whole struct.
ChipCustomData custom(int32_t v0, int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0) {
  ChipCustomData c;
  c.value0 = v0;
  c.value1 = v1;
  c.value2 = v2;
  c.value3 = v3;
  return c;
}

class ChipSettingsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log level is static and outlives a test, so it is set again before every one; the lava
    // lamp test lowers it to see the step lines.
    engine::Log::set_min_level(engine::LogLevel::Warning);
    register_chip_custom_data_serializers(registry);
  }
  std::shared_ptr<ChipDefinition::IChipCustomDataSerializer> of(int16_t cid) { return registry.get(cid); }
  ChipCustomDataSerializerRegistry registry;
};

// Every row makes the trip from custom data to view and back. Checking one control on the way
// catches a pair of conversions that are both wrong but cancel each other out.
TEST_F(ChipSettingsViewTest, ValuesComeBackThroughTheView) {
  struct Case {
    int16_t cid;
    ChipCustomData values;
    // One control the view must show, with what.
    std::string path;
    std::string shown;
  };
  // The lava lamp packs six steps of three bits, the first step highest: 93696 is (2 << 15) | (6
  // << 12) | (7 << 9), and the zero digits of steps 3 to 5 show as none.
  const Case cases[] = {
      {Board::collectible_macaron_ids[0], custom(6), "Color/Value", "Red"},
      {Board::collectible_macaron_ids[2], custom(2), "Color/Value", "Blue"},
      {Board::collectible_candy_machine_id, custom(3, 2), "Height/Value", "3"},
      {Board::collectible_candy_machine_id, custom(11, 3), "Direction/Value", "Right to left"},
      {Board::collectible_wall_lamp_id, custom(12), "GroupID/Value", "12"},
      {Board::collectible_ivy_id, custom(4, 2), "Life/Value", "2"},
      {Board::collectible_candy_jar_id, custom(2, 3, 6, 5), "Color2/Value", "Red"},
      {Board::collectible_disco_charger_id, custom(2, 3, 7, 4), "Color3/Value", "Pink"},
      // Blue, Red, Yellow, then three empty steps.
      {Board::collectible_lava_lamp_id, custom(93696), "Color1/Value", "Red"},
      {Board::collectible_lava_lamp_id, custom(93696), "Color4/Value", "none"},
      {Board::collectible_lava_lamp_id, custom(0), "Color0/Value", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cid) + " " + c.path);
    ChipSettingsView view;
    of(c.cid)->to_view(c.values, view);
    // A path names either a text field, compared directly, or a choice, which holds an index into
    // the entries offered at the same path.
    if (view.text.contains(c.path)) {
      EXPECT_EQ(view.text.at(c.path), c.shown);
    } else {
      ASSERT_TRUE(view.choice.contains(c.path));
      const auto& entries = view.entries.at(c.path);
      const int entry = view.choice.at(c.path);
      // The index is checked before use, so a value without a matching entry fails here instead of
      // reading outside the list.
      ASSERT_TRUE(entry >= 0 && entry < static_cast<int>(entries.size())) << entry;
      EXPECT_EQ(entries[static_cast<size_t>(entry)], c.shown);
    }
    // Starting from fresh data, a value that from_view fails to write shows up as a difference.
    ChipCustomData back;
    of(c.cid)->from_view(back, view);
    EXPECT_EQ(back, c.values);
  }
}

// The whole text must be one integer with at most one sign; spaces around it are accepted.
// Anything else gives 0, including 2147483648, which is one past the largest int32_t and is
// neither clamped nor wrapped.
TEST_F(ChipSettingsViewTest, TextThatIsNoIntegerGivesZero) {
  struct Case {
    std::string text;
    int value;
  };
  const Case cases[] = {{"17", 17},       {" -3 ", -3}, {"+5", 5},  {"", 0},    {"abc", 0},
                        {"4x", 0},        {"1.5", 0},   {"--1", 0}, {"+-1", 0}, {"2147483647", 2147483647},
                        {"2147483648", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(ChipSettingsFields::parse_int(c.text), c.value);
    ChipSettingsView view;
    view.text["GroupID/Value"] = c.text;
    view.text["Life/Value"] = c.text;
    // The nines make a zero meaningful: from_view has to overwrite the old values even when the
    // text cannot be parsed.
    ChipCustomData ivy = custom(9, 9);
    of(Board::collectible_ivy_id)->from_view(ivy, view);
    EXPECT_EQ(ivy.value0, c.value);
    EXPECT_EQ(ivy.value1, c.value);
  }
  EXPECT_FLOAT_EQ(ChipSettingsFields::parse_float(" 1.5"), 1.5f);
  EXPECT_FLOAT_EQ(ChipSettingsFields::parse_float("x"), 0.0f);
  EXPECT_EQ(ChipSettingsFields::one_decimal(2.0f), "2.0");
  EXPECT_EQ(ChipSettingsFields::one_decimal(-1.04f), "-1.0");
}

TEST_F(ChipSettingsViewTest, LavaLampPacksAndLogsEachStep) {
  // The step lines are looked for below, so the level must let Info through before the first
  // conversion.
  engine::Log::set_min_level(engine::LogLevel::Info);
  engine::LogCapture log;
  ChipSettingsView view;
  // Digit 1 is no colour: shown as none, read back as an empty step.
  of(Board::collectible_lava_lamp_id)->to_view(custom((2 << 15) | (1 << 12) | (7 << 9)), view);
  // The entry index is the colour digit minus one, with 0 for none: digit 2 gives entry 1 and
  // digit 7 gives entry 6. Digit 1 would land on 0 too, so it cannot be told from an empty step.
  EXPECT_EQ(view.choice.at("Color0/Value"), 1);
  EXPECT_EQ(view.choice.at("Color1/Value"), 0);
  EXPECT_EQ(view.choice.at("Color2/Value"), 6);
  EXPECT_TRUE(log.contains("to_view Color 1 value 1: 1 value 2: 0"));
  view.choice["Color5/Value"] = 3;  // Pink in the last step
  view.choice["Color4/Value"] = 9;  // not offered: no colour
  ChipCustomData back;
  of(Board::collectible_lava_lamp_id)->from_view(back, view);
  // The sequence grows by three bits a step: 2, 16, 135, 1080, 8640, 69124. The digit 1 is gone
  // from the second step, entry 9 became 0, and entry 3 became digit 4 at the end.
  EXPECT_EQ(back.value0, (2 << 15) | (7 << 9) | 4);
  EXPECT_TRUE(log.contains("from_view Color 0 value : 2 color_seq: 2"));
  EXPECT_TRUE(log.contains("from_view Color 5 value : 4 color_seq: " + std::to_string(back.value0)));
  engine::Log::set_min_level(engine::LogLevel::Warning);
}

// The nonzero value shows that the panel stays empty because of the kind, not because there was
// nothing to display.
TEST_F(ChipSettingsViewTest, KindsWithoutSettingsShowNothing) {
  ChipSettingsView view;
  of(Board::basic_chip_ids[0])->to_view(custom(5), view);
  EXPECT_TRUE(view.text.empty());
  EXPECT_TRUE(view.choice.empty());
}

}  // namespace
}  // namespace Tovu
