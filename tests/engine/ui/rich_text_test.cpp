#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace engine::test {
namespace {

TextLayoutSettings box(float w, float h, int size) {
  TextLayoutSettings s;
  s.box = {w, h};
  s.font_size = size;
  return s;
}

// The text of the runs, a sprite as [name], one line per entry.
std::vector<std::string> lines(const TextLayout& layout) {
  std::vector<std::string> out;
  float y = -1;
  for (const TextRun& run : layout.runs) {
    if (run.box.y + run.box.h != y) {
      out.emplace_back();
      y = run.box.y + run.box.h;
    }
    out.back() += run.sprite ? "[" + run.text + "]" : run.text;
  }
  return out;
}

TEST(RichText, CountsVisibleCharactersWithoutTags) {
  FixedMetrics m;
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {
      {"plain", 5},
      {"<b>bold</b> and <color=#ff0000>red</color>", 12},
      {"<size=150%>big</size><sprite name=\"icons/coin\">", 4},  // a sprite counts once
      {"two\nlines", 8},                                         // the break does not count
      {"caf\xC3\xA9", 4},                                        // characters, not bytes
      {"&lt;b&gt; &amp;", 5},
      {"<unknown>x", 10},  // not a tag of ours: shown as written
      {"<color=nope>x</color>", 21},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_text(c.text, box(1000, 1000, 10), m).character_count, c.count) << c.text;
  }
}

TEST(RichText, TagsSetStylesAndNest) {
  const auto elements = parse_rich_text("a<b>b<color=red>c</color>d</b><size=50%>e</size>", {}, 20);
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_FALSE(elements[0].style.bold);
  EXPECT_TRUE(elements[1].style.bold);
  EXPECT_EQ(elements[2].style.color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(elements[2].style.bold);
  EXPECT_EQ(elements[3].style.color, Color::white());
  EXPECT_FLOAT_EQ(elements[4].style.scale, 0.5f);
  EXPECT_FALSE(elements[4].style.bold);
  // An absolute size is relative to the text's own size.
  EXPECT_FLOAT_EQ(parse_rich_text("<size=30>x</size>", {}, 20)[0].style.scale, 1.5f);
}

TEST(RichText, EscapedTextShowsTagsLiterally) {
  FixedMetrics m;
  const std::string name = "<color=red>Bob</color> & <sprite=icons/coin>";
  const std::string shown = "Hi " + escape_rich_text(name) + "!";
  const TextLayout layout = layout_text(shown, box(10000, 100, 10), m);
  ASSERT_EQ(layout.runs.size(), 1u);
  EXPECT_EQ(layout.runs[0].text, "Hi " + name + "!");
  EXPECT_EQ(layout.runs[0].style.color, Color::white());
  // Without escaping the same name would style the text and add a sprite.
  EXPECT_GT(layout_text("Hi " + name, box(10000, 100, 10), m).runs.size(), 1u);
}

TEST(RichText, WrapsAtSpacesAndAligns) {
  FixedMetrics m;  // 5 pixels per character at size 10
  TextLayoutSettings s = box(40, 100, 10);
  TextLayout l = layout_text("aaa bbb ccc dddd", s, m);
  EXPECT_EQ(lines(l), (std::vector<std::string>{"aaa bbb ", "ccc dddd"}));
  EXPECT_EQ(l.line_count, 2);
  EXPECT_TRUE(l.fits);

  // A word in two styles stays in one piece.
  l = layout_text("aaaa bb<b>bb</b>", s, m);
  EXPECT_EQ(lines(l), (std::vector<std::string>{"aaaa ", "bbbb"}));

  s.box = {60, 100};
  s.align_h = TextAlignH::Right;
  s.align_v = TextAlignV::Bottom;
  l = layout_text("ab\nabcd", s, m);
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_FLOAT_EQ(l.runs[0].box.x, 50);  // 60 - 10
  EXPECT_FLOAT_EQ(l.runs[1].box.x, 40);
  EXPECT_FLOAT_EQ(l.runs[1].box.y + l.runs[1].box.h, 100);

  s.wrap = false;
  l = layout_text("aaa bbb ccc dddd", s, m);
  EXPECT_EQ(l.line_count, 1);
  EXPECT_FALSE(l.fits);
}

TEST(RichText, BestFitPicksTheLargestSizeThatFits) {
  FixedMetrics m;
  TextLayoutSettings s = box(100, 40, 30);
  s.best_fit = true;
  s.min_size = 4;
  s.max_size = 60;
  // "hello world" is 11 characters: one line needs 5.5 * size <= 100 (size 18);
  // two lines ("hello ", "world") need 2.5 * size <= 100 and 2 * size <= 40 (20).
  TextLayout l = layout_text("hello world", s, m);
  EXPECT_EQ(l.font_size, 20);
  EXPECT_EQ(l.line_count, 2);
  EXPECT_TRUE(l.fits);

  s.box = {1000, 1000};
  EXPECT_EQ(layout_text("hello world", s, m).font_size, 60);  // the upper limit
  s.box = {5, 5};
  l = layout_text("hello world", s, m);
  EXPECT_EQ(l.font_size, 4);  // nothing fits: the lower limit
  EXPECT_FALSE(l.fits);
}

TEST(RichText, Utf8Helpers) {
  EXPECT_EQ(utf8_length("a\xC3\xA9\xE2\x82\xAC"), 3);
  EXPECT_EQ(utf8_prefix("a\xC3\xA9\xE2\x82\xAC", 2), "a\xC3\xA9");
  EXPECT_EQ(utf8_prefix("abc", 0), "");
  EXPECT_EQ(utf8_prefix("abc", 9), "abc");
}

using TextTest = UiScene;

TEST_F(TextTest, VisibleCharactersAndInlineSpriteGeometry) {
  RectTransform* rt = rect("Label", {200, 400}, {200, 100});
  auto* text = rt->game_object().add_component<Text>();
  text->font_size = 20;  // 10 pixels per character, lines 20 high
  text->set_text("ab <sprite name=\"icons/coin\"> cd <sprite name=\"icons/coin\">");
  EXPECT_EQ(text->character_count(), 9);

  // The text starts at the top left (100, 450); the second coin follows
  // "ab " (30), the coin (20) and " cd " (40): x 90..110, y 430..450.
  const auto center = text->sprite_center("icons/coin");
  ASSERT_TRUE(center.has_value());
  EXPECT_FLOAT_EQ(center->x, 100 + 90 + 10);
  EXPECT_FLOAT_EQ(center->y, 450 - 10);
  EXPECT_FALSE(text->sprite_center("icons/gem").has_value());

  // Changes are announced, once per real change.
  std::vector<std::string> seen;
  const uint64_t id = Text::add_text_changed_listener([&](Text& t) { seen.push_back(t.text()); });
  text->set_text("x");
  text->set_text("x");
  Text::remove_text_changed_listener(id);
  text->set_text("y");
  EXPECT_EQ(seen, (std::vector<std::string>{"x"}));
}

}  // namespace
}  // namespace engine::test
