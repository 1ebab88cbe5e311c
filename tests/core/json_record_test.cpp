/*
 * Checks the JSON form of records declared with QB_JSON_RECORD, using small records that hold many
 * of the supported field kinds. Writing is compared with an exact text; reading is checked for
 * defaults, for tolerance and for the path carried by errors. Open values are tested last: they
 * become a record when their "$type" is registered and otherwise keep the JSON they were read
 * from.
 */
#include "core/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tovu {
namespace {

#define QB_TEST_FRUITS(X) X(Apple, 1) X(Pear, 2)
QB_ENUM(TestFruit, int32_t, QB_TEST_FRUITS)

struct Inner {
  // The default is not zero, so a test can tell a default that was kept from a value that was
  // cleared.
  int32_t a = 7;
  std::optional<std::string> text;
  QB_JSON_RECORD(Inner, "Tovu.Test+Inner, qb_core_test", QB_JSON_FIELD(a), QB_JSON_FIELD(text))
};

// Holds one field for each container or value kind under test. Adding, renaming or reordering a
// listed field changes the expected text in the writing test.
struct Outer {
  bool flag = true;
  double amount = 5;
  Inner inner;
  std::vector<Inner> list;
  Json::Set<int32_t> set;
  Json::Array<bool> array = Json::Array<bool>(2, false);
  std::map<TestFruit, int32_t> by_fruit;
  std::map<int32_t, std::string> by_number;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  Value raw;
  Json::OpenValue open;
  // Left out of the field list below, so it does not appear in the written text.
  int32_t not_saved = 3;
  QB_JSON_RECORD(Outer, "Tovu.Test+Outer, qb_core_test", QB_JSON_FIELD(flag), QB_JSON_FIELD(amount),
                 QB_JSON_FIELD(inner), QB_JSON_FIELD(list), QB_JSON_FIELD(set), QB_JSON_FIELD(array),
                 QB_JSON_FIELD(by_fruit), QB_JSON_FIELD(by_number), QB_JSON_FIELD(pairs), QB_JSON_FIELD(raw),
                 QB_JSON_FIELD(open))
};

struct Registered {
  int32_t stage = 0;
  QB_JSON_RECORD(Registered, "Tovu.Test+Registered, qb_core_test", QB_JSON_FIELD(stage))
};

TEST(JsonRecord, WritesTypeFirstAndContainersWithTypeAndValues) {
  Outer o;
  o.list.push_back(Inner{});
  o.set.insert_unique(4);
  o.by_fruit[TestFruit::Pear] = 2;
  o.by_number[12] = "x";
  o.pairs.emplace_back(3, 9);
  const std::string text = Json::dump(Json::to_json(o));
  // The order is that of the field list, not of the keys' names. The double 5 is written as 5.0,
  // an unset optional as null, enumeration keys by name (Pear) and integer keys as text ("12").
  const std::string expected = R"({
  "$type": "Tovu.Test+Outer, qb_core_test",
  "flag": true,
  "amount": 5.0,
  "inner": {
    "$type": "Tovu.Test+Inner, qb_core_test",
    "a": 7,
    "text": null
  },
  "list": {
    "$type": "List<Tovu.Test+Inner, qb_core_test>",
    "$values": [
      {
        "$type": "Tovu.Test+Inner, qb_core_test",
        "a": 7,
        "text": null
      }
    ]
  },
  "set": {
    "$type": "HashSet<Int32>",
    "$values": [
      4
    ]
  },
  "array": {
    "$type": "Array<Boolean>",
    "$values": [
      false,
      false
    ]
  },
  "by_fruit": {
    "$type": "Dictionary<Enum,Int32>",
    "Pear": 2
  },
  "by_number": {
    "$type": "Dictionary<Int32,String>",
    "12": "x"
  },
  "pairs": {
    "$type": "List<ValueTuple<Int32,Int32>>",
    "$values": [
      {
        "$type": "ValueTuple<Int32,Int32>",
        "Item1": 3,
        "Item2": 9
      }
    ]
  },
  "raw": null,
  "open": null
})";
  EXPECT_EQ(text, expected);
}

