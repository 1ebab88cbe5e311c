/*
 * Checks how a message key is read from JSON, written back and compared. An absent text and an
 * empty text must stay different values through all three.
 */
#include "core/mhub_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Tovu {
namespace {

using Text = std::optional<std::string>;

TEST(MHubMessage, MissingMemberIsAbsentAndEmptyTextIsEmpty) {
  struct Case {
    const char* json;
    Text category;
    Text id;
  };
  // The type may be given as a number or as a name: 3 and "Popup_Closed" read as the same
  // enumerator. A null member counts as absent, just like one that is left out.
  const Case cases[] = {
      {R"({"type": 3})", std::nullopt, std::nullopt},
      {R"({"type": 3, "category": "", "id": ""})", "", ""},
      {R"({"type": 3, "category": null, "id": "Shop"})", std::nullopt, "Shop"},
      {R"({"type": "Popup_Closed", "category": "Main"})", "Main", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto m = Json::from_json<MHubMessage>(Value::parse(c.json));
    EXPECT_EQ(m.type, MHubMessageType::Popup_Closed) << c.json;
    EXPECT_EQ(m.category, c.category) << c.json;
    EXPECT_EQ(m.id, c.id) << c.json;
    // The written form reads back the same key.
    EXPECT_EQ(Json::from_json<MHubMessage>(Json::to_json(m)), m) << c.json;
  }
}

TEST(MHubMessage, KeysAreEqualOnlyWhenAllFourFieldsAre) {
  const MHubMessage key{MHubMessageType::Puzzle, "Blast", "2", Value(1)};
  EXPECT_EQ(key, (MHubMessage{MHubMessageType::Puzzle, "Blast", "2", Value(1)}));
  EXPECT_NE(key, (MHubMessage{MHubMessageType::Puzzle, "Blast", "2", Value(2)}));
  EXPECT_NE(key, (MHubMessage{MHubMessageType::Puzzle, "Blast", std::nullopt, Value(1)}));
  // An empty category against an absent one: treating them as equal would lose the difference that
  // reading keeps.
  EXPECT_NE((MHubMessage{MHubMessageType::Puzzle, "", {}, {}}), (MHubMessage{MHubMessageType::Puzzle, {}, {}, {}}));
}

}  // namespace
}  // namespace Tovu
