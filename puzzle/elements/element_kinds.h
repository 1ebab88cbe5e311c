#pragma once
// The explicit lists of chip view classes: the component types the view templates
// name, and the element classes with a static chip id whose hooks form the turn
// rules' processor table. Lists are written by hand, in the order this module lists
// its classes (alphabetical by class name), so nothing depends on the order of
// static initialisation. A new element kind with a static `cid` is added to
// element_kinds() with make_puzzle_element_processor<ItsClass>().

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/board/puzzle_element_processor.h"

namespace engine {
class ComponentRegistry;
}

class ChipCustomDataSerializerRegistry;

namespace Tovu {

struct ElementKindEntry {
  std::string class_name;
  int16_t cid = 0;
  PuzzleElementProcessor processor;
};

// Every element class with a static chip id, in table order.
std::vector<ElementKindEntry> element_kinds();

// Registers every chip view component type by name (skips names already present).
void register_chip_view_components(engine::ComponentRegistry& registry);

// Gives the element ids that read "custom_data" their serializers (skips ids present).
void register_chip_custom_data_serializers(ChipCustomDataSerializerRegistry& registry);

}  // namespace Tovu
