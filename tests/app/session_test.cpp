#include "app/session.h"

#include <gtest/gtest.h>

namespace Tovu::App {
namespace {

TEST(SessionScript, ReadsEveryKindAndSkipsBlankLines) {
  const auto lines = parse_script("s.jsonl",
                                  "{\"frame\": 0, \"tap\": [270, 480]}\n"
                                  "\n"
                                  "   \n"
                                  "{\"frame\": 0, \"key\": \"back\"}\n"
                                  "{\"frame\": 3, \"app\": \"pause\"}\n"
                                  "{\"frame\": 9, \"press\": \"Play\"}",
                                  10);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Tap);
  EXPECT_FLOAT_EQ(lines[0].x, 270);
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(lines[2].text, "pause");
  EXPECT_EQ(lines[3].kind, ScriptLine::Kind::Press);
  EXPECT_EQ(lines[3].frame, 9);
}

TEST(SessionScript, ABadLineNamesFileLineAndReason) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"nope", "s:1: not JSON"},
      {"[1]", "s:1: not a JSON object"},
      {"{\"tap\": [1, 1]}", "s:1: no frame"},
      {"{\"frame\": 1}", "s:1: nothing to do (tap, key, app, press or popup)"},
      {"{\"frame\": -1, \"key\": \"back\"}", "s:1: bad frame -1"},
      {"{\"frame\": 1.5, \"key\": \"back\"}", "s:1: bad frame 1.5"},
      {"{\"frame\": 2, \"key\": \"back\"}\n{\"frame\": 1, \"key\": \"back\"}",
       "s:2: frame 1 before the previous line's 2"},
      {"{\"frame\": 10, \"key\": \"back\"}", "s:1: frame 10 not below the run's 10 frames"},
      {"{\"frame\": 1, \"tap\": [541, 3]}", "s:1: tap [541,3] outside the 540x960 layout"},
      {"{\"frame\": 1, \"tap\": [1]}", "s:1: bad tap [1] (needs [x, y])"},
      {"{\"frame\": 1, \"key\": \"home\"}", "s:1: unknown key \"home\""},
      {"{\"frame\": 1, \"app\": \"quit\"}", "s:1: unknown app event \"quit\" (known: pause, resume)"},
      {"{\"frame\": 1, \"press\": \"\"}", "s:1: bad press \"\""},
      {"{\"frame\": 1, \"key\": \"back\", \"speed\": 2}", "s:1: unknown member 'speed'"},
      {"{\"frame\": 1, \"key\": \"back\", \"press\": \"A\"}", "s:1: more than one kind in one line"},
  };
  for (const Case& c : cases) {
    try {
      parse_script("s", c.text, 10);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what, c.error) << c.text;
    }
  }
}

TEST(SessionScript, AnUnreadableFileIsAnError) {
  try {
    read_script("/nonexistent/script.jsonl", std::nullopt);
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.what, "/nonexistent/script.jsonl:0: cannot read the file");
  }
}

}  // namespace
}  // namespace Tovu::App
