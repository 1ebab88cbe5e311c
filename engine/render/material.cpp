/*
 * Keeps materials by name and fills them from JSON text or from code. Loading validates the whole
 * text into a separate map before merging it, while lookups either return null through find or
 * fall back to the built-in material through get.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

const std::string* Material::texture(std::string_view slot) const {
  const auto it = textures.find(slot);
  return it == textures.end() ? nullptr : &it->second;
}

// Puts the fallback in place before any load, which get relies on.
MaterialLibrary::MaterialLibrary() { set(Material{"Default", Color::white(), BlendMode::Alpha, {}}); }

std::optional<BlendMode> MaterialLibrary::parse_blend(std::string_view name) {
  if (name == "alpha") return BlendMode::Alpha;
  if (name == "additive") return BlendMode::Additive;
  if (name == "multiply") return BlendMode::Multiply;
  if (name == "none") return BlendMode::None;
  return std::nullopt;
}

// False means either that there is no resource text, which is not logged here, or that the text
// was rejected, which is.
bool MaterialLibrary::load(const Files& files) {
  const auto text = files.read_resource_text(FILE_PATH);
  if (!text) return false;
  std::string error;
  if (!load_text(*text, FILE_PATH, &error)) {
    Log::error("[render] " + error);
    return false;
  }
  return true;
}

// The first problem ends the load with a message naming its place, such as "materials.Glow.blend",
// and the library stays as it was.
bool MaterialLibrary::load_text(std::string_view text, std::string_view source, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = std::string(source) + ": " + what;
    return false;
  };
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("materials") || !json["materials"].is_object()) {
    return fail("expected {\"materials\": {name: {...}}}");
  }
  std::map<std::string, Material, std::less<>> loaded;
  for (const auto& [name, value] : json["materials"].items()) {
    const std::string where = "materials." + name;
    if (!value.is_object()) return fail(where + ": must be an object");
    Material m;
    m.name = name;
    for (const auto& [key, field] : value.items()) {
      if (key == "color") {
        // The type is tested first because get<std::string> throws on other JSON types.
        const auto c = field.is_string() ? parse_color(field.get<std::string>()) : std::nullopt;
        if (!c) return fail(where + ".color: must be \"#rrggbb\" or \"#rrggbbaa\"");
        m.color = *c;
      } else if (key == "blend") {
        const auto b = field.is_string() ? parse_blend(field.get<std::string>()) : std::nullopt;
        if (!b) return fail(where + ".blend: one of alpha, additive, multiply, none");
        m.blend = *b;
      } else if (key == "textures") {
        if (!field.is_object()) return fail(where + ".textures: must map slot names to sprite names");
        for (const auto& [slot, sprite] : field.items()) {
          if (!sprite.is_string()) return fail(where + ".textures." + slot + ": must be a sprite name");
          m.textures[slot] = sprite.get<std::string>();
        }
      } else {
        return fail(where + ": unknown field \"" + key + "\"");
      }
    }
    loaded[name] = std::move(m);
  }
  // Merges by name: materials that the text does not mention stay, and an entry named "Default"
  // replaces the built-in one.
  for (auto& [name, m] : loaded) materials_[name] = std::move(m);
  return true;
}

void MaterialLibrary::set(Material material) {
  // The name is copied first because the move below may empty material.name.
  std::string name = material.name;
  materials_[name] = std::move(material);
}

const Material* MaterialLibrary::find(std::string_view name) const {
  const auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

const Material& MaterialLibrary::get(std::string_view name) const {
  if (const Material* m = find(name)) return *m;
  if (!reported_.contains(name)) {
    reported_.emplace(std::string(name), true);
    Log::warning("[render] unknown material '" + std::string(name) + "'; using Default");
  }
  // Dereferenced without a check: the constructor adds this entry and nothing in the class erases
  // entries.
  return *find("Default");
}

}  // namespace engine
