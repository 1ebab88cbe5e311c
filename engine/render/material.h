#pragma once
// Materials by name: a colour multiplied into what uses it, a blend mode and named
// texture slots (sprite names, "main" replacing the sprite's own). Read from
// "render/materials.json" ({"materials": {"Additive": {"color": "#ffffff",
// "blend": "additive", "textures": {"main": "glow"}}}}). "Default" always exists.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/render_types.h"

namespace engine {

class Files;

struct Material {
  std::string name;
  Color color = Color::white();
  BlendMode blend = BlendMode::Alpha;
  std::map<std::string, std::string, std::less<>> textures;

  // The sprite name in a slot, if any.
  const std::string* texture(std::string_view slot) const;
};

class MaterialLibrary {
 public:
  static constexpr const char* FILE_PATH = "render/materials.json";

  MaterialLibrary();
  bool load(const Files& files);
  bool load_text(std::string_view text, std::string_view source, std::string* error = nullptr);

  // Adds or replaces a material at run time.
  void set(Material material);
  const Material* find(std::string_view name) const;
  // Default for an unknown name (reported once).
  const Material& get(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }

  static std::optional<BlendMode> parse_blend(std::string_view name);

 private:
  std::map<std::string, Material, std::less<>> materials_;
  mutable std::map<std::string, bool, std::less<>> reported_;
};

}  // namespace engine
