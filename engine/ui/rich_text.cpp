/*
 * Turns a string into positioned runs of text and sprites. layout_text makes a list of styled
 * elements, through Parser for rich text or by splitting at new lines for plain text, and hands it
 * to layout_at. That cuts the elements into measured pieces with split, gathers the pieces into
 * lines and then emits runs with boxes. With best fit, the same elements are laid out again at
 * several font sizes, which works because a style stores a scale and not a pixel size. Measuring
 * goes through TextMetrics, so the layout itself doesn't depend on a font.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/render/fonts.h"

namespace engine {

float FontMetrics::width(std::string_view text, int pixel_size, bool bold) {
  return static_cast<float>(Fonts::shared().measure(text, pixel_size, bold).w);
}

// Takes the height of a measured space; if that is zero or less it estimates 1.17 times the pixel
// size, so 20 gives 23.4.
float FontMetrics::line_height(int pixel_size, bool bold) {
  const int h = Fonts::shared().measure(" ", pixel_size, bold).h;
  return h > 0 ? static_cast<float>(h) : pixel_size * 1.17f;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once. Nothing is validated.
int utf8_length(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Returns a view into the caller's bytes, so it must not outlive them. The cut falls just before
// the lead byte of the code point after the last wanted one, so a sequence is never split: with a
// one-byte, a two-byte and a one-byte letter, count 2 gives 3 bytes.
std::string_view utf8_prefix(std::string_view text, int count) {
  if (count <= 0) return {};
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

std::string escape_rich_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersand of an entity just written is not escaped a second
  // time.
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// parse_color gets the first try and the table is the fallback. Names match exactly, including
// case; no match makes the caller show the tag as text.
std::optional<Color> named_color(std::string_view name) {
  if (auto c = parse_color(name)) return c;
  struct Named {
    const char* name;
    Color color;
  };
  static const Named NAMES[] = {{"white", Color::white()},   {"black", Color::black()},
                                {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                                {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                                {"orange", {1, 0.5f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
  for (const Named& n : NAMES) {
    if (name == n.name) return n.color;
  }
  return std::nullopt;
}

std::string_view unquote(std::string_view v) {
  // The size check keeps a single quote character from counting as both the opening and the
  // closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Holds the state of one parse. styles_ starts with the base style and gains one entry per open
// tag, counted by depth_, so its size is depth_ + 1 and back() is valid throughout. pending_
// collects text that belongs to the style on top. Use an instance for one run, since run moves the
// result out.
class Parser {
 public:
  Parser(const TextStyle& base, int base_size) : base_size_(base_size) { styles_.push_back(base); }

  std::vector<RichElement> run(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '<') {
        const size_t end = text.find('>', i + 1);
        // When no closing bracket follows or tag refuses the body, control falls through to the
        // plain append below. Only the opening bracket is consumed then, so the rest is scanned as
        // ordinary text and may still contain valid tags.
        if (end != std::string_view::npos && tag(text.substr(i + 1, end - i - 1))) {
          i = end + 1;
          continue;
        }
      } else if (c == '&') {
        if (entity(text, i)) continue;
      } else if (c == '\n') {
        flush();
        out_.push_back({RichElement::Kind::Line_Break, {}, styles_.back()});
        ++i;
        continue;
      }
      pending_ += c;
      ++i;
    }
    flush();
    return std::move(out_);
  }

 private:
  bool entity(std::string_view text, size_t& i) {
    static const std::pair<std::string_view, char> ENTITIES[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    for (const auto& [name, ch] : ENTITIES) {
      if (text.substr(i, name.size()) == name) {
        pending_ += ch;
        i += name.size();
        return true;
      }
    }
    return false;
  }

  void push(TextStyle style) {
    flush();
    styles_.push_back(style);
  }
  // With no tag open this returns false, which keeps the base style on the stack and lets the
  // stray closing tag show as text. The flush must come before pop_back, because the pending text
  // belongs to the style being removed.
  bool pop(int& depth) {
    if (depth <= 0) return false;
    flush();
    --depth;
    styles_.pop_back();
    return true;
  }

  // Tags close in any order; each closing tag undoes the latest style change.
  bool tag(std::string_view body) {
    TextStyle s = styles_.back();
    if (body == "b") {
      s.bold = true;
      push(s);
      ++depth_;
      return true;
    }
    if (body == "/b" || body == "/color" || body == "/size") return pop(depth_);
    const size_t eq = body.find('=');
    const std::string_view key = body.substr(0, eq == std::string_view::npos ? body.size() : eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : unquote(body.substr(eq + 1));
    if (key == "color" && !value.empty()) {
      const auto color = named_color(value);
      if (!color) return false;
      s.color = *color;
      push(s);
      ++depth_;
      return true;
    }
    if (key == "size" && !value.empty()) {
      const std::string number(value.back() == '%' ? value.substr(0, value.size() - 1) : value);
      char* end = nullptr;
      const float v = std::strtof(number.c_str(), &end);
      // Refuses input without a number, with characters left over after it, or with a value of
      // zero or below.
      if (end == number.c_str() || *end != '\0' || v <= 0) return false;
      // A percentage multiplies the current scale, so 150% inside 150% gives 2.25. An absolute
      // size is stored relative to the base size: 24 with base 32 gives 0.75, which split turns
      // back into 24 at font size 32.
      s.scale = value.back() == '%' ? s.scale * v / 100.0f : v / std::max(1, base_size_);
      push(s);
      ++depth_;
      return true;
    }
    std::string_view name;
    if (key == "sprite" && !value.empty()) name = value;
    if (key.substr(0, 6) == "sprite" && body.substr(0, 7) == "sprite ") {
      const size_t at = body.find("name=");
      // Everything from here to the end of the tag is taken as the name.
      if (at != std::string_view::npos) name = unquote(body.substr(at + 5));
    }
    if (!name.empty()) {
      // Puts the text before the sprite into the output first, to keep the order. No style is
      // pushed, so a sprite needs no closing tag.
      flush();
      out_.push_back({RichElement::Kind::Sprite, std::string(name), styles_.back()});
      return true;
    }
    return false;
  }

  // Emits the pending text with the style on top of the stack, so it has to run before that style
  // changes. The clear is needed because a moved-from string has unspecified content.
  void flush() {
    if (pending_.empty()) return;
    out_.push_back({RichElement::Kind::Text, std::move(pending_), styles_.back()});
    pending_.clear();
  }

  int base_size_;
  int depth_ = 0;
  std::vector<TextStyle> styles_;
  std::vector<RichElement> out_;
  std::string pending_;
};

// One unit of line breaking: a word, a run of spaces, a sprite or a line break.
struct Piece {
  RichElement::Kind kind;
  std::string text;
  TextStyle style;
  bool space = false;
  int pixel_size = 0;
  float w = 0, h = 0;
  // Code points of text, 1 for a sprite and 0 for a line break.
  int chars = 0;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;  // without trailing spaces
  float height = 0;
};

// Cuts text wherever spaces begin or end: "hi  you" gives a word, one piece of two spaces and a
// word. Other whitespace, such as a tab, stays part of a word. A sprite becomes a square with the
// line height as its side.
std::vector<Piece> split(const std::vector<RichElement>& elements, int font_size, TextMetrics& metrics) {
  std::vector<Piece> out;
  for (const RichElement& e : elements) {
    const int px = std::max(1, static_cast<int>(std::lround(font_size * e.style.scale)));
    const float lh = metrics.line_height(px, e.style.bold);
    if (e.kind != RichElement::Kind::Text) {
      const bool sprite = e.kind == RichElement::Kind::Sprite;
      out.push_back({e.kind, e.text, e.style, false, px, sprite ? lh : 0, lh, sprite ? 1 : 0});
      continue;
    }
    size_t i = 0;
    while (i < e.text.size()) {
      const bool space = e.text[i] == ' ';
      size_t j = i;
      while (j < e.text.size() && (e.text[j] == ' ') == space) ++j;
      Piece p{RichElement::Kind::Text, e.text.substr(i, j - i), e.style, space, px, 0, lh, 0};
      p.w = metrics.width(p.text, px, e.style.bold);
      p.chars = utf8_length(p.text);
      out.push_back(std::move(p));
      i = j;
    }
  }
  return out;
}

TextLayout layout_at(const std::vector<RichElement>& elements, const TextLayoutSettings& s, int font_size,
                     TextMetrics& metrics) {
  const std::vector<Piece> pieces = split(elements, font_size, metrics);
  const float empty_height = metrics.line_height(font_size, false);
  std::vector<Line> lines(1);
  float x = 0;
  bool fits = true;
  // Closes the last line. w follows end only at non-space pieces, so a word of 20 and a trailing
  // space of 5 give width 20. A line without pieces gets the height of the unscaled font.
  auto finish_line = [&] {
    Line& l = lines.back();
    float w = 0, end = 0;
    for (const Piece& p : l.pieces) {
      end += p.w;
      if (!p.space) w = end;
      l.height = std::max(l.height, p.h);
    }
    l.width = w;
    if (l.height == 0) l.height = empty_height;
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.kind == RichElement::Kind::Line_Break) {
      finish_line();
      lines.emplace_back();
      x = 0;
      continue;
    }
    if (!p.space) {
      // A word is every non-space piece up to the next space or break.
      float word = 0;
      // Adds up pieces across style changes, so a word that is half bold is measured as a whole.
      for (size_t j = i; j < pieces.size() && !pieces[j].space && pieces[j].kind != RichElement::Kind::Line_Break;
           ++j) {
        word += pieces[j].w;
      }
      const bool starts_word = i == 0 || pieces[i - 1].space || pieces[i - 1].kind == RichElement::Kind::Line_Break;
      // A break is allowed only where a word starts, and x > 0 avoids an empty line before a word
      // wider than the box. At x 60 in a box of 100, a word of 50 moves to the next line. The 0.01
      // absorbs rounding.
      if (s.wrap && starts_word && x > 0 && x + word > s.box.x + 0.01f) {
        finish_line();
        lines.emplace_back();
        x = 0;
      }
      if (x == 0 && word > s.box.x + 0.01f) fits = false;
    }
    lines.back().pieces.push_back(p);
    x += p.w;
  }
  finish_line();

  TextLayout out;
  out.font_size = font_size;
  out.line_count = static_cast<int>(lines.size());
  float total = 0, widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Spacing applies between lines and not after the last: two lines of 20 with spacing 1.5 give
    // 30 + 20 = 50.
    total += lines[i].height * (i + 1 < lines.size() ? s.line_spacing : 1.0f);
    widest = std::max(widest, lines[i].width);
  }
  out.size = {widest, total};
  if (total > s.box.y + 0.01f || widest > s.box.x + 0.01f) fits = false;
  out.fits = fits;

  const float factor_v = s.align_v == TextAlignV::Top ? 0 : s.align_v == TextAlignV::Middle ? 0.5f : 1;
  const float factor_h = s.align_h == TextAlignH::Left ? 0 : s.align_h == TextAlignH::Center ? 0.5f : 1;
  // Shares out the free height: a block of 50 in a box of 100 starts at 0, 25 or 50. A block
  // taller than the box gets a negative start for middle and bottom.
  float y = (s.box.y - total) * factor_v;
  int chars = 0;
  for (const Line& line : lines) {
    float lx = (s.box.x - line.width) * factor_h;
    for (const Piece& p : line.pieces) {
      // Pieces stand on the bottom edge of their line, so smaller text lines up with the bottom of
      // larger text.
      const RectF box{lx, y + line.height - p.h, p.w, p.h};
      const bool sprite = p.kind == RichElement::Kind::Sprite;
      // Fetched again for each piece, since push_back may move the runs in memory.
      TextRun* last = out.runs.empty() ? nullptr : &out.runs.back();
      // Words and spaces of one style on one line form one run.
      if (!sprite && last && !last->sprite && last->style == p.style && last->pixel_size == p.pixel_size &&
          last->box.y == box.y && std::fabs(last->box.x + last->box.w - box.x) < 0.01f) {
        last->text += p.text;
        last->box.w += p.w;
        last->char_count += p.chars;
      } else {
        out.runs.push_back({sprite, p.text, p.style, p.pixel_size, box, chars, p.chars});
      }
      chars += p.chars;
      lx += p.w;
    }
    y += line.height * s.line_spacing;
  }
  out.character_count = chars;
  return out;
}

}  // namespace

std::vector<RichElement> parse_rich_text(std::string_view text, const TextStyle& base, int base_size) {
  return Parser(base, base_size).run(text);
}

TextLayout layout_text(std::string_view text, const TextLayoutSettings& s, TextMetrics& metrics) {
  TextStyle base;
  base.color = s.color;
  base.bold = s.bold;
  std::vector<RichElement> elements;
  if (s.rich) {
    elements = parse_rich_text(text, base, s.font_size);
  } else {
    size_t i = 0;
    // Text that ends in a new line still ends with a Line_Break element, for which layout_at opens
    // one more, empty line. Empty text gives no elements and is laid out as one line.
    while (i <= text.size()) {
      const size_t nl = text.find('\n', i);
      const std::string_view part = text.substr(i, nl == std::string_view::npos ? std::string_view::npos : nl - i);
      if (!part.empty()) elements.push_back({RichElement::Kind::Text, std::string(part), base});
      if (nl == std::string_view::npos) break;
      elements.push_back({RichElement::Kind::Line_Break, {}, base});
      i = nl + 1;
    }
  }
  if (!s.best_fit) return layout_at(elements, s, s.font_size, metrics);
  // Sizes relative to the text's own size scale with the chosen size.
  int lo = std::max(1, std::min(s.min_size, s.max_size));
  int hi = std::max(lo, s.max_size);
  // The smallest size is the result when nothing fits, so best may have fits set to false.
  TextLayout best = layout_at(elements, s, lo, metrics);
  while (lo < hi) {
    // Rounds up so that lo = mid makes progress: with 10 and 11 it tries 11, where rounding down
    // would try 10 forever. The search relies on smaller sizes fitting whenever a larger one does.
    const int mid = lo + (hi - lo + 1) / 2;
    TextLayout attempt = layout_at(elements, s, mid, metrics);
    if (attempt.fits) {
      lo = mid;
      best = std::move(attempt);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace engine
