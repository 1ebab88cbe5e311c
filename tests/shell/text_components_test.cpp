/*
 * Checks the text mirrors, the ticking clock icon and the name validators on objects built in
 * code. The mirrors and the clock are driven by setting a source text and reading what the
 * follower did, so they rest on the change notification that the first test pins down. A follower
 * is added to an inactive object, wired to its source and then activated, because activation makes
 * the first copy or tick. What shows only in the log is read through a recorder local to the test.
 */
#include "shell/text_components.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/text_changed.h"
#include "engine/core/utf8.h"
#include "engine/render/text_label.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Tovu {
namespace {

// Log lines of one level, recorded while the recorder lives.
struct LogLines {
  // The listener holds this object's address, so keep the recorder a local and don't copy it: a
  // copy would receive no lines, and its destructor would remove the listener of the first.
  explicit LogLines(engine::LogLevel level) {
    id = engine::Log::add_listener([this, level](engine::LogLevel l, std::string_view message, std::string_view) {
      if (l == level) lines.emplace_back(message);
    });
  }
  ~LogLines() { engine::Log::remove_listener(id); }
  engine::Log::ListenerId id{};
  std::vector<std::string> lines;
};

engine::Text* make_text(const char* name, const char* initial) {
  auto* t = engine::GameObject::create(name)->add_component<engine::Text>();
  t->set_text(initial);
  return t;
}

TEST(TextChanged, UiTextsAndWorldLabelsRaiseTheOneNotification) {
  engine::Engine engine;
  std::vector<engine::Component*> seen;
  const uint64_t id = engine::TextChanged::add_listener([&](engine::Component& c) { seen.push_back(&c); });
  // The listener is already in place, so the initial "a" set inside make_text is the first entry
  // in seen.
  engine::Text* text = make_text("T", "a");
  auto* label = engine::GameObject::create("L")->add_component<engine::TextLabel>();
  label->set_text("b");
  label->set_text("b");  // unchanged: no notification
  text->set_text("a");
  engine::TextChanged::remove_listener(id);
  text->set_text("c");
  // One entry for each real change: "a" on the text, then "b" on the label. The repeated values
  // add nothing, nor does "c", set after the listener was removed.
  EXPECT_EQ(seen, (std::vector<engine::Component*>{text, label}));
}

TEST(TextCloner, PairsApplyInOrderAndOnlyTheSourceIsFollowed) {
  engine::Engine engine;
  engine::Text* source = make_text("Source", "1h:30");
  engine::Text* other = make_text("Other", "x");
  engine::GameObject* g = engine::GameObject::create("Mirror");
  // Inactive while it is built, so that the copy made on enabling finds the source and the pairs
  // already set.
  g->set_active(false);
  g->add_component<engine::Text>();
  auto* cloner = g->add_component<TextCloner>();
  cloner->txt_source = source;
  // Each pair runs over the result of the one before: "1h:30" becomes "1h30", then "1 h30".
  cloner->replace_list = {{":", ""}, {"h", " h"}};
  g->set_active(true);
  // Enabling copies at once.
  EXPECT_EQ(cloner->txt->text(), "1 h30");
  // Both texts raise the same notification, so the cloner has to tell its source from the others.
  other->set_text("2h:00");
  EXPECT_EQ(cloner->txt->text(), "1 h30");
  // Every occurrence is replaced, not just the first: "3h:15h" becomes "3h15h", then "3 h15 h".
  source->set_text("3h:15h");
  EXPECT_EQ(cloner->txt->text(), "3 h15 h");
  // Disabled: no longer follows.
  cloner->set_enabled(false);
  source->set_text("0h:01");
  EXPECT_EQ(cloner->txt->text(), "3 h15 h");
}

TEST(TextCloner, EmptyFindTextIsSkippedWithAWarning) {
  LogLines warnings(engine::LogLevel::Warning);
  // The empty pair changes nothing and gives the one warning. The rest still run: "abab" becomes
  // "acac", then the empty text.
  EXPECT_EQ(text_detail::apply_replacements("abab", {{"", "x"}, {"b", "c"}, {"ac", ""}}), "");
  EXPECT_EQ(warnings.lines.size(), 1u);
  // Replaced text is not searched again: the first "aa" becomes "a" and the last "a" is left over,
  // giving "aa". A rescan would shrink it to "a".
  EXPECT_EQ(text_detail::apply_replacements("aaa", {{"aa", "a"}}), "aa");
}

TEST(TextCloner, MeshMirrorFollowsAWorldLabel) {
  engine::Engine engine;
  auto* source = engine::GameObject::create("Source")->add_component<engine::TextLabel>();
  source->set_text("12:05");
  engine::GameObject* g = engine::GameObject::create("Mirror");
  g->set_active(false);
  g->add_component<engine::TextLabel>();
  auto* cloner = g->add_component<TextCloner_Mesh>();
  cloner->txt_source = source;
  // The replacement contains the text it looks for, which works because the search goes on behind
  // what was inserted.
  cloner->replace_list = {{":", " : "}};
  g->set_active(true);
  EXPECT_EQ(cloner->txt->text, "12 : 05");
  source->set_text("12:04");
  EXPECT_EQ(cloner->txt->text, "12 : 04");
}

TEST(ClockIconSync, TicksThroughFourClipsOnNewTextsOnly) {
  engine::Engine engine;
  LogLines info(engine::LogLevel::Info);
  engine::Text* source = make_text("Timer", "00:05");
  engine::GameObject* g = engine::GameObject::create("Clock");
  g->set_active(false);
  auto* anim = g->add_component<engine::ClipPlayer>();
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "Clock_Tick_" + std::to_string(i);
    // The clips play once, and no frame is run in this test, so the clip started last still counts
    // as playing at the end.
    anim->add_clip(std::make_shared<engine::Clip>(name, 1.0f, engine::WrapMode::Once), name);
  }
  auto* clock = g->add_component<Utility::ClockIconSync>();
  clock->txt_source = source;
  g->set_active(true);  // the current text counts as the first change
  // Activation ticks for "00:05", and the repeated "00:04" gives no tick. That leaves five ticks
  // over four clips, so the last one wraps round to clip 1.
  for (const char* t : {"00:04", "00:04", "00:03", "00:02", "00:01"}) source->set_text(t);
  EXPECT_EQ(info.lines, (std::vector<std::string>{"[clock] tick: 1", "[clock] tick: 2", "[clock] tick: 3",
                                                  "[clock] tick: 4", "[clock] tick: 1"}));
  EXPECT_TRUE(anim->is_playing("Clock_Tick_1"));
  // The index is that of the next clip to play: clip 1 has just been started, so it stands at 2.
  EXPECT_EQ(clock->anim_index, 2);
  EXPECT_EQ(clock->last_text, "00:01");
}

