/*
 * Checks the cached leaderboard: its file form, its lenient reading of rows, its refusal of
 * unusable text, and the tests that decide whether a row is the player's own or the player's team.
 * Those self tests compare ids exactly. The player variant can create and save a client id on the
 * way, so a small DataOwner counts the ids and saves.
 */
#include "core/leaderboard_cache.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace Tovu {
namespace {

using Participant = LeaderboardCache::Participant;

TEST(LeaderboardCache, FileFormHoldsFetchTimeAndRowsWithTheirTenKeysInOrder) {
  LeaderboardCache cache;
  cache.last_fetch_time = 1767000000;
  Participant p;
  p.id = "c-1";
  p.name = "Ann";
  p.rank = 1;
  p.score = 900;
  cache.participants.push_back(p);
  const Value j = cache.to_json();
  // Both sides are dumped to text, so the order of the keys counts as well as their values. Texts
  // that were not set are written as null, numbers as 0.
  EXPECT_EQ(j.dump(), Value::parse(R"({"last_fetch_time": 1767000000, "participants": [
      {"id": "c-1", "name": "Ann", "team_id": null, "team_name": null, "team_logo": null,
       "rank": 1, "score": 900, "member_count": 0, "level_index": 0, "endless_loop_level_index": 0}]})")
                          .dump());

  const auto back = LeaderboardCache::from_text(j.dump(2));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->last_fetch_time, 1767000000);
  ASSERT_EQ(back->participants.size(), 1u);
  EXPECT_EQ(back->participants[0].name, "Ann");
  // The null written for an unset text comes back as unset, not as an empty string.
  EXPECT_FALSE(back->participants[0].team_id.has_value());
  EXPECT_EQ(back->participants[0].score, 900);
}

TEST(LeaderboardCache, ServerRowsReadLenientlyMissingTextsStayUnset) {
  const auto cache = LeaderboardCache::from_text(R"({"participants": [
      {"id": "t-9", "team_name": "Tea", "member_count": 30, "rank": 2, "trophies": 5},
      {"$type": "Tovu.LeaderboardCache+Participant, qb_core", "id": "c-2", "endless_loop_level_index": 14}]})");
  ASSERT_TRUE(cache.has_value());
  // The rows arrive without a fetch time here, so it stays 0.
  EXPECT_EQ(cache->last_fetch_time, 0);
  ASSERT_EQ(cache->participants.size(), 2u);
  EXPECT_FALSE(cache->participants[0].name.has_value());
  EXPECT_EQ(cache->participants[0].team_name, "Tea");
  EXPECT_EQ(cache->participants[0].member_count, 30);
  EXPECT_EQ(cache->participants[1].endless_loop_level_index, 14);
  EXPECT_EQ(cache->participants[1].rank, 0);
}

TEST(LeaderboardCache, TextThatIsNotACacheGivesNone) {
  engine::LogCapture log;
  // Covers text that does not parse, JSON that is not an object, and an object whose participants
  // are of the wrong kind. Each gives no cache instead of an exception.
  for (const char* text : {"", "not json", "[1, 2]", "null", "42", R"({"participants": 3})"}) {
    EXPECT_FALSE(LeaderboardCache::from_text(text).has_value()) << text;
  }
}

TEST(LeaderboardCache, SelfTestsCompareIdsExactly) {
  struct Case {
    std::optional<std::string> row_id;
    const char* other;
    bool expected;
  };
  // Case, trailing blanks and longer ids with the same start all count as different. An unset id
  // does not match even an empty one, so a row without an id is not taken for a player without
  // one.
  const Case cases[] = {
      {"c-1", "c-1", true},   {"c-1", "C-1", false},     {"c-1", "c-1 ", false},
      {"c-1", "c-10", false}, {std::nullopt, "", false}, {std::nullopt, "c-1", false},
  };
  for (const auto& c : cases) {
    Participant p;
    p.id = c.row_id;
    EXPECT_EQ(Participant::is_player_self(p, c.other), c.expected) << c.other;
    EXPECT_EQ(Participant::is_team_self(p, c.other), c.expected) << c.other;
  }
}

// Plays the part of a device without a client id marker or a usable device id, which leaves a new
// guid as the source of the client id.
class FreshInstall : public DataOwner {
 public:
  int32_t now_ut() override { return 1'000'000; }
  bool client_id_marker_exists() override { return false; }
  std::string device_identifier() override { return Data::NO_DEVICE_ID; }
  // The counter is the last digit and is raised after use, so the first id ends in 0 and matches
  // the one the test below expects.
  std::string new_guid() override { return "5a1c9e0e-0000-4000-8000-00000000000" + std::to_string(guids++); }
  void save_now() override { ++saves; }
  int guids = 0;
  int saves = 0;
};

TEST(LeaderboardCache, PlayerSelfUsesTheClientIdAndMakesOneOnAFreshInstall) {
  FreshInstall owner;
  Data data;
  data.owner = &owner;
  ASSERT_EQ(data.account.client_id.value_or(""), "");
  Participant p;
  p.id = "5a1c9e0e-0000-4000-8000-000000000000";
  // Asking is enough to create the id: the account had none before this call, and afterwards it
  // holds the first guid.
  EXPECT_TRUE(Participant::is_player_self(p, data));
  EXPECT_EQ(data.account.client_id, p.id);
  // The new id must be saved, or the next start would not know it.
  EXPECT_GE(owner.saves, 1);
  p.id = "someone-else";
  EXPECT_FALSE(Participant::is_player_self(p, data));
  EXPECT_EQ(owner.guids, 1) << "the id is made once";
}

TEST(LeaderboardCache, TeamSelfUsesTheParticipationsTeamId) {
  Data::EventParticipationData epd;
  Participant p;
  p.id = "team-7";
  // A participation without a team must not match, whatever the row says.
  EXPECT_FALSE(Participant::is_team_self(p, epd)) << "no team";
  epd.backend.team_id = "team-7";
  EXPECT_TRUE(Participant::is_team_self(p, epd));
  epd.backend.team_id = "Team-7";
  EXPECT_FALSE(Participant::is_team_self(p, epd));
  p.id.reset();
  epd.backend.team_id = "";
  // An unset row id and an empty team id are both "nothing", but must not count as equal.
  EXPECT_FALSE(Participant::is_team_self(p, epd));
}

}  // namespace
}  // namespace Tovu
