/*
 * Checks the path language used to pick values out of a JSON document: keys, indexes, filters,
 * wildcards and recursive descent. All tests query one shared document. select() returns a pointer
 * to a single match or null, and select_all() returns pointers to every match. Finding nothing is
 * a normal result, while a malformed path, or several matches for select(), throws.
 */
#include "core/config_path.h"

#include <gtest/gtest.h>

#include <string>

namespace Tovu {
namespace {

// The document is parsed once and kept for the whole run. Selections point into it, and one test
// compares addresses, so each call must return the same object.
const Value& doc() {
  static const Value d = Value::parse(R"({
    "economy": {"virtual_item": {"life": {"max": 5}},
                "reward": {"episode_progress": {"stages": [10, 20, 30]},
                           "comeback": [{"id": 1, "days": 3}, {"id": 2, "days": 7}]},
                "spend": {"bundles": ["a"], "tiers": {"spend": {"bundles": ["b"]}}}},
    "events": [
      {"id": 7, "type": "combo", "stages": [{"goal": 5}, {"goal": 9}]},
      {"id": 8, "type": "neon", "stages": [{"goal": 1}]},
      {"id": 9, "type": "combo", "enabled": false, "stages": []}
    ],
    "odd.key": {"x": 1},
    "flags": [true, false]
  })");
  return d;
}

TEST(ConfigPath, SingleValueSelection) {
  struct Case {
    const char* path;
    const char* expected;  // JSON text of the match, or nullptr for none
  };
  // For example, the filter for id 7 keeps the first event, and stages[1] is then its second
  // stage, with goal 9. Numbers are compared by value, so 7.0 also finds id 7. A key used on an
  // array or an index used on an object finds nothing and does not throw.
  const Case cases[] = {
      {"economy.virtual_item.life.max", "5"},
      {"$.economy.virtual_item.life.max", "5"},
      {"economy.reward.episode_progress.stages[2]", "30"},
      {"economy.reward.episode_progress.stages[3]", nullptr},  // past the end
      {"economy.reward.episode_progress.stages[-1]", nullptr},
      {"economy.reward.episode_progress.stages.x", nullptr},  // key in an array
      {"economy.virtual_item[0]", nullptr},                   // index in an object
      {"economy.virtual_item.mana.max", nullptr},
      {"$.events[?(@.id == 7)].stages[1]", R"({"goal":9})"},
      {"$.events[?(@.id == 8)].stages[0].goal", "1"},
      {"$.events[?(@.id == 42)].stages[0]", nullptr},
      {"$.economy.reward.comeback[?(@.id == 2)]", R"({"days":7,"id":2})"},
      {"$.events[?(@.type == 'neon')].id", "8"},
      {"$.events[?(@.type == 'combo' && @.id > 7)].id", "9"},
      {"$.events[?(@.enabled == false)].id", "9"},
      {"$.events[?(@.id == 7.0)].type", R"("combo")"},
      {"['odd.key'].x", "1"},
      {"$['odd.key']['x']", "1"},
      {"flags[1]", "false"},
      {"$", nullptr},  // compared separately below
  };
  for (const auto& c : cases) {
    if (std::string(c.path) == "$") continue;
    const Value* v = ConfigPath::select(doc(), c.path);
    if (!c.expected) {
      EXPECT_EQ(v, nullptr) << c.path;
    } else {
      ASSERT_NE(v, nullptr) << c.path;
      // Compare as values: ordered_json keeps member order, so parse both sides unordered.
      EXPECT_EQ(nlohmann::json::parse(v->dump()), nlohmann::json::parse(c.expected)) << c.path;
    }
  }
  // The bare root must give the document itself and not a copy, hence the comparison of addresses.
  EXPECT_EQ(ConfigPath::select(doc(), "$"), &doc());
}

TEST(ConfigPath, RecursiveDescentAndWildcardsFindEveryMatchInOrder) {
  const auto bundles = ConfigPath::select_all(doc(), "$..spend..bundles");
  // The inner spend lies below the outer one, so ["b"] can be reached from both. It is still
  // reported once, which gives two matches and not three.
  ASSERT_EQ(bundles.size(), 2u);
  EXPECT_EQ((*bundles[0])[0], "a");
  EXPECT_EQ((*bundles[1])[0], "b");
  // The goals are 5 and 9 in the first event and 1 in the second. The third event has no stages.
  EXPECT_EQ(ConfigPath::select_all(doc(), "$..goal").size(), 3u);
  // A bracket after .. applies to the value itself and to everything below it.
  EXPECT_EQ(ConfigPath::select_all(doc(), "$..[?(@.id == 2)]").size(), 1u);
  EXPECT_EQ(ConfigPath::select_all(doc(), "economy..[?(@.days)]").size(), 2u);
  EXPECT_EQ(ConfigPath::select_all(doc(), "$.events..[?(@.goal)]").size(), 3u);
  EXPECT_EQ(ConfigPath::select_all(doc(), "$.events[*].id").size(), 3u);
  // A filter without a comparison asks whether the member exists, not whether it is true: the one
  // match is event 9, whose enabled is false.
  EXPECT_EQ(ConfigPath::select_all(doc(), "$.events[?(@.enabled)]").size(), 1u);
  EXPECT_EQ(ConfigPath::select_all(doc(), "$.events[?(@.id != 8)]").size(), 2u);
  EXPECT_EQ(ConfigPath::select_all(doc(), "$.events[?(@.id == 7 || @.id == 8)]").size(), 2u);
}

TEST(ConfigPath, AmbiguousAndMalformedPathsThrow) {
  // These paths are well formed but match three, two and three values. select() refuses to choose
  // the first one.
  for (const char* path : {"$..goal", "$.events[?(@.type == 'combo')]", "$.events[*]"}) {
    EXPECT_THROW(ConfigPath::select(doc(), path), ConfigPathError) << path;
  }
  // Here the syntax itself is broken, for example by a missing key after the dots, a filter
  // without @ or an extra bracket, so select_all() throws as well.
  for (const char* path : {"economy..", "events[", "events[x]", "events[?(@.id == )]", "events[?(id == 1)]",
                           "a['unterminated]", "events[0]]"}) {
    EXPECT_THROW(ConfigPath::select_all(doc(), path), ConfigPathError) << path;
  }
}

}  // namespace
}  // namespace Tovu
