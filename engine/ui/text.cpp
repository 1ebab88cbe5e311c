/*
 * Lays out a string lazily, paints it run by run and announces its changes. layout() caches the
 * result and rebuilds it when the text was replaced or a compared setting, including the
 * rectangle's size, differs. Layout boxes count y downwards from the top of the rectangle while
 * local points count it upwards, so the geometry methods flip y. The metrics override and the
 * listeners are shared by all texts.
 */
#include "engine/ui/text.h"

#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/text_changed.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {

namespace {

// Not owned, so it must outlive its use. Cached layouts are compared by settings and not by
// metrics, so set it before laying out.
TextMetrics* g_metrics = nullptr;

TextMetrics& metrics() {
  static FontMetrics fonts;
  return g_metrics ? *g_metrics : fonts;
}

std::map<uint64_t, Text::ChangedListener>& listeners() {
  static std::map<uint64_t, Text::ChangedListener> list;
  return list;
}
// Ids rise from 1, and the map is ordered by id, so listeners run in the order they were added.
uint64_t g_next_listener = 1;

// A new setting that affects layout must be compared here as well as filled in by settings(), or a
// stale layout stays in use.
bool same(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.box == b.box && a.font_size == b.font_size && a.rich == b.rich && a.wrap == b.wrap &&
         a.align_h == b.align_h && a.align_v == b.align_v && a.line_spacing == b.line_spacing &&
         a.best_fit == b.best_fit && a.min_size == b.min_size && a.max_size == b.max_size && a.bold == b.bold &&
         a.color == b.color;
}

}  // namespace

// The cached layout is left out, so a copy lays itself out on first use. A new setting must be
// added to this list by hand.
Text::Text(const Text& other)
    : Graphic(other),
      font_size(other.font_size),
      bold(other.bold),
      rich_text(other.rich_text),
      wrap(other.wrap),
      align_h(other.align_h),
      align_v(other.align_v),
      line_spacing(other.line_spacing),
      best_fit(other.best_fit),
      min_size(other.min_size),
      max_size(other.max_size),
      max_visible_characters(other.max_visible_characters),
      text_(other.text_) {}

void Text::set_metrics(TextMetrics* m) { g_metrics = m; }

uint64_t Text::add_text_changed_listener(ChangedListener listener) {
  listeners()[g_next_listener] = std::move(listener);
  return g_next_listener++;
}

void Text::remove_text_changed_listener(uint64_t id) { listeners().erase(id); }

void Text::apply_settings(const nlohmann::ordered_json& settings) {
  apply_graphic_settings(settings);
  const SettingsJson s(settings);
  // Read into a copy so that set_text can still see the difference. It is applied last, so
  // listeners find the other settings already loaded.
  std::string text = text_;
  s.read("text", text);
  s.read("font_size", font_size);
  s.read("bold", bold);
  s.read("rich_text", rich_text);
  s.read("wrap", wrap);
  s.read("line_spacing", line_spacing);
  s.read("best_fit", best_fit);
  s.read("min_size", min_size);
  s.read("max_size", max_size);
  s.read("max_visible_characters", max_visible_characters);
  std::string h, v;
  s.read("align_h", h);
  s.read("align_v", v);
  if (h == "Left") align_h = TextAlignH::Left;
  if (h == "Center") align_h = TextAlignH::Center;
  if (h == "Right") align_h = TextAlignH::Right;
  if (v == "Top") align_v = TextAlignV::Top;
  if (v == "Middle") align_v = TextAlignV::Middle;
  if (v == "Bottom") align_v = TextAlignV::Bottom;
  set_text(std::move(text));
}

void Text::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // The settings comparison does not cover the text, so the layout has to be dropped here.
  layout_.reset();
  // Listeners may add or remove listeners during the loop. One removed meanwhile is still called
  // this round.
  const auto copy = listeners();
  // A listener may destroy this text; the reference then tests false, and neither the loop nor the
  // global notification touches it again.
  Ref<Component> self(this);
  for (const auto& [id, listener] : copy) {
    if (!self) break;
    listener(*this);
  }
  if (self) TextChanged::raise(*this);
}

TextLayoutSettings Text::settings() const {
  TextLayoutSettings s;
  const RectTransform* rt = rect_transform();
  s.box = rt ? rt->size() : Vec2{0, 0};
  s.font_size = font_size;
  s.rich = rich_text;
  s.wrap = wrap;
  s.align_h = align_h;
  s.align_v = align_v;
  s.line_spacing = line_spacing;
  s.best_fit = best_fit;
  s.min_size = min_size;
  s.max_size = max_size;
  s.bold = bold;
  s.color = color;
  return s;
}

// The returned reference holds until the next rebuild.
const TextLayout& Text::layout() {
  const TextLayoutSettings s = settings();
  if (!layout_ || !same(s, laid_for_)) {
    layout_ = layout_text(text_, s, metrics());
    laid_for_ = s;
  }
  return *layout_;
}

