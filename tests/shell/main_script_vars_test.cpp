/*
 * Exercises the placeholder table that Main keeps in sv_ns.vars and the label component that draws
 * from it. sv_replace_vars walks the pairs in table order, so the tests pin that order as well as
 * the values. Some values are read live from settings.name, while sv_set stores a fixed one and
 * posts a hub message. An enabled label redraws on that message, so a changed setting alone does
 * not reach it.
 */
#include "shell/main_script_vars.h"

#include <gtest/gtest.h>

#include "core/data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/script_vars.h"

namespace Tovu {
namespace {

// The engine is declared before main, so it is constructed first and destroyed last.
struct VarsWorld {
  VarsWorld() : main(1, 2) {
    main.ds.data = std::make_shared<Data>();
    main.script_vars_init_once();
  }
  engine::Engine engine;
  Main main;
};

TEST(ScriptVars, BuiltInTableOrderAndReplacement) {
  VarsWorld w;
  std::vector<std::string> keys;
  for (const auto& [key, fn] : w.main.sv_ns.vars) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"<b>", "</b>", "[SHOWROOM_NAME]", "[PLAYER_NAME]",
                                      "[GENERIC_REWARD_LAST_SHOWN_SHOWROOM_ELEMENT_NAME]", "[PUZZLE_MAX_MOVES]"}));
  w.main.ds.data->settings.name = "Mara";
  struct Case {
    const char* text;
    const char* expected;
  };
  // A known key with an empty value vanishes from the text, while an unknown key is left as it was
  // written.
  const Case cases[] = {
      {"", ""},
      {"no placeholders", "no placeholders"},
      {"Tap <b>Confirm</b>!", "Tap <color=#F7A12B>Confirm</color>!"},
      {"Hi [PLAYER_NAME], [PLAYER_NAME]", "Hi Mara, Mara"},
      {"[SHOWROOM_NAME]'s room", "Mara's room"},
      {"You got [GENERIC_REWARD_LAST_SHOWN_SHOWROOM_ELEMENT_NAME]!", "You got !"},
      {"[PUZZLE_MAX_MOVES] moves", " moves"},  // no board
      {"Rank [RANK]", "Rank [RANK]"},          // never set: stays
      {"[player_name]", "[player_name]"},      // case-sensitive
  };
  for (const Case& c : cases) EXPECT_EQ(w.main.sv_replace_vars(c.text), c.expected) << c.text;
  // The same text gave " moves" above; with an enabled cell on the board and max_moves at 25 it
  // now gives the number.
  Board& board = w.main.spv_ns.board;
  board.cells[0].is_enabled = true;
  board.pld.max_moves = 25;
  EXPECT_EQ(w.main.sv_replace_vars("[PUZZLE_MAX_MOVES] moves"), "25 moves");
  EXPECT_EQ(w.main.sv_get("[PLAYER_NAME]"), "Mara");
  // sv_get answers an unknown key with an empty string, unlike sv_replace_vars, which keeps the
  // key in the text.
  EXPECT_EQ(w.main.sv_get("[NOT_A_KEY]"), "");
}

TEST(ScriptVars, ValuesChainForwardOnly) {
  VarsWorld w;
  w.main.ds.data->settings.name = "Mara";
  // [MEMBER_NAME] is added after [PLAYER_NAME]: its value's [PLAYER_NAME] stays;
  // [PLAYER_NAME] replaced by a text holding a later key is replaced again.
  w.main.sv_set("[MEMBER_NAME]", "[PLAYER_NAME] and <b>");
  EXPECT_EQ(w.main.sv_replace_vars("[MEMBER_NAME]"), "[PLAYER_NAME] and <b>");
  w.main.sv_set("[PLAYER_NAME]", "[MEMBER_NAME]");
  // Entry 3 turns the text into "[MEMBER_NAME]" and entry 6 turns that into the final text. The
  // pass ends there, so two values naming each other cannot loop.
  EXPECT_EQ(w.main.sv_replace_vars("[PLAYER_NAME]"), "[PLAYER_NAME] and <b>");
  // Setting a key again keeps its place in the order.
  EXPECT_EQ(w.main.sv_ns.vars[3].first, "[PLAYER_NAME]");
  // Six built-in keys plus [MEMBER_NAME]; setting [PLAYER_NAME] again added no entry.
  EXPECT_EQ(w.main.sv_ns.vars.size(), 7u);
}

TEST(ScriptVars, SetReplacesTheLiveNameAndPostsTheHubMessage) {
  VarsWorld w;
  w.main.ds.data->settings.name = "Mara";
  std::vector<MHubMessage> sent;
  w.main.mhub_sub({}, {&sent, "record", [&sent](const MHubMessage& message) { sent.push_back(message); }});
  w.main.sv_set("[PLAYER_NAME]", "Captain");
  w.main.ds.data->settings.name = "Other";
  // The stored value hides the live name for this key only, so the rename to "Other" shows through
  // [SHOWROOM_NAME] alone.
  EXPECT_EQ(w.main.sv_replace_vars("[PLAYER_NAME]/[SHOWROOM_NAME]"), "Captain/Other");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MHubMessageType::ScriptVarsUpdated);
  w.main.sv_set("[RANK]", "12");
  EXPECT_EQ(w.main.sv_replace_vars("#[RANK]"), "#12");
}

TEST(ScriptVars, LabelFollowsUpdatesWhileEnabledWithOneSubscription) {
  VarsWorld w;
  w.main.ds.data->settings.name = "Mara";
  engine::GameObject* object = engine::GameObject::create("Label");
  auto* text = object->add_component<engine::Text>();
  auto* label = object->add_component<ScriptVars>();
  // Disabled while the settings are applied, so the first enable already has original_text to
  // draw.
  label->set_enabled(false);
  label->apply_settings({{"original_text", "[PLAYER_NAME] is #[RANK]"}});
  label->set_enabled(true);
  EXPECT_EQ(text->text(), "Mara is #[RANK]");
  w.main.sv_set("[RANK]", "3");
  EXPECT_EQ(text->text(), "Mara is #3");

  label->set_enabled(false);
  EXPECT_EQ(w.main.sv_label_count(), 0u);
  w.main.sv_set("[RANK]", "4");
  EXPECT_EQ(text->text(), "Mara is #3");  // hidden: no redraw
  label->set_enabled(true);
  EXPECT_EQ(text->text(), "Mara is #4");  // current values on enable
  EXPECT_EQ(w.main.sv_label_count(), 1u);

  // A change of the name alone posts nothing.
  w.main.ds.data->settings.name = "Nell";
  EXPECT_EQ(text->text(), "Mara is #4");
  // Destroying a label that is still enabled must also drop it from the count.
  engine::GameObject::destroy_now(object);
  EXPECT_EQ(w.main.sv_label_count(), 0u);
}

}  // namespace
}  // namespace Tovu
