#pragma once
// One input of the definition readers, shared by the libFuzzer target and its seeded
// test: the text is parsed once and read as each shipped definition (economy,
// episodes, team crests, sounds, event visuals, tutorials, a chip definition). A
// read either fails with its logged reason or gives a record that writes out and
// reads back to the same text; anything else aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/definition_reader.h"
#include "core/economy_definition.h"
#include "core/episode_definition.h"
#include "core/events_visual_definition.h"
#include "core/json_text.h"
#include "core/sounds_definition.h"
#include "core/team_definition.h"
#include "core/tutorial.h"
#include "puzzle/board/chip_definition.h"

namespace Tovu::Fuzz {

template <class T>
void read_and_write_back(const Value& json) {
  const auto read = DefinitionReader::read<T>(json, "fuzz input", "[fuzz]");
  if (!read) return;
  const std::string text = Json::dump(Json::to_json(*read));
  const auto again = DefinitionReader::read<T>(Json::parse_checked(text), "written text", "[fuzz]");
  if (!again || Json::dump(Json::to_json(*again)) != text) {
    std::fprintf(stderr, "definition reader: a record reads back otherwise\n");
    std::abort();
  }
}

inline void definition_reader_one_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto json = DefinitionReader::parse_text(text, "fuzz input", "[fuzz]");
  if (!json) return;
  read_and_write_back<EconomyDefinition>(*json);
  read_and_write_back<std::vector<EpisodeDefinition>>(*json);
  read_and_write_back<TeamDefinition::TeamCrestsData>(*json);
  read_and_write_back<SoundsDefinition>(*json);
  read_and_write_back<EventsVisualDefinition>(*json);
  read_and_write_back<std::vector<Tutorial>>(*json);
  read_and_write_back<Tutorial>(*json);
  std::string error;
  (void)ChipDefinition::from_value(*json, error);
}

}  // namespace Tovu::Fuzz
