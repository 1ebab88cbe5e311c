#pragma once
// The scene script "_GameData/Episodes/cinematics" as typed records: entries (one per
// episode and variant) hold scenes by cinematic id, a scene holds its command groups,
// a group its commands. read_cinematic_script reads the text with its own small JSON
// reader that counts lines, so every problem is one "<file>:<line>: <reason>" line
// naming the line of the offending object. A refused command is left out and the
// rest of its scene kept; a refused entry or scene is left out whole. Text that is
// not JSON, or not an array, is unreadable: nothing of it is kept.
//
// Refused: an unknown "type"; a missing or mistyped argument; "who" outside 1..4; a
// character name that is not a plain name (it becomes part of a resource path);
// scene member names that are not decimal; a second variant-0 entry of an episode.
//
// Plain standard C++ on purpose: the start-up step, `quenbarrow validate` and the
// fuzz target share it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovu {

#define QB_CINEMATIC_COMMAND_TYPES(X) \
  X(SET_CHR)                          \
  X(CHR_ENTER)                        \
  X(CHR_ANIM)                         \
  X(CHR_ANIM_OVERRIDE)                \
  X(CHR_SKIN)                         \
  X(CHR_SAY)                          \
  X(CHR_EXIT)                         \
  X(PANEL_HIDE)                       \
  X(BAR_SHOW)                         \
  X(BAR_HIDE)                         \
  X(SCREEN)

enum class CinematicCommandType {
#define QB_CINEMATIC_ENUMERATOR(name) name,
  QB_CINEMATIC_COMMAND_TYPES(QB_CINEMATIC_ENUMERATOR)
#undef QB_CINEMATIC_ENUMERATOR
};

std::string_view cinematic_command_type_name(CinematicCommandType type);
std::optional<CinematicCommandType> cinematic_command_type_from_name(std::string_view name);

struct CinematicCommand {
  CinematicCommandType type = CinematicCommandType::PANEL_HIDE;
  // Slot 1..4 for the commands that name one, else 0.
  int32_t who = 0;
  std::string character;
  std::string anim_name;
  std::string new_anim_name;
  std::string skin_name;
  std::string text;
  std::string screen_name;
  // Line of the command object in the script.
  int32_t line = 0;
};

using CinematicCommandGroup = std::vector<CinematicCommand>;

struct CinematicScene {
  int32_t cinematic_id = 0;
  std::vector<CinematicCommandGroup> command_groups;
  int32_t line = 0;
};

struct CinematicEntry {
  int32_t episode_id = 0;
  int32_t variant_id = 0;
  std::vector<CinematicScene> scenes;
  int32_t line = 0;

  const CinematicScene* scene(int32_t cinematic_id) const;
};

struct CinematicScript {
  std::vector<CinematicEntry> entries;

  // The variant-0 entry of the episode, or null.
  const CinematicEntry* entry(int32_t episode_id) const;
};

struct CinematicScriptRead {
  // False for text that is not a JSON array: script then holds nothing.
  bool readable = false;
  CinematicScript script;
  std::vector<std::string> problems;
};

CinematicScriptRead read_cinematic_script(std::string_view text, std::string_view file);

// The number prefix rule of pose names: "3_Walk" plays as "Walk"; "Walk_3" and "3"
// stay as they are.
std::string cinematic_strip_number_prefix(std::string_view anim_name);

}  // namespace Tovu
