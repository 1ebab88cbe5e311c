#pragma once
// ChipCustomDataSerializerRegistry: which chip ids read per-chip settings from the
// level file with a serializer of their own. Element kinds join through an explicit
// registration list run at start-up (never static initialisation), so the set does
// not depend on link order. The level file reader, the level editor and the size
// rule ask it by chip id.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "puzzle/board/chip_definition.h"

namespace Tovu {

class ChipCustomDataSerializerRegistry {
 public:
  using Serializer = ChipDefinition::IChipCustomDataSerializer;
  using Factory = std::function<std::shared_ptr<Serializer>()>;

  // Gives chip id `cid` its own serializer kind; registering an id twice, or a
  // negative id, is a programming error and throws.
  void add(int16_t cid, Factory factory);
  template <class T>
  void add(int16_t cid) {
    add(cid, [] { return std::make_shared<T>(); });
  }

  // A new instance for an id with its own kind; the shared default for every other
  // id (0 and negative ids included).
  std::shared_ptr<Serializer> get(int16_t cid) const;
  bool has_own(int16_t cid) const { return factories_.contains(cid); }
  size_t size() const { return factories_.size(); }

  // Footprint of a chip: its serializer's answer for kinds with their own, else the
  // definition's size on both sides.
  ChipDefinition::Size get_size(const ChipDefinition& def, const ChipDefinition::ChipCustomData& custom) const;

 private:
  std::map<int16_t, Factory> factories_;
};

}  // namespace Tovu
