#pragma once
// ChipDefinitionSet: every chip definition of the game, indexed by chip id
// (`cdefs`: position i holds the definition of id i). Loaded once from the shipped
// "Defs" folder by the puzzle screen's set-up; the turn rules, the element kinds and
// the level file reader look definitions up here. Negative ids have none.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/checked_ref.h"
#include "puzzle/board/chip_definition.h"

namespace Tovu {

class ChipDefinitionSet {
 public:
  // Adds one definition; an id that is already present is refused with the cause.
  std::optional<std::string> add(ChipDefinition def);
  // Reads every *.json file of the folder (one definition each). The first bad
  // file stops the load: the cause names the file, and the set stays as it was.
  std::optional<std::string> load_folder(const std::filesystem::path& folder);

  // The definition of that id, or nullptr (negative ids, gaps, beyond the largest).
  // Valid until the set is loaded again or replaced; adding keeps it.
  const ChipDefinition* find(int32_t id) const {
    if (id < 0 || id >= static_cast<int32_t>(cdefs.size()) || !cdefs[id]) return nullptr;
    return cdefs[id].get();
  }
  // The same, as a reference that reads null once this set was loaded again or replaced.
  CheckedRef<const ChipDefinition> ref(int32_t id) const {
    const ChipDefinition* def = find(id);
    return def ? CheckedRef<const ChipDefinition>(def, cdefs[id]) : CheckedRef<const ChipDefinition>();
  }
  bool contains(int32_t id) const { return find(id) != nullptr; }
  // The largest id present, -1 when empty.
  int16_t chip_id_max() const { return static_cast<int16_t>(static_cast<int32_t>(cdefs.size()) - 1); }
  size_t count() const;

  // Shared so that references held elsewhere can tell when a definition has gone.
  std::vector<std::shared_ptr<const ChipDefinition>> cdefs;
};

}  // namespace Tovu
