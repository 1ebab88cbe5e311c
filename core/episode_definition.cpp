/*
 * Turns the shipped episode resource into a vector by value, so a failed read and an empty list
 * look the same to the caller.
 */
#include "core/episode_definition.h"

#include "core/definition_reader.h"

namespace Tovu {

std::vector<EpisodeDefinition> EpisodeDefinition::load_all(const engine::Files& files) {
  auto episodes = DefinitionReader::read_resource<std::vector<EpisodeDefinition>>(files, "_GameData/Episodes/episodes",
                                                                                  "[episodes]");
  return episodes ? std::move(*episodes) : std::vector<EpisodeDefinition>{};
}

}  // namespace Tovu
