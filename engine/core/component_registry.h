#pragma once
// Creates components by type name, for templates and scene data. Each engine
// layer and subsystem registers its component types explicitly at start-up
// (no static-initialisation tricks); a duplicate name is refused.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // False (logged) when the name is taken.
  bool add(std::string name, Factory factory);
  template <class T>
  bool add() {
    return add(std::string(T::static_type_name()), [] { return std::make_unique<T>(); });
  }

  bool contains(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // A new detached component, or null (logged) for an unknown name.
  std::unique_ptr<Component> create(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