// Gives the box's centre. In a rectangle at (-100, -50) sized 200 by 100, a box at (0, 0) sized 40
// by 20 gives (-80, 40).
Vec2 Text::local_of(const RectF& box) const {
  const RectTransform* rt = rect_transform();
  const RectF r = rt ? rt->rect() : RectF{};
  return {r.x + box.x + box.w * 0.5f, r.y + r.h - (box.y + box.h * 0.5f)};
}

std::optional<Vec3> Text::sprite_center(std::string_view sprite_name) {
  const TextLayout& l = layout();
  // Searched from the back to find the last match; a sprite run holds the sprite's name as its
  // text.
  for (auto it = l.runs.rbegin(); it != l.runs.rend(); ++it) {
    if (it->sprite && it->text == sprite_name) {
      const Vec2 p = local_of(it->box);
      return transform().transform_point({p.x, p.y, 0});
    }
  }
  return std::nullopt;
}

Vec2 Text::caret_local(int char_index) {
  const TextLayout& l = layout();
  const RectTransform* rt = rect_transform();
  const RectF r = rt ? rt->rect() : RectF{};
  const float line = metrics().line_height(std::max(1, l.font_size), bold);
  float x = 0, y = line;
  if (l.runs.empty()) {
    const float fh = align_h == TextAlignH::Left ? 0 : align_h == TextAlignH::Center ? 0.5f : 1;
    const float fv = align_v == TextAlignV::Top ? 0 : align_v == TextAlignV::Middle ? 0.5f : 1;
    x = r.w * fh;
    y = (r.h - line) * fv + line;
  }
  for (const TextRun& run : l.runs) {
    if (run.first_char > char_index) break;
    // Each run starting at or before the index overwrites the position, so the last one wins. An
    // index past the end is capped at the run's length and lands after it.
    const int inside = std::min(char_index - run.first_char, run.char_count);
    x = run.box.x + (run.sprite ? (inside > 0 ? run.box.w : 0)
                                : metrics().width(utf8_prefix(run.text, inside), run.pixel_size, run.style.bold));
    y = run.box.y + run.box.h;
  }
  return {r.x + x, r.y + r.h - y};
}

void Text::paint(UiPainter& painter, float alpha) {
  const TextLayout& l = layout();
  const Transform& t = transform();
  // Glyphs are rasterised at screen size and divided back: at k = 2 a 32 pixel run is drawn at 64,
  // and a texture 120 wide covers 60 units. The floor keeps the division finite.
  const float k = std::max(0.01f, painter.pixel_scale(t));
  const Vec3 scale = t.lossy_scale();
  const float rotation = t.euler_angles().z;
  for (const TextRun& run : l.runs) {
    // The limit acts here and not in layout, so a reveal never moves line breaks.
    if (max_visible_characters >= 0 && run.first_char >= max_visible_characters) break;
    // Tags set the colour; untagged runs carry the text's own colour.
    Color tint = run.style.color * tint_;
    tint.a *= alpha;
    if (tint.a <= 0) continue;
    SpriteDraw draw;
    draw.rotation = rotation;
    const Vec2 local = local_of(run.box);
    if (run.sprite) {
      const TextureRef tex = painter.graphics().sprite_texture(run.text);
      if (!tex) continue;
      draw.texture = tex.id;
      draw.center = t.transform_point({local.x, local.y, 0}).xy();
      draw.size = {run.box.w * scale.x, run.box.h * scale.y};
      // Sprites take the graphic's tint but not the colour of their run.
      Color sprite_tint = tint_;
      sprite_tint.a *= alpha;
      draw.tint = sprite_tint;
      painter.sprite(draw);
      continue;
    }
    std::string_view shown = run.text;
    float left = run.box.x;
    if (max_visible_characters >= 0 && run.first_char + run.char_count > max_visible_characters) {
      // With a limit of 7, a run of 4 characters starting at 5 shows its first 2.
      shown = utf8_prefix(run.text, max_visible_characters - run.first_char);
    }
    if (shown.find_first_not_of(' ') == std::string_view::npos) continue;
    const int px = std::max(1, static_cast<int>(std::lround(run.pixel_size * k)));
    // Rendered white and tinted, so colours share one texture.
    const TextureRef tex = painter.graphics().text_texture(shown, px, Color::white(), run.style.bold);
    if (!tex) continue;
    const float w = tex.width / k, h = tex.height / k;
    const RectTransform* rt = rect_transform();
    const RectF r = rt ? rt->rect() : RectF{};
    // Anchored at the run's left and bottom edges, so a partly revealed run does not shift as it
    // grows.
    const Vec2 c{r.x + left + w * 0.5f, r.y + r.h - (run.box.y + run.box.h - h * 0.5f)};
    draw.texture = tex.id;
    draw.center = t.transform_point({c.x, c.y, 0}).xy();
    draw.size = {w * scale.x, h * scale.y};
    draw.tint = tint;
    painter.sprite(draw);
  }
}

}  // namespace engine