TEST(JsonRecord, ReadingIgnoresUnknownMembersAndKeepsDefaultsForMissingOnes) {
  // A mix of lenient cases: an integer for a double, a list without its "$values" wrapper, a set
  // with a repeated 1, and a dictionary whose "$type" must not be taken for a key. The key "9"
  // matches no fruit name and is read as the number 9.
  const auto o = Json::from_json<Outer>(Value::parse(R"({"amount": 2, "surprise": [1, 2], "inner": {"text": "t"},
      "set": {"$values": [1, 1, 2]}, "list": [{"a": 1}], "by_fruit": {"$type": "x", "Apple": 4, "9": 1}})"));
  EXPECT_TRUE(o.flag);
  EXPECT_EQ(o.amount, 2.0);
  EXPECT_EQ(o.inner.a, 7);
  EXPECT_EQ(o.inner.text, "t");
  EXPECT_EQ(o.set, (Json::Set<int32_t>{1, 2}));
  ASSERT_EQ(o.list.size(), 1u);
  EXPECT_EQ(o.list[0].a, 1);
  // The array is missing from the input, so it keeps its default length of 2.
  EXPECT_EQ(o.array.size(), 2u);
  EXPECT_EQ(o.by_fruit.at(TestFruit::Apple), 4);
  EXPECT_EQ(o.by_fruit.at(static_cast<TestFruit>(9)), 1);
}

TEST(JsonRecord, WrongKindsFailWithThePathToTheValue) {
  struct Case {
    const char* json;
    const char* path;
  };
  // Besides wrong kinds, the cases cover 3000000000, which is above the int32_t maximum of
  // 2147483647, a fraction for an integer, keys that do not convert, and a wrapper without
  // "$values". List indices in paths count from 0, and "$values" itself does not show in them.
  const Case cases[] = {
      {R"({"flag": 1})", "flag"},
      {R"({"inner": {"a": "7"}})", "inner.a"},
      {R"({"inner": {"a": 3000000000}})", "inner.a"},
      {R"({"list": {"$values": [{}, {"a": 1.5}]}})", "list[1].a"},
      {R"({"by_fruit": {"Banana": 1}})", "by_fruit[Banana]"},
      {R"({"by_number": {"x": "y"}})", "by_number[x]"},
      {R"({"set": {"$type": "HashSet<Int32>"}})", "set"},
  };
  for (const auto& c : cases) {
    try {
      (void)Json::from_json<Outer>(Value::parse(c.json));
      // Reached only when no error was thrown, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << c.json << " was read";
    } catch (const Json::ReadError& e) {
      EXPECT_EQ(e.path(), c.path) << c.json << ": " << e.what();
    }
  }
}

TEST(JsonRecord, OpenValuesKeepUnknownKindsAndRecreateRegisteredOnes) {
  // Must come before the reads: a "$type" becomes a record only once its kind is registered.
  Json::OpenRecordTypes::add<Registered>();
  const auto o = Json::from_json<Outer>(Value::parse(R"({
      "raw": {"$type": "kept", "n": 1},
      "open": {"$type": "Tovu.Test+Registered, qb_core_test", "stage": 4}})"));
  ASSERT_NE(o.open.as<Registered>(), nullptr);
  EXPECT_EQ(o.open.as<Registered>()->stage, 4);
  // The raw field keeps its object as plain JSON; the "$type" inside it is not looked up.
  EXPECT_EQ(o.raw["n"], 1);

  const Value unknown = Value::parse(R"({"$type": "Tovu.FromANewerBuild, qb_core", "z": [1, {"y": null}]})");
  Outer with_unknown;
  with_unknown.open = Json::OpenValue::read(unknown);
  EXPECT_FALSE(with_unknown.open.holds_record());
  const Outer copy = with_unknown;  // copies keep the JSON piece
  // The unknown piece must be written back unchanged, nested null included, so that loading and
  // saving does not lose data of a kind this build does not know.
  EXPECT_EQ(Json::to_json(copy)["open"], unknown);

  // A registered kind that does not fit still fails.
  EXPECT_THROW(Json::OpenValue::read(Value::parse(R"({"$type": "Tovu.Test+Registered, qb_core_test", "stage": "x"})")),
               Json::ReadError);
}

}  // namespace
}  // namespace Tovu
