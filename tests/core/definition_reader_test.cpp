/*
 * Checks that reading a definition either gives the parsed record or gives nothing and logs one
 * error line that begins with the caller's tag.
 */
#include "core/definition_reader.h"

#include <gtest/gtest.h>

#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

struct Sample {
  int32_t n = 0;
  QB_JSON_RECORD(Sample, "Tovu.Sample, qb_core", QB_JSON_FIELD(n))
};

TEST(DefinitionReader, EveryFailureIsLoggedOnceUnderTheCallersTag) {
  const ::Tovu::Test::DefinitionFiles env;
  // The text is six bytes long, so the error at byte 7 points just past its end, where the value
  // is missing.
  env.put("Broken/text.json", "{\"n\": ");
  env.put("Broken/kind.json", "{\"n\": true}");
  // This is far beyond the limit of 512 levels; the parser has to stop there instead of recursing
  // until the stack runs out.
  env.put("Broken/deep.json", std::string(50000, '[') + std::string(50000, ']'));
  struct Case {
    const char* path;
    const char* line;
  };
  const Case cases[] = {
      {"Broken/none", "[x] Can not read Broken/none: no such resource"},
      {"Broken/text", "[x] Can not read Broken/text: not valid JSON (bad JSON at byte 7)"},
      {"Broken/deep", "[x] Can not read Broken/deep: not valid JSON (JSON nested deeper than 512)"},
      {"Broken/kind", "[x] Can not read Broken/kind: n: expected an integer, found boolean"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps earlier lines out of the count.
    engine::LogCapture log;
    EXPECT_FALSE(DefinitionReader::read_resource<Sample>(env.files, c.path, "[x]").has_value()) << c.path;
    ASSERT_EQ(log.lines().size(), 1u) << c.path;
    EXPECT_EQ(log.lines()[0].text, c.line);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  }
  env.put("Good/sample.json", R"({"$type": "Tovu.Sample, qb_core", "n": 5})");
  EXPECT_EQ(DefinitionReader::read_resource<Sample>(env.files, "Good/sample", "[x]")->n, 5);
}

}  // namespace
}  // namespace Tovu
