#pragma once
// The rich-text subset of UI text and its layout. Tags: <b>..</b> bold,
// <color=#rrggbb[aa]> or a colour name (white, black, red, green, blue, yellow,
// orange, grey) ..</color>, <size=150%> relative or <size=24> absolute ..</size>,
// <sprite name="coins"> (also <sprite=coins>) an inline sprite one line high. The
// entities &lt; &gt; &amp; stand for the characters; an unknown or broken tag shows
// as it is written. escape_rich_text makes untrusted text (player names, chat)
// show literally.
//
// Layout breaks lines at spaces (and at new lines), aligns lines horizontally and
// the block vertically in a box, and with best fit picks the largest font size in
// the limits at which the text fits. Every character and sprite counts once
// towards the number of characters (new lines do not); runs remember the index of
// their first character, so a text can show only its first n characters.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

struct TextStyle {
  Color color = Color::white();
  float scale = 1;
  bool bold = false;
  bool operator==(const TextStyle&) const = default;
};

struct RichElement {
  enum class Kind { Text, Sprite, Line_Break };
  Kind kind = Kind::Text;
  std::string text;  // the text, or the sprite's name
  TextStyle style;
};

// Measures text for the layout; the UI uses the DejaVu fonts (FontMetrics), tests
// may use fixed metrics.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float width(std::string_view text, int pixel_size, bool bold) = 0;
  virtual float line_height(int pixel_size, bool bold) = 0;
};

class FontMetrics final : public TextMetrics {
 public:
  float width(std::string_view text, int pixel_size, bool bold) override;
  float line_height(int pixel_size, bool bold) override;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextLayoutSettings {
  Vec2 box{100, 100};
  int font_size = 32;
  bool rich = true;
  bool wrap = true;
  TextAlignH align_h = TextAlignH::Left;
  TextAlignV align_v = TextAlignV::Top;
  float line_spacing = 1;
  bool best_fit = false;
  int min_size = 10;
  int max_size = 40;
  Color color = Color::white();
  bool bold = false;
};

// A piece of one line: text in one style, or a sprite. The box is in the text box,
// x from the left and y down from the top edge.
struct TextRun {
  bool sprite = false;
  std::string text;  // the text, or the sprite's name
  TextStyle style;
  int pixel_size = 0;
  RectF box;
  int first_char = 0;
  int char_count = 0;
};

struct TextLayout {
  std::vector<TextRun> runs;
  int font_size = 0;
  int character_count = 0;
  int line_count = 0;
  Vec2 size;  // of the laid-out block
  bool fits = true;
};

std::vector<RichElement> parse_rich_text(std::string_view text, const TextStyle& base, int base_size);
TextLayout layout_text(std::string_view text, const TextLayoutSettings& settings, TextMetrics& metrics);

// Untrusted text made safe to put into rich text: it shows exactly as given.
std::string escape_rich_text(std::string_view text);
// The number of code points of UTF-8 text, and its first n code points.
int utf8_length(std::string_view text);
std::string_view utf8_prefix(std::string_view text, int count);

}  // namespace engine
