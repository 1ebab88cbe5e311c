/*
 * Holds an object's tint and sprite name and counts changes: the setters return early on an equal
 * value, so revision_ moves only when something differs.
 */
#include "engine/anim/look.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace engine {

Look& Look::of(GameObject& object) {
  if (Look* look = object.get_component<Look>()) return *look;
  return *object.add_component<Look>();
}

void Look::set_color(Color color) {
  if (color == color_) return;
  color_ = color;
  ++revision_;
}

void Look::set_alpha(float alpha) {
  if (alpha == color_.a) return;
  color_.a = alpha;
  ++revision_;
}

void Look::set_sprite(std::string sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  ++revision_;
}

// Missing or mistyped entries are skipped. A colour needs at least three elements; with [1, 0, 0]
// the alpha is Color's default, not the current alpha, because c starts fresh.
void Look::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("color"); it != settings.end() && it->is_array() && it->size() >= 3) {
    Color c;
    float* channels[] = {&c.r, &c.g, &c.b, &c.a};
    for (size_t i = 0; i < it->size() && i < 4; ++i) {
      if ((*it)[i].is_number()) *channels[i] = (*it)[i].get<float>();
    }
    set_color(c);
  }
  if (const auto it = settings.find("sprite"); it != settings.end() && it->is_string()) {
    set_sprite(it->get<std::string>());
  }
}

}  // namespace engine
