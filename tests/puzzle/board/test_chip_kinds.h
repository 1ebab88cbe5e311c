#pragma once
// Stand-ins for element kinds in reader tests and the level fuzzer: the shipped
// definitions plus a few element ids with small serializers that validate their
// custom data the way real kinds do (a colour, a direction, a height).

#include <filesystem>
#include <stdexcept>
#include <string>

#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"

namespace Tovu::Test {

inline std::filesystem::path source_dir() { return QB_SOURCE_DIR; }

// Reads an integer key of "custom_data" into out; the cause when absent or out of range.
inline std::optional<std::string> read_custom_int(const Value& chip_object, const char* key, int32_t lo, int32_t hi,
                                                  int32_t& out, bool required) {
  const auto custom = chip_object.find("custom_data");
  if (custom == chip_object.end() || !custom->contains(key)) {
    if (required) return std::string("\"") + key + "\" is missing";
    return std::nullopt;
  }
  const Value& v = (*custom)[key];
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
    return std::string("\"") + key + "\" must be " + std::to_string(lo) + ".." + std::to_string(hi);
  }
  out = v.get<int32_t>();
  return std::nullopt;
}

// Like the candy machine: a direction 0..3 and a height 1..4 (its footprint).
class TestMachineSerializer final : public ChipDefinition::IChipCustomDataSerializer {
 public:
  bool is_default() const override { return false; }
  IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override {
    c.value0 = 0;
    c.value1 = 1;
    return *this;
  }
  std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override {
    c.value1 = 1;
    if (auto e = read_custom_int(chip, "direction", 0, 3, c.value0, true)) return e;
    return read_custom_int(chip, "height", 1, 4, c.value1, false);
  }
  void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override {
    chip["custom_data"] = {{"direction", c.value0}, {"height", c.value1}};
  }
  ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData& c) override {
    return {1, c.value1};
  }
};

// Like the canvas: an amount and a colour used as an index, 2..7.
class TestCanvasSerializer final : public ChipDefinition::IChipCustomDataSerializer {
 public:
  bool is_default() const override { return false; }
  IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override {
    c.value0 = 10;
    c.value1 = 2;
    return *this;
  }
  std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override {
    if (auto e = read_custom_int(chip, "amount", 0, INT32_MAX, c.value0, true)) return e;
    return read_custom_int(chip, "color", 2, 7, c.value1, true);
  }
  void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override {
    chip["custom_data"] = {{"amount", c.value0}, {"color", c.value1}};
  }
  ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
    return {1, 1};
  }
};

// Like the snow globe: its number of lives.
class TestGlobeSerializer final : public ChipDefinition::IChipCustomDataSerializer {
 public:
  bool is_default() const override { return false; }
  IChipCustomDataSerializer& init(ChipDefinition::ChipCustomData& c) override {
    c.value0 = 2;
    return *this;
  }
  std::optional<std::string> deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) override {
    return read_custom_int(chip, "life", 2, 5, c.value0, true);
  }
  void serialize(const ChipDefinition::ChipCustomData& c, Value& chip) override {
    chip["custom_data"] = {{"life", c.value0}};
  }
  ChipDefinition::Size get_size(const ChipDefinition&, const ChipDefinition::ChipCustomData&) override {
    return {1, 1};
  }
};

inline ChipDefinition test_def(int16_t id, const char* name, int32_t size = 1, bool overlay = false) {
  ChipDefinition d;
  d.id = id;
  d.name = name;
  d.size = size;
  d.is_overlay = overlay;
  d.can_be_target = true;
  d.target_id = id;
  d.life = 1;
  return d;
}

// The shipped definitions and the stand-in element kinds.
inline ChipDefinitionSet test_definitions() {
  ChipDefinitionSet defs;
  if (auto error = defs.load_folder(source_dir() / "data" / "Defs")) throw std::runtime_error(*error);
  for (auto d : {test_def(17, "Balloon"), test_def(20, "Big Cupcake", 2), test_def(54, "Cage", 1, true),
                 test_def(57, "Candy Machine"), test_def(60, "Canvas"), test_def(64, "Snow Globe")}) {
    // Kinds the game ships by now keep their own definitions.
    if (defs.find(d.id)) continue;
    if (auto error = defs.add(d)) throw std::runtime_error(*error);
  }
  return defs;
}

inline ChipCustomDataSerializerRegistry test_serializers() {
  ChipCustomDataSerializerRegistry r;
  r.add<TestMachineSerializer>(Board::collectible_candy_machine_id);
  r.add<TestCanvasSerializer>(Board::collectible_canvas);
  r.add<TestGlobeSerializer>(Board::collectible_snow_globe_id);
  return r;
}

}  // namespace Tovu::Test
