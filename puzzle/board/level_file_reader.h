#pragma once
// LevelFileReader: reads a level file (JSON, format versions 1 to 12; a later version
// with the members common to all versions and chip objects for cells) into a Board.
// Called through Board::load_level_from_string by the level flow (levels from level
// packages) and the level editor.
//
// Level files are downloaded content, so everything is checked before the board
// uses it: member types and integer widths, coordinates 0..10, list lengths, chip
// ids that have a definition, each kind's custom data (through its serializer),
// footprints of multi-cell chips on the board, column portal chains, and spawn
// weights whose sum fits the 32-bit draw. The board
// is reset first, so nothing of an earlier level survives; a failed read leaves it
// reset and reports "Error: Can not load level " with the cause, also to the log.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "puzzle/board/level_load_result.h"

namespace Tovu {

class Board;
class ChipDefinitionSet;
class ChipCustomDataSerializerRegistry;

class LevelFileReader {
 public:
  static constexpr int32_t FORMAT_VERSION_MIN = 1;
  // The newest version whose own members are known; later ones load without them.
  static constexpr int32_t FORMAT_VERSION = 12;
  // Far above any real level (a full 11 by 11 board is a few tens of kilobytes).
  static constexpr size_t MAX_TEXT_SIZE = 1 << 20;
  // Real files nest four deep; deeper text is refused before parsing.
  static constexpr int32_t MAX_NESTING = 32;

  LevelFileReader(const ChipDefinitionSet& defs, const ChipCustomDataSerializerRegistry& serializers)
      : defs_(defs), serializers_(serializers) {}

  LevelLoadResult read(std::string_view level_json_text, Board& board) const;

 private:
  const ChipDefinitionSet& defs_;
  const ChipCustomDataSerializerRegistry& serializers_;
};

}  // namespace Tovu
