#pragma once

// The level file writer: the editor's board as level file text, and the atomic save.
#include <optional>
#include <string>
#include <string_view>

namespace Tovu {

class Board;
class ChipCustomDataSerializerRegistry;

// The board's level as indented JSON text in the newest format, keys in the file's order.
std::string level_file_text(const Board& board, const ChipCustomDataSerializerRegistry& serializers);

// Replaces the file at `path` with `text` through a temporary file and a rename, so a
// failed save leaves the old file whole. On failure returns false and sets `error` to
// "Error: Can not save level file: " + path.
bool write_level_file(const std::string& path, std::string_view text, std::string* error);

// The path a save-as dialog's answer saves to: none for a cancelled dialog or an
// empty path, else the path with ".json" appended unless it already ends with it.
std::optional<std::string> level_file_save_path(std::optional<std::string> chosen);

}  // namespace Tovu
