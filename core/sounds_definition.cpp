/*
 * Loads the sound table from its asset and looks up entries by id.
 */
#include "core/sounds_definition.h"

#include "core/definition_reader.h"

namespace Tovu {

const SoundsDefinition::Sound* SoundsDefinition::find(SoundID sound_id) const {
  // The first entry wins when an id repeats; the pointer is good only while sounds is unchanged.
  for (const auto& sound : sounds) {
    if (sound.sound_id == sound_id) return &sound;
  }
  return nullptr;
}

std::optional<SoundsDefinition> SoundsDefinition::load(const engine::Files& files) {
  return DefinitionReader::read_resource<SoundsDefinition>(files, "Sounds", "[sound]");
}

}  // namespace Tovu
