#pragma once
// UI text through SDL2_ttf with the DejaVu fonts: rich text (see rich_text.h),
// alignment, wrapping, best fit within size limits, a limit on the visible
// characters (typewriter reveals), and the geometry of inline sprites (where a
// flight that starts from a text takes off). Layout is redone when a setting or
// the rectangle changes. Every text change is announced to the Text listeners and
// then to the global TextChanged notification (engine/core/text_changed.h), through
// which mirrors and clock icons follow other texts.

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Text final : public Graphic {
  ENGINE_COMPONENT(Text)

  Text() = default;
  Text(const Text& other);

  int font_size = 32;
  bool bold = false;
  bool rich_text = true;
  bool wrap = true;
  TextAlignH align_h = TextAlignH::Left;
  TextAlignV align_v = TextAlignV::Top;
  float line_spacing = 1;
  bool best_fit = false;
  int min_size = 10;
  int max_size = 40;
  // -1 shows every character.
  int max_visible_characters = -1;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void paint(UiPainter& painter, float alpha) override;

  const std::string& text() const { return text_; }
  void set_text(std::string text);

  // The layout for the current settings and rectangle.
  const TextLayout& layout();
  int character_count() { return layout().character_count; }
  // The size best fit chose (or font_size).
  int font_size_used() { return layout().font_size; }
  Vec2 preferred_size() { return layout().size; }
  // The world centre of the last inline sprite of that name; none if the text has
  // none.
  std::optional<Vec3> sprite_center(std::string_view sprite_name);
  // The local point (in the rectangle's units) of the caret before the character
  // at that index, at the bottom of its line.
  Vec2 caret_local(int char_index);

  // Metrics for layout (tests use fixed ones); null restores the fonts.
  static void set_metrics(TextMetrics* metrics);

  using ChangedListener = std::function<void(Text&)>;
  static uint64_t add_text_changed_listener(ChangedListener listener);
  static void remove_text_changed_listener(uint64_t id);

 private:
  TextLayoutSettings settings() const;
  Vec2 local_of(const RectF& box) const;

  std::string text_;
  std::optional<TextLayout> layout_;
  TextLayoutSettings laid_for_;
};

}  // namespace engine
