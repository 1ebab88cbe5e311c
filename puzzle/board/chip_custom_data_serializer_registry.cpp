/*
 * Maps chip ids to serializer factories and falls back to one shared default for ids without an
 * entry.
 */
#include "puzzle/board/chip_custom_data_serializer_registry.h"

namespace Tovu {

void ChipCustomDataSerializerRegistry::add(int16_t cid, Factory factory) {
  if (cid < 0) throw std::logic_error("chip custom data serializer for negative id " + std::to_string(cid));
  if (!factory) throw std::logic_error("chip custom data serializer without factory for " + std::to_string(cid));
  // emplace keeps the first factory, so the throw leaves the earlier registration intact.
  if (!factories_.emplace(cid, std::move(factory)).second) {
    throw std::logic_error("chip custom data serializer registered twice for " + std::to_string(cid));
  }
}

std::shared_ptr<ChipCustomDataSerializerRegistry::Serializer> ChipCustomDataSerializerRegistry::get(int16_t cid) const {
  const auto it = factories_.find(cid);
  if (it == factories_.end()) return ChipDefinition::chip_custom_data_serializer_default();
  // The factory runs on each call, so callers do not share state, unlike with the default above.
  return it->second();
}

ChipDefinition::Size ChipCustomDataSerializerRegistry::get_size(const ChipDefinition& def,
                                                                const ChipDefinition::ChipCustomData& custom) const {
  // Tested first so that plain chips use the definition's square size without asking a serializer.
  if (!has_own(def.id)) return {def.size, def.size};
  return get(def.id)->get_size(def, custom);
}

}  // namespace Tovu
