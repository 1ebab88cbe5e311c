#pragma once
// Which clip events a component type answers: a table from event method name to a
// member function taking nothing or one text. Each component type that handles
// clip events defines its table once at start-up:
//
//   ClipEventTable::define<BombView, ChipView>()     // BombView also answers ChipView's
//       .on("blast", &BombView::blast)
//       .on("collect", &BombView::collect);           // void collect(const std::string&)
//
// A clip player looks up the table of each component's exact type on its object
// (following the base tables) and calls every handler found.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace engine {

class Component;

class ClipEventTable {
 public:
  // text is null when the event carries no text.
  using Handler = std::function<void(Component&, const std::string* text)>;

  // The table of type C, made on first use; Base (when given) is a component type
  // whose handlers C inherits unless it defines the same name.
  template <class C, class Base = void>
  static ClipEventTable& define() {
    ClipEventTable& table = table_of(typeid(C));
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, C>);
      table.base_ = &table_of(typeid(Base));
    }
    return table;
  }
  // The table of a component's exact type, or none.
  static const ClipEventTable* find_table(const Component& component);

  template <class C>
  ClipEventTable& on(std::string name, void (C::*fn)()) {
    handlers_[std::move(name)] = [fn](Component& c, const std::string*) { (static_cast<C&>(c).*fn)(); };
    return *this;
  }
  // A handler with a text argument gets "" from an event without text.
  template <class C>
  ClipEventTable& on(std::string name, void (C::*fn)(const std::string&)) {
    handlers_[std::move(name)] = [fn](Component& c, const std::string* text) {
      static const std::string empty;
      (static_cast<C&>(c).*fn)(text ? *text : empty);
    };
    return *this;
  }

  // This table's handler of the name, else its bases'; none when no table has it.
  const Handler* find(std::string_view name) const;

 private:
  static ClipEventTable& table_of(std::type_index type);

  std::map<std::string, Handler, std::less<>> handlers_;
  const ClipEventTable* base_ = nullptr;
};

}  // namespace engine
