/*
 * Keeps chip definitions in a vector addressed by chip id and fills it from a folder of JSON
 * files. load_folder collects the paths, parses each file and passes the result through add on a
 * separate set, which replaces this one only after the last file is accepted. Both methods return
 * the cause of a refusal, or none on success.
 */
#include "puzzle/board/chip_definition_set.h"

#include <algorithm>
#include <system_error>

#include "core/json_text.h"
#include "engine/core/files.h"

namespace Tovu {

// Grows the vector just far enough for the new id: adding id 5 to an empty set makes six entries,
// with 0 to 4 null. A resize moves only the shared pointers, so definitions already handed out
// keep their address.
std::optional<std::string> ChipDefinitionSet::add(ChipDefinition def) {
  if (def.id < 0) return "chip id " + std::to_string(def.id) + " cannot have a definition";
  if (contains(def.id)) return "chip id " + std::to_string(def.id) + " is defined twice";
  if (def.id >= static_cast<int32_t>(cdefs.size())) cdefs.resize(static_cast<size_t>(def.id) + 1);
  const auto id = def.id;
  cdefs[id] = std::make_shared<const ChipDefinition>(std::move(def));
  return std::nullopt;
}

std::optional<std::string> ChipDefinitionSet::load_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) return "cannot list " + folder.string() + ": " + ec.message();
  // Name order, so the first bad file reported is the same on every machine.
  std::sort(files.begin(), files.end());

  ChipDefinitionSet loaded;
  for (const auto& file : files) {
    const auto text = engine::Files::read_file_text(file);
    if (!text) return file.filename().string() + ": cannot be read";
    std::string json_error;
    const Value object = Json::parse_checked(*text, &json_error);
    if (object.is_discarded()) return file.filename().string() + ": not JSON (" + json_error + ")";
    std::string error;
    auto def = ChipDefinition::from_value(object, error);
    if (!def) return file.filename().string() + ": " + error;
    if (auto added = loaded.add(std::move(*def))) return file.filename().string() + ": " + *added;
  }
  *this = std::move(loaded);
  return std::nullopt;
}

// Null gaps are left out: with ids 1 and 4 present the vector has five entries and the count is 2.
size_t ChipDefinitionSet::count() const {
  return static_cast<size_t>(std::count_if(cdefs.begin(), cdefs.end(), [](const auto& d) { return d != nullptr; }));
}

}  // namespace Tovu