std::string utf8_of(char32_t cp) {
  std::string s;
  engine::append_utf8(s, cp);
  return s;
}

TEST(NameValidators, LettersDigitsAndSpacesOfAnyScript) {
  engine::Engine engine;
  LogLines warnings(engine::LogLevel::Warning);
  struct Case {
    char16_t unit;
    bool allowed;
  };
  const Case cases[] = {
      {u'a', true},
      {u'Z', true},
      {u'\u00e9', true},  // é
      {u'\u0436', true},  // Cyrillic zhe
      {u'\u03a9', true},  // Greek Omega
      {u'\u05d0', true},  // Hebrew alef
      {u'\u0628', true},  // Arabic beh
      {u'\u4e2d', true},  // CJK
      {u'\u3042', true},  // Hiragana a
      {u'\u01c5', true},  // titlecase Dz
      {u'\u02b0', true},  // modifier letter h
      {u'7', true},
      {u'\u0663', true},  // Arabic-Indic three
      {u'\u0967', true},  // Devanagari one
      {u' ', true},
      {u'\u00a0', true},  // no-break space
      {u'!', false},
      {u'.', false},
      {u'_', false},
      {u'-', false},
      {u'@', false},
      {u'\u00b2', false},  // superscript two
      {u'\u00bd', false},  // one half
      {u'\t', false},
      {u'\n', false},
      {u'\u2028', false},
      {u'\u2029', false},
      {u'\u20ac', false},  // euro sign
      {char16_t{0xD83D}, false},
      {char16_t{0xDE00}, false},  // both halves of an emoji
  };
  for (const Case& c : cases) {
    // Both validators must give the same answer for each character.
    for (auto validate : {&TextValidator_PlayerName::Validate, &TextValidator_TeamName::Validate}) {
      warnings.lines.clear();
      // Two characters are far below the length limit, so only the kind of character decides. A
      // refusal is returned as the zero unit.
      EXPECT_EQ(validate("Bo", 2, c.unit), c.allowed ? c.unit : u'\0') << static_cast<int>(c.unit);
      // Without a banner in the scene the message goes to the log.
      const bool message = warnings.lines.size() == 1 &&
                           warnings.lines[0].find(TextValidator_PlayerName::NOT_SUPPORTED) != std::string::npos;
      EXPECT_EQ(message, !c.allowed) << static_cast<int>(c.unit);
    }
  }
}

TEST(NameValidators, SixteenUnitsAtMostAndInstalledOnTheField) {
  engine::Engine engine;
  LogLines warnings(engine::LogLevel::Warning);
  const std::string fifteen(15, 'a');
  // Fifteen units leave room for one more; with sixteen the field is full.
  EXPECT_EQ(TextValidator_PlayerName::Validate(fifteen, 0, u'b'), u'b');
  EXPECT_EQ(TextValidator_PlayerName::Validate(fifteen + "a", 0, u'b'), u'\0');
  EXPECT_TRUE(warnings.lines.empty());  // the 17th is refused silently
  // Units, not bytes: 15 Cyrillic letters are 30 bytes but 15 units.
  std::string cyrillic;
  for (int i = 0; i < 15; ++i) cyrillic += utf8_of(U'\u0436');
  EXPECT_EQ(TextValidator_TeamName::Validate(cyrillic, 0, u'b'), u'b');
  // A character outside the basic plane is two units.
  EXPECT_EQ(TextValidator_TeamName::Validate(std::string(14, 'a') + utf8_of(U'\U0001F600'), 0, u'b'), u'\0');

  engine::GameObject* g = engine::GameObject::create("Name");
  g->set_active(false);
  auto* field = g->add_component<engine::InputField>();
  // The validator component installs itself on the input field of its own object, so both are
  // added before activation.
  g->add_component<TextValidator_PlayerName>();
  g->set_active(true);
  ASSERT_TRUE(field->validator);
  EXPECT_EQ(field->validator("", 0, u'#'), u'\0');
  EXPECT_EQ(field->validator("", 0, u'k'), u'k');
}

}  // namespace
}  // namespace Tovu
