// The scene script reader: what it keeps of a good script, the line and reason of
// each refused part, the number prefix rule of pose names, the shipped script's
// checks, and its survival of seeded mutations.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/random.h"
#include "engine/core/files.h"
#include "meta/cinematic_check.h"
#include "meta/cinematic_script.h"
#include "tests/fuzz/cinematic_script_target.h"

namespace Tovu {
namespace {

using T = CinematicCommandType;

TEST(CinematicScript, ReadsEntriesScenesGroupsAndCommands) {
  const char* text = R"([
  {"episode_id": 3, "variant_id": 0,
   "7": {"command_groups": [
     [{"type": "SET_CHR", "who": 2, "character": "Ava"}, {"type": "SCREEN", "screen_name": "style"}],
     [],
     [{"type": "CHR_SAY", "who": 2, "text": "Caf\u00e9 \ud83d\ude00"},
      {"type": "CHR_ANIM_OVERRIDE", "who": 2, "anim_name": "C_Idle", "new_anim_name": "C_Wave", "extra": 1}]]},
   "12": {"command_groups": [[{"type": "BAR_HIDE"}]]}},
  {"episode_id": 3, "variant_id": 1, "7": {"command_groups": []}}
])";
  const CinematicScriptRead read = read_cinematic_script(text, "f");
  ASSERT_TRUE(read.readable);
  // front() is not called on an empty list: gtest evaluates the streamed message only when the
  // check fails.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  ASSERT_EQ(read.script.entries.size(), 2u);
  // Two entries carry episode 3; the lookup by episode alone gives the variant 0 one.
  const CinematicEntry* e = read.script.entry(3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->variant_id, 0);
  EXPECT_EQ(read.script.entry(4), nullptr);
  const CinematicScene* s = e->scene(7);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->command_groups.size(), 3u);
  // An empty group is kept as a group, so the ones after it keep their index.
  EXPECT_TRUE(s->command_groups[1].empty());
  const auto& first = s->command_groups[0];
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].type, T::SET_CHR);
  EXPECT_EQ(first[0].who, 2);
  EXPECT_EQ(first[0].character, "Ava");
  EXPECT_EQ(first[0].line, 4);
  EXPECT_EQ(first[1].screen_name, "style");
  const auto& say = s->command_groups[2][0];
  // The reader turns escapes into UTF-8. The pair d83d de00 joins to 0x10000 + (0x3d << 10) +
  // 0x200 = 0x1f600, which takes four bytes; 00e9 takes two.
  EXPECT_EQ(say.text, "Caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(say.line, 6);
  // This command also has a member "extra", which the reader passes over without a problem.
  EXPECT_EQ(s->command_groups[2][1].new_anim_name, "C_Wave");
  EXPECT_NE(e->scene(12), nullptr);
}

