/*
 * Looks up a key in a JSON object and writes its value to the caller's variable only once the type
 * has been checked, so what the variable held before acts as the default. Each read goes through
 * find and treats a null result as nothing to do. The shape tests for colours and vectors are
 * shared by the reads and by is_color and is_vec2, so both accept the same values.
 */
#include "engine/render/settings_json.h"

namespace engine {

namespace {

// The components start at 1, so an array of three gets full alpha: [1, 0.5, 0] becomes Color{1,
// 0.5, 0, 1}. Numbers are not clamped here.
std::optional<Color> to_color(const nlohmann::ordered_json& v) {
  if (v.is_string()) return parse_color(v.get<std::string>());
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      c[i] = v[i].get<float>();
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

}  // namespace

// The pointer leads into the JSON given to the constructor, which is held by reference and must
// outlive this reader. A key holding JSON null is still found; the callers' type checks turn it
// away.
const nlohmann::ordered_json* SettingsJson::find(std::string_view key) const {
  if (!json_.is_object()) return nullptr;
  const auto it = json_.find(key);
  return it == json_.end() ? nullptr : &*it;
}

bool SettingsJson::is_color(const nlohmann::ordered_json& value) { return to_color(value).has_value(); }

bool SettingsJson::is_vec2(const nlohmann::ordered_json& value) {
  return value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number();
}

void SettingsJson::read(std::string_view key, bool& out) const {
  if (const auto* v = find(key); v && v->is_boolean()) out = v->get<bool>();
}

// Takes whole JSON numbers only: 3 is read, but 3.0 parses as a float and leaves out unchanged.
void SettingsJson::read(std::string_view key, int& out) const {
  if (const auto* v = find(key); v && v->is_number_integer()) out = v->get<int>();
}

void SettingsJson::read(std::string_view key, float& out) const {
  if (const auto* v = find(key); v && v->is_number()) out = v->get<float>();
}

void SettingsJson::read(std::string_view key, std::string& out) const {
  if (const auto* v = find(key); v && v->is_string()) out = v->get<std::string>();
}

void SettingsJson::read(std::string_view key, Color& out) const {
  if (const auto* v = find(key)) {
    if (const auto c = to_color(*v)) out = *c;
  }
}

void SettingsJson::read(std::string_view key, Vec2& out) const {
  if (const auto* v = find(key); v && is_vec2(*v)) out = Vec2{(*v)[0].get<float>(), (*v)[1].get<float>()};
}

void SettingsJson::read(std::string_view key, RectF& out) const {
  const auto* v = find(key);
  if (!v || !v->is_array() || v->size() != 4) return;
  for (const auto& n : *v) {
    if (!n.is_number()) return;
  }
  out = RectF{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
}

void SettingsJson::read(std::string_view key, std::vector<std::string>& out) const {
  const auto* v = find(key);
  if (!v || !v->is_array()) return;
  // Collected aside so that one entry that is not a string leaves out untouched; an empty array
  // does replace it.
  std::vector<std::string> list;
  for (const auto& s : *v) {
    if (!s.is_string()) return;
    list.push_back(s.get<std::string>());
  }
  out = std::move(list);
}

void SettingsJson::read(std::string_view key, std::vector<Vec2>& out) const {
  const auto* v = find(key);
  if (!v || !v->is_array()) return;
  std::vector<Vec2> list;
  for (const auto& p : *v) {
    if (!is_vec2(p)) return;
    list.push_back(Vec2{p[0].get<float>(), p[1].get<float>()});
  }
  out = std::move(list);
}

void SettingsJson::read_range(std::string_view key, float& min, float& max) const {
  const auto* v = find(key);
  if (!v) return;
  if (v->is_number()) {
    min = max = v->get<float>();
  } else if (is_vec2(*v)) {
    min = (*v)[0].get<float>();
    max = (*v)[1].get<float>();
  }
}

}  // namespace engine
