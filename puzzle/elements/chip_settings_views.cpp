// The chip settings panel of each kind with settings of its own: which controls show
// which custom value, and how the panel's entries become values again.

#include <array>
#include <string>

#include "engine/core/log.h"
#include "puzzle/elements/accessor_chip_element_candy_jars.h"
#include "puzzle/elements/accessor_chip_element_corner_groups.h"
#include "puzzle/elements/accessor_chip_element_lava_lamp.h"
#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/chip_settings_fields.h"

namespace Tovu {

using ChipCustomData = ChipDefinition::ChipCustomData;
using namespace ChipSettingsFields;

namespace {

// Entry i is the height i + 1, built once up to the board's largest size.
const std::vector<std::string>& height_entries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> out;
    for (int h = 1; h <= Board::MAX_SIZE; ++h) out.push_back(std::to_string(h));
    return out;
  }();
  return entries;
}

// The position in this list is itself the stored direction value, so reordering the entries
// changes what existing data means.
const std::vector<std::string>& direction_entries() {
  static const std::vector<std::string> entries = {"Top to bottom", "Bottom to top", "Left to right", "Right to left"};
  return entries;
}

// The colours of colour_entries in the same order with "none" put in front, which shifts the
// offset: here entry e stands for colour value e + 1, so Blue is entry 1 and colour value 2.
const std::vector<std::string>& lava_lamp_entries() {
  static const std::vector<std::string> entries = {"none", "Blue", "Green", "Pink", "Purple", "Red", "Yellow"};
  return entries;
}

std::string colour_path(int i) { return "Color" + std::to_string(i) + "/Value"; }

}  // namespace

void Accessor_ChipElementMacaron::CustomDataSerializer::to_view(const ChipCustomData& c, ChipSettingsView& view) const {
  // Colour values start at 2, so value 2 selects entry 0, Blue, and value 7 selects entry 5,
  // Yellow.
  set_choice(view, "Color/Value", c.value0 - 2, colour_entries());
}

void Accessor_ChipElementMacaron::CustomDataSerializer::from_view(ChipCustomData& c,
                                                                  const ChipSettingsView& view) const {
  // The exact reverse of to_view. A view without this path reads as entry 0 and so gives Blue,
  // value 2.
  c.value0 = choice(view, "Color/Value") + 2;
}

void Accessor_ChipElementCandyMachine::CustomDataSerializer::to_view(const ChipCustomData& c,
                                                                     ChipSettingsView& view) const {
  // Heights count from 1 and entries from 0: height 3 selects entry 2. The direction below needs
  // no such shift.
  set_choice(view, "Height/Value", c.value0 - 1, height_entries());
  set_choice(view, "Direction/Value", c.value1, direction_entries());
}

void Accessor_ChipElementCandyMachine::CustomDataSerializer::from_view(ChipCustomData& c,
                                                                       const ChipSettingsView& view) const {
  c.value0 = choice(view, "Height/Value") + 1;
  c.value1 = choice(view, "Direction/Value");
}

void Accessor_ChipElementWallLamp::CustomDataSerializer::to_view(const ChipCustomData& c,
                                                                 ChipSettingsView& view) const {
  set_text(view, "GroupID/Value", c.value0);
}

void Accessor_ChipElementWallLamp::CustomDataSerializer::from_view(ChipCustomData& c,
                                                                   const ChipSettingsView& view) const {
  // An absent or unreadable text gives group 0, since text_int has no way to report an error.
  c.value0 = text_int(view, "GroupID/Value");
}

void Accessor_ChipElementIvy::CustomDataSerializer::to_view(const ChipCustomData& c, ChipSettingsView& view) const {
  set_text(view, "GroupID/Value", c.value0);
  set_text(view, "Life/Value", c.value1);
}

void Accessor_ChipElementIvy::CustomDataSerializer::from_view(ChipCustomData& c, const ChipSettingsView& view) const {
  c.value0 = text_int(view, "GroupID/Value");
  // As with the group, text that is no whole number becomes 0 here rather than keeping the old
  // value of c.
  c.value1 = text_int(view, "Life/Value");
}

void ColourPiecesSerializer::to_view(const ChipCustomData& c, ChipSettingsView& view) const {
  // The four separate fields are gathered into an array so that the loop can pair value i with the
  // control "Color<i>/Value". from_view must keep the same pairing.
  const std::array<int32_t, 4> values = {c.value0, c.value1, c.value2, c.value3};
  for (int i = 0; i < 4; ++i) set_choice(view, colour_path(i), values[static_cast<size_t>(i)] - 2, colour_entries());
}

void ColourPiecesSerializer::from_view(ChipCustomData& c, const ChipSettingsView& view) const {
  // Each piece is read from its own path, so one missing control falls back to Blue without
  // touching the other three.
  c.value0 = choice(view, colour_path(0)) + 2;
  c.value1 = choice(view, colour_path(1)) + 2;
  c.value2 = choice(view, colour_path(2)) + 2;
  c.value3 = choice(view, colour_path(3)) + 2;
}

// Step i of the sequence is the digit of weight 8^(5 - i); the designer picks a
// colour or none per step. Each step is logged to trace a sequence that plays wrong.
void Accessor_ChipElementLavaLamp::CustomDataSerializer::to_view(const ChipCustomData& c,
                                                                 ChipSettingsView& view) const {
  const auto entries = entries_from_color0(c.value0);
  for (int step = NUM_STEPS - 1; step >= 0; --step) {
    // The last step sits in the lowest three bits and each earlier step three bits higher. This
    // digit goes only to the log, beside the entry that is really shown, so the two can be
    // compared.
    const int32_t digit = (c.value0 >> (3 * (NUM_STEPS - 1 - step))) & 7;
    const int32_t entry = entries[static_cast<size_t>(step)];
    engine::Log::info("to_view Color " + std::to_string(step) + " value 1: " + std::to_string(digit) +
                      " value 2: " + std::to_string(entry));
    set_choice(view, colour_path(step), entry, lava_lamp_entries());
  }
}

void Accessor_ChipElementLavaLamp::CustomDataSerializer::from_view(ChipCustomData& c,
                                                                   const ChipSettingsView& view) const {
  int32_t value = 0;
  for (int step = 0; step < NUM_STEPS; ++step) {
    // Entry 0, "none", becomes digit 0, and entries 1 to 6 become 2 to 7, the largest digit three
    // bits can hold. Digit 1 is never written.
    const int32_t e = choice(view, colour_path(step));
    // An entry the drop-down does not offer would spill into the next step.
    const int32_t digit = e >= 1 && e <= 6 ? e + 1 : 0;
    // Earlier steps move up by one octal digit before the new one is added. Entries 1, 0, 3 give
    // digits 2, 0, 4, and the value grows as 2, 16, 132.
    value = value * 8 + digit;
    engine::Log::info("from_view Color " + std::to_string(step) + " value : " + std::to_string(digit) +
                      " color_seq: " + std::to_string(value));
  }
  // Stored only after the last step, so c never holds a half-read sequence.
  c.value0 = value;
}

}  // namespace Tovu