TEST(CinematicScript, RefusedPartsAreReportedWithTheirLine) {
  struct Case {
    const char* name;
    const char* text;
    // False when the syntax fails or the top level is not an array. A refused part inside a
    // well-formed array leaves it true.
    bool readable;
    std::string problem;  // "<line>: <start of the reason>"
    size_t commands_kept;
  };
  const std::string head = "[{\"episode_id\": 1, \"variant_id\": 0, \"1\": {\"command_groups\": [[\n";
  const std::string tail = "\n]]}}]";
  const auto scene = [&](const std::string& cmds) { return head + cmds + tail; };
  const std::string unknown = scene("{\"type\": \"BAR_SHOW\"},\n{\"type\": \"DANCE\", \"who\": 1}");
  const std::string no_who = scene("{\"type\": \"CHR_ENTER\"}");
  const std::string text_who = scene("{\"type\": \"CHR_EXIT\", \"who\": \"1\"}");
  const std::string float_who = scene("{\"type\": \"CHR_EXIT\", \"who\": 1.5}");
  const std::string who5 = scene("{\"type\": \"CHR_SAY\", \"who\": 5, \"text\": \"hi\"}");
  const std::string who0 = scene("{\"type\": \"CHR_SAY\", \"who\": 0, \"text\": \"hi\"}");
  const std::string no_text = scene("{\"type\": \"CHR_SAY\", \"who\": 1}");
  const std::string num_text = scene("{\"type\": \"CHR_SAY\", \"who\": 1, \"text\": 3}");
  const std::string no_new = scene("{\"type\": \"CHR_ANIM_OVERRIDE\", \"who\": 1, \"anim_name\": \"a\"}");
  const std::string path_chr = scene("{\"type\": \"SET_CHR\", \"who\": 1, \"character\": \"../x\"}");
  const std::string no_type = scene("{\"who\": 1}");
  const std::string no_screen = scene("{\"type\": \"SCREEN\"}");
  const std::string not_obj = scene("\n[1]");
  // The rows only borrow their text, so the strings built above are named locals that outlive the
  // table. Scene keys must be plain decimals without sign or leading zero: "intro", "-3" and "07"
  // are all refused.
  const Case cases[] = {
      {"unknown type", unknown.c_str(), true, "3: unknown command type \"DANCE\"", 1},
      {"missing who", no_who.c_str(), true, "2: CHR_ENTER: \"who\" is missing", 0},
      {"who as text", text_who.c_str(), true, "2: CHR_EXIT: \"who\" is missing or not an integer", 0},
      {"who as fraction", float_who.c_str(), true, "2: CHR_EXIT: \"who\"", 0},
      {"who 5", who5.c_str(), true, "2: CHR_SAY: \"who\" 5 is outside 1..4", 0},
      {"who 0", who0.c_str(), true, "2: CHR_SAY: \"who\" 0 is outside 1..4", 0},
      {"missing text", no_text.c_str(), true, "2: CHR_SAY: \"text\" is missing", 0},
      {"text as number", num_text.c_str(), true, "2: CHR_SAY: \"text\" is missing or not a text", 0},
      {"override without new name", no_new.c_str(), true, "2: CHR_ANIM_OVERRIDE: \"new_anim_name\"", 0},
      {"character as a path", path_chr.c_str(), true, "2: SET_CHR: \"character\" is not a plain name", 0},
      {"no type", no_type.c_str(), true, "2: a command without a \"type\"", 0},
      {"screen without name", no_screen.c_str(), true, "2: SCREEN: \"screen_name\"", 0},
      {"group entry not an object", not_obj.c_str(), true, "3: a command is not an object", 0},
      {"member not decimal", "[{\"episode_id\": 1, \"variant_id\": 0,\n \"intro\": {\"command_groups\": []}}]", true,
       "2: member \"intro\" is not a decimal cinematic id", 0},
      {"signed member", "[{\"episode_id\": 1, \"variant_id\": 0,\n\n \"-3\": {\"command_groups\": []}}]", true,
       "3: member \"-3\"", 0},
      {"leading zero member", "[{\"episode_id\": 1, \"variant_id\": 0, \"07\": {\"command_groups\": []}}]", true,
       "1: member \"07\"", 0},
      {"second variant 0", "[{\"episode_id\": 1, \"variant_id\": 0},\n {\"episode_id\": 1, \"variant_id\": 0}]", true,
       "2: a second variant-0 entry of episode 1", 0},
      {"entry without ids", "[\n{\"episode_id\": \"1\", \"variant_id\": 0}]", true, "2: an entry without integer", 0},
      {"scene without groups", "[{\"episode_id\": 1, \"variant_id\": 0,\n \"1\": {}}]", true,
       "2: scene 1: \"command_groups\"", 0},
      {"syntax error", "[{\"episode_id\": 1,\n\n \"variant_id\" 0}]", false, "3: expected ':'", 0},
      {"trailing comma", "[1,\n]", false, "2: unexpected character", 0},
      {"not an array", "\n{\"episode_id\": 1}", false, "2: the script is not an array", 0},
      {"empty text", "", false, "1: unexpected character", 0},
      {"lone surrogate", "[\"\\ud800\"]", false, "1: lone surrogate", 0},
      {"deep nesting", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", false, "1: nested too deeply", 0},
  };
  for (const auto& c : cases) {
    const CinematicScriptRead read = read_cinematic_script(c.text, "cin");
    EXPECT_EQ(read.readable, c.readable) << c.name;
    // One fault must give exactly one problem, with no follow-up reports. The check has to stop
    // the test, because the next line indexes the list.
    ASSERT_EQ(read.problems.size(), 1u) << c.name;
    EXPECT_TRUE(read.problems[0].starts_with("cin:" + c.problem)) << c.name << ": " << read.problems[0];
    size_t kept = 0;
    for (const auto& e : read.script.entries) {
      for (const auto& s : e.scenes) {
        for (const auto& g : s.command_groups) kept += g.size();
      }
    }
    EXPECT_EQ(kept, c.commands_kept) << c.name;
  }
}

TEST(CinematicScript, NumberPrefixOfPoseNames) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // Digits, with an optional minus, and one underscore are cut from the front, but only when
  // something is left: "3_" stays whole. Just one underscore goes, so "3__Walk" gives "_Walk", and
  // a number elsewhere, as in "Walk_3", does not count.
  const Case cases[] = {{"3_Walk", "Walk"},  {"12_Big_Step", "Big_Step"}, {"Walk_3", "Walk_3"},   {"3", "3"},
                        {"3_", "3_"},        {"_Walk", "_Walk"},          {"x3_Walk", "x3_Walk"}, {"C_Idle", "C_Idle"},
                        {"-2_Walk", "Walk"}, {"3__Walk", "_Walk"}};
  for (const auto& c : cases) EXPECT_EQ(cinematic_strip_number_prefix(c.name), c.expected) << c.name;
}

