/*
 * Loads the showroom catalogue through the shared definition reader and answers id lookups by
 * scanning its lists in order.
 */
#include "core/economy_definition.h"

#include "core/definition_reader.h"

namespace Tovu {

namespace {

// Returns a pointer into the list itself, so it is valid only while that list is neither changed
// nor destroyed.
template <class T>
const T* first_with_id(const std::vector<T>& list, int32_t id) {
  for (const T& entry : list) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

const EconomyDefinition::Category* EconomyDefinition::category(int32_t id) const {
  return first_with_id(categories, id);
}

const EconomyDefinition::SubCategory* EconomyDefinition::subcategory(int32_t id) const {
  return first_with_id(subcategories, id);
}

const EconomyDefinition::Item* EconomyDefinition::item(int32_t id) const { return first_with_id(items, id); }

std::optional<EconomyDefinition> EconomyDefinition::load(const engine::Files& files) {
  return DefinitionReader::read_resource<EconomyDefinition>(files, "_GameData/economy", "[economy]");
}

}  // namespace Tovu
