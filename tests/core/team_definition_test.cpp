/*
 * Checks how team answers are read from JSON, which texts count as crest ids, and whether the
 * shipped crest catalogue fits them. Crest ids link the last two: parse_crest_id turns the text
 * into eight numbers, and covers() then tells whether the catalogue can serve those numbers. The
 * catalogue test loads the shipped definition files, so a change to that data can fail it with no
 * code changed.
 */
#include "core/team_definition.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using DefinitionFiles = ::Tovu::Test::DefinitionFiles;
using Parts = TeamDefinition::CrestParts;

TEST(TeamDefinition, ReadsAFullTeamAnswer) {
  const auto team = Json::from_json<TeamDefinition::TeamData>(Value::parse(R"({
    "id": "t-17", "name": "Tea Lovers", "description": "Daily players", "type": 1, "required_level": 25,
    "members_str": ["c1", "c2"],
    "members": [{"id": "c1", "name": "Ann", "team_name": "Tea Lovers", "member_type": 3,
                 "weekly_help_amount": 12, "weekly_endless_score": 400, "level_index": 88, "country": "NO"}],
    "logo": "3:-1:5:2:7:0:12:-1",
    "event_leaderboards": {"8": {"rank": 3}},
    "created_at": "2026-01-01"
  })"));
  EXPECT_EQ(team.id, "t-17");
  // Enumerations arrive as plain numbers: type 1 reads as Closed, and member_type 3 below reads as
  // Leader.
  EXPECT_EQ(team.type, TeamDefinition::TeamType::Closed);
  EXPECT_EQ(team.required_level, 25);
  EXPECT_EQ(team.members_str, (std::vector<std::string>{"c1", "c2"}));
  // ASSERT ends the test here on a wrong size, so members[0] is not read from an empty list.
  ASSERT_EQ(team.members.size(), 1u);
  EXPECT_EQ(team.members[0].member_type, TeamDefinition::MemberType::Leader);
  EXPECT_EQ(team.members[0].weekly_endless_score, 400);
  EXPECT_EQ(team.members[0].level_index, 88);
  EXPECT_EQ(team.logo, "3:-1:5:2:7:0:12:-1");
  EXPECT_EQ(team.event_leaderboards["8"]["rank"], 3);
}

// A null name reads as an empty string and not as an error, and a missing type falls back to Open.
TEST(TeamDefinition, AnswerWithoutMembersLeavesAnEmptyList) {
  const auto team = Json::from_json<TeamDefinition::TeamData>(Value::parse(R"({"id": "t-1", "name": null})"));
  EXPECT_EQ(team.id, "t-1");
  EXPECT_EQ(team.name, "");
  EXPECT_TRUE(team.members.empty());
  EXPECT_TRUE(team.members_str.empty());
  EXPECT_EQ(team.type, TeamDefinition::TeamType::Open);
}

TEST(TeamDefinition, ListAnswersKeepTheirArrayAndDefaultToAnEmptyOne) {
  // A missing "data" gives an empty array and not null, so callers can loop over the answer
  // without a check.
  EXPECT_EQ(Json::from_json<TeamDefinition::TeamMessagesData>(Value::parse("{}")).data, Value::array());
  const auto help = Json::from_json<TeamDefinition::TeamHelpData>(Value::parse(R"({"data": [{"id": 1}, {"id": 2}]})"));
  EXPECT_EQ(help.data, Value::parse(R"([{"id": 1}, {"id": 2}])"));
}

TEST(TeamDefinition, CrestIdsAreEightIntegersJoinedByColons) {
  struct Case {
    const char* id;
    bool valid;
  };
  // Valid means exactly eight whole numbers of -1 or more, with no plus sign, blank or empty
  // place. So -1 passes and -2 does not, seven or nine numbers fail, and so does 99999999999,
  // which is past the 32-bit range.
  const Case cases[] = {
      {"3:-1:5:2:7:0:12:-1", true},
      {"0:0:0:0:0:0:0:0", true},
      {"-1:-1:-1:-1:-1:-1:-1:-1", true},
      {"", false},
      {"3:-1:5:2:7:0:12", false},
      {"3:-1:5:2:7:0:12:-1:4", false},
      {"3:-1:5:2:7:0:12:", false},
      {"3::5:2:7:0:12:-1", false},
      {"3:-2:5:2:7:0:12:-1", false},
      {"3:+1:5:2:7:0:12:-1", false},
      {"3:1.5:5:2:7:0:12:-1", false},
      {" 3:1:5:2:7:0:12:-1", false},
      {"3:1:5:2:7:0:12:99999999999", false},
      {"../../x:1:5:2:7:0:12:-1", false},
      {"3-1-5-2-7-0-12-1", false},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps one refusal's log line from counting for the next id.
    engine::LogCapture log;
    EXPECT_EQ(TeamDefinition::parse_crest_id(c.id).has_value(), c.valid) << c.id;
    EXPECT_EQ(log.contains("[team] Invalid crest id refused"), !c.valid) << c.id;
  }
  EXPECT_EQ(TeamDefinition::parse_crest_id("3:-1:5:2:7:0:12:-1"), (Parts{3, -1, 5, 2, 7, 0, 12, -1}));
}

TEST(TeamDefinition, ShippedCrestCatalogueCoversEveryPickableCrest) {
  const DefinitionFiles env;
  const auto crests = TeamDefinition::TeamCrestsData::load(env.files);
  ASSERT_TRUE(crests.has_value());
  ASSERT_TRUE(crests->team_crests.is_array());
  ASSERT_GE(crests->team_crests.size(), 8u);
  // The order must match the places in a crest id: image then material, for shadow, frame,
  // background and icon.
  const char* keys[] = {"shadow_image", "shadow_material", "frame_image", "frame_material",
                        "bg_image",     "bg_material",     "icon_image",  "icon_material"};
  for (const auto& crest : crests->team_crests) {
    std::string id;
    for (const char* key : keys) id += (id.empty() ? "" : ":") + std::to_string(crest.at(key).get<int>());
    const auto parts = TeamDefinition::parse_crest_id(id);
    ASSERT_TRUE(parts.has_value()) << id;
    EXPECT_TRUE(crests->covers(*parts)) << id;
  }
  // An index past its catalogue array is not a crest this build can draw.
  EXPECT_FALSE(crests->covers(Parts{0, 0, 0, 0, 0, 0, 999, 0}));
  // -1 in a place asks for no catalogue entry, so it is covered whatever the arrays hold.
  EXPECT_TRUE(crests->covers(Parts{-1, -1, -1, -1, -1, -1, -1, -1}));
}

}  // namespace
}  // namespace Tovu
