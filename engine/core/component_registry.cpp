/*
 * Maps type names to factories: add fills the map at start-up, and create looks a name up and runs
 * its factory.
 */
#include "engine/core/component_registry.h"

#include "engine/core/log.h"

namespace engine {

bool ComponentRegistry::add(std::string name, Factory factory) {
  if (name.empty() || !factory) {
    Log::error("[scene] error: component type without a name or factory");
    return false;
  }
  // Checked before the moves below, while name is still intact for the message; the first
  // registration stays.
  if (contains(name)) {
    Log::error("[scene] error: component type '" + name + "' registered twice");
    return false;
  }
  factories_.emplace(std::move(name), std::move(factory));
  return true;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
  // The map's transparent std::less<> finds a string_view without building a std::string.
  auto it = factories_.find(name);
  if (it == factories_.end()) {
    Log::error("[scene] error: unknown component type '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second();
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(factories_.size());
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, factory] : factories_) out.push_back(name);
  return out;
}

}  // namespace engine
