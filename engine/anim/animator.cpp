/*
 * Keeps int and bool parameters in two maps and turns a change of value into a clip to play. The
 * setters return early when the value is the same, otherwise they store it and call changed, which
 * looks through the mappings. apply_settings fills the same maps and mappings directly, so loading
 * settings starts no clip.
 */
#include "engine/anim/animator.h"

#include <nlohmann/json.hpp>

#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"

namespace engine {

bool Animator::has_parameter(std::string_view name) const {
  return ints_.find(name) != ints_.end() || bools_.find(name) != bools_.end();
}

int Animator::get_integer(std::string_view name) const {
  const auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

bool Animator::get_bool(std::string_view name) const {
  const auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::set_integer(std::string_view name, int value) {
  auto it = ints_.find(name);
  // A name seen for the first time counts as a change whatever its value: setting an unknown
  // "state" to 0 still reaches changed, although get_integer already read 0.
  if (it != ints_.end() && it->second == value) return;
  if (it == ints_.end()) it = ints_.emplace(std::string(name), value).first;
  it->second = value;
  changed(name, value);
}

void Animator::set_bool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it != bools_.end() && it->second == value) return;
  if (it == bools_.end()) it = bools_.emplace(std::string(name), value).first;
  it->second = value;
  changed(name, value ? 1 : 0);
}

void Animator::map_integer(std::string name, int value, std::string clip) {
  mappings_.push_back({std::move(name), value, std::move(clip)});
}

void Animator::map_bool(std::string name, bool value, std::string clip) {
  mappings_.push_back({std::move(name), value ? 1 : 0, std::move(clip)});
}

void Animator::changed(std::string_view name, int value) {
  // The value is already stored by now. A change made before the animator is attached plays
  // nothing, and setting the same value again later will not make up for it.
  if (!attached()) return;
  for (const auto& m : mappings_) {
    // The kind of parameter is not compared: a bool that becomes true arrives as 1 and also
    // matches an int mapping of that name to 1.
    if (m.parameter != name || m.value != value) continue;
    if (ClipPlayer* player = get_component<ClipPlayer>()) player->play(m.clip);
    // The first match in the order of adding wins, and the search ends there even when the object
    // has no clip player.
    return;
  }
}

void Animator::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("ints"); it != settings.end() && it->is_object()) {
    for (const auto& [name, v] : it->items()) {
      // Entries of another type are skipped without a message. Since changed is not called, a
      // later set_integer to the loaded value plays nothing either.
      if (v.is_number_integer()) ints_[name] = v.get<int>();
    }
  }
  if (const auto it = settings.find("bools"); it != settings.end() && it->is_object()) {
    for (const auto& [name, v] : it->items()) {
      if (v.is_boolean()) bools_[name] = v.get<bool>();
    }
  }
  if (const auto it = settings.find("clips"); it != settings.end() && it->is_array()) {
    for (const auto& m : *it) {
      if (!m.is_object() || !m.contains("parameter") || !m["parameter"].is_string() || !m.contains("clip") ||
          !m["clip"].is_string() || !m.contains("value")) {
        continue;
      }
      const auto& v = m["value"];
      if (!v.is_boolean() && !v.is_number_integer()) continue;
      // Appends to the mappings already there, so earlier ones for the same parameter and value
      // keep precedence.
      mappings_.push_back({m["parameter"].get<std::string>(), v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.get<int>(),
                           m["clip"].get<std::string>()});
    }
  }
}

}  // namespace engine
