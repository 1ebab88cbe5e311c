/*
 * Converts chip definitions from and to JSON values, with strict checks on reading. One field list
 * drives both directions: from_value visits it with a reader and to_value with a writer, each
 * choosing its conversion from the field's C++ type at compile time. Reading goes on to reject
 * unknown keys, then checks the id and the ranges, and stops at the first problem with a message
 * for the caller.
 */
#include "puzzle/board/chip_definition.h"

#include <limits>
#include <set>
#include <type_traits>

namespace Tovu {

namespace {

// The one list of fields, in declared order, driving both reading and writing.
template <class D, class F>
void for_each_field(D& d, F&& f) {
  // D is deduced as const when writing and non-const when reading, so one list serves both. A
  // field missing from this list is not written, and its key is refused as unknown when read.
  f("id", d.id);
  f("product_id", d.product_id);
  f("product_level", d.product_level);
  f("name", d.name);
  f("can_be_target", d.can_be_target);
  f("target_id", d.target_id);
  f("linked_target_id", d.linked_target_id);
  f("auto_collect_at_bottom_row", d.auto_collect_at_bottom_row);
  f("auto_collect_at_top_row", d.auto_collect_at_top_row);
  f("view_template", d.view_template);
  f("pool_templates", d.pool_templates);
  f("shadow_sprite", d.shadow_sprite);
  f("target_area_sprite", d.target_area_sprite);
  f("target_area_shadow_sprite", d.target_area_shadow_sprite);
  f("sprites", d.sprites);
  f("idle_animation_name", d.idle_animation_name);
  f("reset_animation_name", d.reset_animation_name);
  f("color", d.color);
  f("size", d.size);
  f("is_group", d.is_group);
  f("is_collector", d.is_collector);
  f("destroy_when_collected", d.destroy_when_collected);
  f("should_fall", d.should_fall);
  f("should_fly", d.should_fly);
  f("rocket_permeability", d.rocket_permeability);
  f("generates_cid", d.generates_cid);
  f("do_not_lock_for_windmill", d.do_not_lock_for_windmill);
  f("life", d.life);
  f("player_can_damage", d.player_can_damage);
  f("adjacent_match_can_damage", d.adjacent_match_can_damage);
  f("adjacent_disco_blasted_chip_can_damage", d.adjacent_disco_blasted_chip_can_damage);
  f("adjacent_disco_activation_can_damage", d.adjacent_disco_activation_can_damage);
  f("power_up_can_damage", d.power_up_can_damage);
  f("allow_multiple_damage_from_cids", d.allow_multiple_damage_from_cids);
  f("dont_take_multiple_damage_from_same_source", d.dont_take_multiple_damage_from_same_source);
  f("dont_take_multiple_damage_from_same_match", d.dont_take_multiple_damage_from_same_match);
  f("is_overlay", d.is_overlay);
  f("underlay_cids_can_damage_overlay", d.underlay_cids_can_damage_overlay);
  f("prevents_underlay_player_can_damage", d.prevents_underlay_player_can_damage);
  f("prevents_underlay_fall", d.prevents_underlay_fall);
  f("prevents_underlay_power_up_damage", d.prevents_underlay_power_up_damage);
  f("prevents_underlay_adjacent_match_damage", d.prevents_underlay_adjacent_match_damage);
  f("prevents_underlay_match_damage", d.prevents_underlay_match_damage);
  f("prevents_underlay_grow", d.prevents_underlay_grow);
  f("prevents_underlay_anim", d.prevents_underlay_anim);
  f("allows_overlay_spawn", d.allows_overlay_spawn);
  f("prevents_underlay_state_change", d.prevents_underlay_state_change);
  f("prevents_underlay_targeting", d.prevents_underlay_targeting);
  f("destroy_overlay_next_frame", d.destroy_overlay_next_frame);
}

template <class I>
bool read_integer(const Value& v, I& out) {
  // A number written with a fraction part, even 3.0, is not an integer here and is refused.
  if (!v.is_number_integer()) return false;
  // Unsigned values are compared as uint64_t, because a very large one could turn negative if
  // fetched as int64_t. For an int16_t field 40000 exceeds 32767 and fails instead of wrapping.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  const auto i = v.get<int64_t>();
  if (i < std::numeric_limits<I>::min() || i > std::numeric_limits<I>::max()) return false;
  out = static_cast<I>(i);
  return true;
}

bool read_ids(const Value& v, std::vector<int16_t>& out) {
  if (!v.is_array()) return false;
  // A bad element leaves the list partly filled, so a caller must not use it after false.
  out.clear();
  for (const auto& e : v) {
    int16_t id = 0;
    if (!read_integer(e, id)) return false;
    out.push_back(id);
  }
  return true;
}

// One field from its JSON value; false when the type or range does not fit.
template <class T>
bool read_field(const Value& v, T& out) {
  // bool has to come before the integral branch, since it is an integral type too and would
  // otherwise be read as a number. A field of a new type needs a branch of its own in this chain.
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return read_integer(v, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (!v.is_array()) return false;
    out.clear();
    for (const auto& e : v) {
      if (!e.is_string()) return false;
      out.push_back(e.get<std::string>());
    }
    return true;
  } else if constexpr (std::is_same_v<T, ChipDefinition::Color>) {
    // By name as written, or by value.
    if (v.is_number_integer()) {
      int32_t value = 0;
      if (!read_integer(v, value)) return false;
      // Only values of declared colours are accepted; casting the number directly would let
      // through a colour that has no name.
      for (const auto& entry : enum_entries<ChipDefinition::Color>()) {
        if (static_cast<int32_t>(entry.value) == value) {
          out = entry.value;
          return true;
        }
      }
      return false;
    }
    if (!v.is_string()) return false;
    const auto c = enum_parse<ChipDefinition::Color>(v.get<std::string>());
    if (!c) return false;
    out = *c;
    return true;
  } else if constexpr (std::is_same_v<T, std::vector<int16_t>>) {
    return read_ids(v, out);
  } else if constexpr (std::is_same_v<T, std::optional<std::vector<int16_t>>>) {
    // null clears the optional, while an empty array gives a list that is present but empty; the
    // two stay distinct when written back.
    if (v.is_null()) {
      out.reset();
      return true;
    }
    // Read into a local first, so a bad element leaves the field as it was.
    std::vector<int16_t> ids;
    if (!read_ids(v, ids)) return false;
    out = std::move(ids);
    return true;
  }
}

template <class T>
Value write_field(const T& value) {
  // Colours are written by name even if they were read by number; read_field accepts both.
  if constexpr (std::is_same_v<T, ChipDefinition::Color>) {
    return Value(std::string(enum_name(value)));
  } else if constexpr (std::is_same_v<T, std::optional<std::vector<int16_t>>>) {
    return value ? Value(*value) : Value(nullptr);
  } else {
    return Value(value);
  }
}

}  // namespace

const std::shared_ptr<ChipDefinition::IChipCustomDataSerializer>&
ChipDefinition::chip_custom_data_serializer_default() {
  // Created on the first call and then shared by every caller, so anything stored in this instance
  // would be seen by all chips that use the default.
  static const std::shared_ptr<IChipCustomDataSerializer> instance =
      std::make_shared<ChipCustomDataSerializerDefault>();
  return instance;
}

// The error text is set only on failure; on success it keeps whatever the caller had in it.
std::optional<ChipDefinition> ChipDefinition::from_value(const Value& object, std::string& error) {
  if (!object.is_object()) {
    error = "a chip definition must be an object";
    return std::nullopt;
  }
  ChipDefinition def;
  std::set<std::string, std::less<>> known;
  bool ok = true;
  for_each_field(def, [&](const char* key, auto& field) {
    // Recorded before the early returns, so that after a successful pass the set holds every key
    // of the list, including those the object leaves out.
    known.insert(key);
    if (!ok) return;
    const auto it = object.find(key);
    // An absent key keeps the default of the new definition.
    if (it == object.end()) return;
    if (!read_field(*it, field)) {
      ok = false;
      error = std::string("bad value of \"") + key + "\"";
    }
  });
  if (!ok) return std::nullopt;
  // Catches misspelt keys, which would otherwise silently leave a field at its default. It runs
  // after the field pass because that pass fills the set.
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) {
      error = "unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }
  // The one required key; without this test a definition lacking it would carry the default id.
  if (!object.contains("id")) {
    error = "missing \"id\"";
    return std::nullopt;
  }
  // Id 0 passes. Negative cids in cells serve as links to an anchor, so no definition may claim
  // one.
  if (def.id < 0) {
    error = "negative ids have no definition";
    return std::nullopt;
  }
  // 11 is the side of the board grid, the largest square footprint that fits.
  if (def.size < 1 || def.size > 11) {
    error = "\"size\" must be 1..11";
    return std::nullopt;
  }
  if (def.life < 0) {
    error = "\"life\" must not be negative";
    return std::nullopt;
  }
  return def;
}

Value ChipDefinition::to_value() const {
  Value out = Value::object();
  // Writes every field, defaults included, so the result does not depend on the defaults staying
  // the same.
  for_each_field(*this, [&](const char* key, const auto& field) { out[key] = write_field(field); });
  return out;
}

}  // namespace Tovu
