#pragma once
// Enumerations that are written or parsed by name. One X-macro list per enumeration
// gives the enumerators, their values and the name table:
//
//   #define QB_SCREEN_IDS(X) X(Launch, 0) X(Puzzle, 1)
//   QB_ENUM(ScreenID, int32_t, QB_SCREEN_IDS)            // at namespace scope
//   QB_MEMBER_ENUM(ScreenID, int32_t, QB_SCREEN_IDS)     // inside a class
//
// enum_name(v) gives the declared name ("" for a value without one), enum_parse<E>
// the value of a name (exact, case-sensitive), enum_entries<E>() the whole table.

#include <optional>
#include <span>
#include <string_view>

namespace Tovu {

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

template <class E>
std::span<const EnumEntry<E>> enum_entries() {
  return qb_enum_entries(E{});
}

template <class E>
std::string_view enum_name(E value) {
  for (const auto& entry : qb_enum_entries(E{})) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

template <class E>
std::optional<E> enum_parse(std::string_view name) {
  for (const auto& entry : qb_enum_entries(E{})) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace Tovu

#define QB_ENUM_X_VALUE_(name, value) name = value,
#define QB_ENUM_X_ENTRY_(name, value) ::Tovu::EnumEntry<qb_enum_type_>{qb_enum_type_::name, #name},

#define QB_ENUM_TABLE_(E, LIST)                                                  \
  std::span<const ::Tovu::EnumEntry<E>> qb_enum_entries(E) {                     \
    using qb_enum_type_ = E;                                                     \
    static constexpr ::Tovu::EnumEntry<E> entries_[] = {LIST(QB_ENUM_X_ENTRY_)}; \
    return entries_;                                                             \
  }

#define QB_ENUM(E, U, LIST)                    \
  enum class E : U { LIST(QB_ENUM_X_VALUE_) }; \
  inline QB_ENUM_TABLE_(E, LIST)

#define QB_MEMBER_ENUM(E, U, LIST)             \
  enum class E : U { LIST(QB_ENUM_X_VALUE_) }; \
  friend QB_ENUM_TABLE_(E, LIST)
