#pragma once
// Typed reads of component settings from template JSON: numbers, flags, texts,
// colours ("#rrggbb[aa]" or [r, g, b, a] in 0..1), vectors ([x, y]) and ranges
// (a number or [min, max]). A field that is absent or of the wrong type leaves
// the target unchanged; the validator reports wrong types before run time.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/render_types.h"

namespace engine {

class SettingsJson {
 public:
  explicit SettingsJson(const nlohmann::ordered_json& json) : json_(json) {}

  void read(std::string_view key, bool& out) const;
  void read(std::string_view key, int& out) const;
  void read(std::string_view key, float& out) const;
  void read(std::string_view key, std::string& out) const;
  void read(std::string_view key, Color& out) const;
  void read(std::string_view key, Vec2& out) const;
  void read(std::string_view key, RectF& out) const;
  void read(std::string_view key, std::vector<std::string>& out) const;
  void read(std::string_view key, std::vector<Vec2>& out) const;
  // A number sets both ends; [min, max] sets each.
  void read_range(std::string_view key, float& min, float& max) const;

  static bool is_color(const nlohmann::ordered_json& value);
  static bool is_vec2(const nlohmann::ordered_json& value);

 private:
  const nlohmann::ordered_json* find(std::string_view key) const;
  const nlohmann::ordered_json& json_;
};

}  // namespace engine
