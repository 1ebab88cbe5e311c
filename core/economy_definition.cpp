#include "core/economy_definition.h"

#include "core/definition_reader.h"

namespace Tovu {

std::optional<EconomyDefinition> EconomyDefinition::load(const engine::Files& files) {
  return DefinitionReader::read_resource<EconomyDefinition>(files, "_GameData/economy", "[economy]");
}

}  // namespace Tovu