TEST(CinematicScript, ShippedScriptPassesItsChecksAndUsesEveryCommand) {
  engine::Files files;
  // The path is relative, so the test has to run from the directory that holds data.
  files.set_resources_dir(std::filesystem::path("data"));
  const auto problems = cinematic_check_data(files);
  for (const auto& p : problems) ADD_FAILURE() << p;
  const auto text = files.read_resource_text("_GameData/Episodes/cinematics");
  ASSERT_TRUE(text);
  const CinematicScriptRead read = read_cinematic_script(*text, "shipped");
  std::set<T> seen;
  for (const auto& e : read.script.entries) {
    for (const auto& s : e.scenes) {
      for (const auto& g : s.command_groups) {
        for (const auto& c : g) seen.insert(c.type);
      }
    }
  }
  // The set holds each type once, so this counts different types, not commands. The 11 is written
  // by hand: a new command type needs a use in the shipped script and a higher number here.
  EXPECT_EQ(seen.size(), 11u);
}

TEST(CinematicScript, CheckNamesMissingCharactersPosesAndSkins) {
  engine::Files files;
  files.set_resources_dir(std::filesystem::path("data"));
  const char* text = R"([{"episode_id": 1, "variant_id": 0, "1": {"command_groups": [
  [{"type": "SET_CHR", "who": 1, "character": "Nobody"}, {"type": "SET_CHR", "who": 2, "character": "Tobin"}],
  [{"type": "CHR_ANIM", "who": 2, "anim_name": "9_C_Cheer"}, {"type": "CHR_ANIM", "who": 2, "anim_name": "C_Fly"}],
  [{"type": "CHR_SKIN", "who": 2, "skin_name": "default"}, {"type": "CHR_SKIN", "who": 2, "skin_name": "style9"}],
  [{"type": "CHR_ANIM_OVERRIDE", "who": 2, "anim_name": "C_Idle", "new_anim_name": "C_Swim"}]]}}])";
  // Later commands name only slot 2, so the check has to remember that SET_CHR put Tobin there.
  // "9_C_Cheer" passes because its number prefix is ignored, and for an override the new pose is
  // looked up as well.
  const auto problems = cinematic_check_script(files, text, "cin");
  const std::vector<std::string> expected = {
      "cin:2: character Nobody has no scene template Nobody-C", "cin:3: character Tobin has no pose C_Fly",
      "cin:4: character Tobin has no skin 2_style9", "cin:5: character Tobin has no pose C_Swim"};
  // Comparing whole lists fixes the order too and rules out a report for the valid names.
  EXPECT_EQ(problems, expected);
}

// Makes a few random edits to a copy of the text. The generator is taken by reference, so
// successive calls go on along one sequence and give different results.
std::string mutate(std::string text, Random& rnd) {
  static const char* tokens[] = {"[",
                                 "]",
                                 "{",
                                 "}",
                                 "\"",
                                 ",",
                                 ":",
                                 "null",
                                 "-1",
                                 "2147483648",
                                 "1e309",
                                 "\\u0000",
                                 "\\ud800",
                                 "\xff",
                                 "\n",
                                 "\"who\": 9",
                                 "\"type\": \"CHR_SAY\"",
                                 "\"0\": {}"};
  const int32_t edits = rnd.next(1, 5);
  for (int32_t e = 0; e < edits; ++e) {
    // Earlier edits can empty the text; position 0 is then the only valid one, and an insertion
    // can fill it again.
    const int32_t at = text.empty() ? 0 : rnd.next(0, static_cast<int32_t>(text.size()));
    switch (rnd.next(4)) {
      case 0:
        // Overwriting needs an existing character, so the position is capped at the last one. The
        // other edits accept a position equal to the size, where erase removes nothing.
        if (!text.empty()) text[std::min<size_t>(at, text.size() - 1)] = static_cast<char>(rnd.next(256));
        break;
      case 1: text.insert(static_cast<size_t>(at), tokens[rnd.next(static_cast<int32_t>(std::size(tokens)))]); break;
      case 2: text.erase(static_cast<size_t>(at), static_cast<size_t>(rnd.next(1, 24))); break;
      // Repeats a stretch of the text in place, which can double keys, entries or brackets. substr
      // makes a copy first, so the insertion does not read from the string it is changing.
      default: text.insert(static_cast<size_t>(at), text.substr(static_cast<size_t>(at), rnd.next(1, 200))); break;
    }
  }
  return text;
}

TEST(CinematicScript, ReaderSurvivesMutatedScripts) {
  engine::Files files;
  files.set_resources_dir(std::filesystem::path("data"));
  const auto shipped = files.read_resource_text("_GameData/Episodes/cinematics");
  ASSERT_TRUE(shipped);
  // Fixed seeds give the same 4 * 500 = 2000 inputs on every run, so a failure can be repeated.
  for (const int32_t seed : {1, 2, 3, 4}) {
    Random rnd(seed);
    for (int32_t i = 0; i < 500; ++i) {
      // Each input starts from the shipped text again, so damage does not pile up and much of the
      // structure survives to reach the deeper checks.
      const std::string input = mutate(*shipped, rnd);
      // A broken rule aborts the whole test program instead of failing this one test; the message
      // on stderr names the rule.
      Fuzz::cinematic_script_one_input(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
  }
}

}  // namespace
}  // namespace Tovu
