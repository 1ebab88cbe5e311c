// Temporary: replaced by the writer
#include <exception>

#include "core/util_files.h"
#include "puzzle/board/level_file_writer.h"

namespace Tovu {

// Ignores both arguments: the text is an empty JSON object whatever the board holds.
std::string level_file_text(const Board&, const ChipCustomDataSerializerRegistry&) { return "{}"; }

// A std::exception from the write ends here as false; its cause is not logged.
bool write_level_file(const std::string& path, std::string_view text, std::string* error) {
  try {
    Util::write_all_text_atomic(path, std::string(text));
    return true;
  } catch (const std::exception&) {
    if (error) *error = "Error: Can not save level file: " + path;
    return false;
  }
}

}  // namespace Tovu
