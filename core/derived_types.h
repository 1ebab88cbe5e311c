#pragma once
// Lists the classes derived from a base, for code that needs every kind of a family
// (the puzzle screen builds its element processor table from every chip kind).
// Classes join through an explicit registration list called at start-up, never
// through static initialisation, so the order is the list's order.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Tovu {

template <class Base>
struct DerivedType {
  std::string name;
  std::function<std::unique_ptr<Base>()> create;  // empty for abstract classes
};

template <class Base>
class DerivedTypeRegistry {
 public:
  template <class Derived>
  static void add(std::string name) {
    static_assert(std::is_base_of_v<Base, Derived> && !std::is_same_v<Base, Derived>,
                  "only classes derived from the base are listed");
    std::function<std::unique_ptr<Base>()> create;
    if constexpr (!std::is_abstract_v<Derived> && std::is_default_constructible_v<Derived>) {
      create = [] { return std::make_unique<Derived>(); };
    }
    for (const auto& entry : entries()) {
      if (entry.name == name) throw std::logic_error("derived type registered twice: " + name);
    }
    entries().push_back({std::move(name), std::move(create)});
  }

  static const std::vector<DerivedType<Base>>& all() { return entries(); }
  static void clear() { entries().clear(); }

 private:
  static std::vector<DerivedType<Base>>& entries() {
    static std::vector<DerivedType<Base>> list;
    return list;
  }
};

}  // namespace Tovu
