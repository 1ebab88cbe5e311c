#pragma once
// SoundsDefinition: the sound table, loaded from the "Sounds" asset (a JSON manifest
// naming audio clips per sound id, and the two music tracks). The sound player
// builds its table from it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"

#include "core/json_record.h"
#include "core/sound_id.h"

namespace Tovu {

class SoundsDefinition {
 public:
  struct Sound {
    std::string name;
    SoundID sound_id{};
    // Audio clip names; one is drawn per play.
    std::vector<std::string> clips;
    QB_JSON_RECORD(Sound, "Tovu.SoundsDefinition+Sound, qb_core", QB_JSON_FIELD(name), QB_JSON_FIELD(sound_id),
                   QB_JSON_FIELD(clips))
  };

  std::vector<Sound> sounds;
  // The looping tracks of the episode screens and of the puzzle screen.
  std::string clip_music_meta;
  std::string clip_music_puzzle;

  // The entry of that id, or nullptr.
  const Sound* find(SoundID sound_id) const;

  // The "Sounds" asset; none (and logged) when it cannot be read.
  static std::optional<SoundsDefinition> load(const engine::Files& files);
  QB_JSON_RECORD(SoundsDefinition, "Tovu.SoundsDefinition, qb_core", QB_JSON_FIELD(sounds),
                 QB_JSON_FIELD(clip_music_meta), QB_JSON_FIELD(clip_music_puzzle))
};

}  // namespace Tovu
