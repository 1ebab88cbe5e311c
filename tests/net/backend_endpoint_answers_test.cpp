/*
 * Feeds hand-written JSON to the readers of the server's answers and checks what they refuse, what
 * they tolerate and how they order lists. A reader takes an optional data object and gives back
 * either a value or a fault text that names the offending key. The team reader also fills a list
 * of warnings, for members it drops without failing the whole answer. No server, client or frame
 * loop takes part, so each expectation depends on the JSON beside it alone.
 */
#include "net/backend_endpoint_answers.h"

#include <gtest/gtest.h>

#include <functional>

namespace Tovu {
namespace {

using namespace BackendEndpointAnswers;

// The result is optional because that is what the readers take. std::nullopt stands for an answer
// with no data object, which differs from data("{}"), an object that is there but empty.
std::optional<Value> data(const char* text) { return Value::parse(text); }

TEST(BackendEndpointAnswers, FaultsNameTheKey) {
  std::vector<std::string> warnings;
  // The fault is a function, so each reader runs inside the loop and its result is compared next
  // to the case's name.
  struct Case {
    const char* name;
    std::function<std::string()> fault;
    const char* expected;
  };
  const Case cases[] = {
      {"gift without data", [] { return read_daily_gift(std::nullopt).fault; }, "the answer has no data object"},
      {"gift without reward", [] { return read_daily_gift(data(R"({"status":"OK"})")).fault; }, "reward is missing"},
      {"gift reward as text", [] { return read_daily_gift(data(R"({"reward":"yes"})")).fault; },
       "reward is not a flag"},
      {"gift fraction",
       [] {
         // The other fields are valid, so only the fraction can cause the fault. A whole value
         // written as a decimal, such as 3.0, is accepted further down.
         return read_daily_gift(
                    data(R"({"reward":true,"weekly_package_id":1.5,"weekly_progress":1,"monthly_progress":1})"))
             .fault;
       },
       "weekly_package_id is not a 32-bit integer"},
      {"gift out of range",
       [] {
         // 4294967296 is 2^32. Cut down to 32 bits it would become 0 and pass for real progress,
         // so the range has to be checked before the value is narrowed.
         return read_daily_gift(
                    data(R"({"reward":true,"weekly_package_id":1,"weekly_progress":4294967296,"monthly_progress":1})"))
             .fault;
       },
       "weekly_progress is not a 32-bit integer"},
      {"sync records not a list", [] { return read_event_sync(data(R"({"level_success_records":{}})")).fault; },
       "level_success_records is not a list"},
      {"sync record without index", [] { return read_event_sync(data(R"({"level_success_records":[{}]})")).fault; },
       "level_success_records[0].index is missing"},
      {"sync version without code",
       [] {
         // Keys inside nested objects are reported with their full path, joined by dots, and list
         // elements with their index from 0.
         return read_event_sync(data(R"({"game_version":{"has_reward":false,"is_forced":false,"version":"1.2.0"}})"))
             .fault;
       },
       "game_version.version_code is missing"},
      {"sync team id number", [] { return read_event_sync(data(R"({"team_id":5})")).fault; }, "team_id is not a text"},
      {"leaderboard not a list", [] { return read_leaderboard(data(R"({"leaderboard":"x"})")).fault; },
       "leaderboard is not a list"},
      {"leaderboard row not an object", [] { return read_leaderboard(data(R"({"in_team_leaderboard":[3]})")).fault; },
       "in_team_leaderboard[0] is not an object"},
      {"team missing", [&] { return read_team(data(R"({"status":"OK"})"), warnings).fault; }, "team is missing"},
      {"team members_str not a list",
       [&] { return read_team(data(R"({"team":{"members_str":"a"}})"), warnings).fault; },
       "team.members_str is unreadable (expected a list, found string)"},
      {"team of unknown type", [&] { return read_team(data(R"({"team":{"type":7}})"), warnings).fault; },
       "team.type is not a team type"},
      {"list missing", [] { return read_list(data(R"({"status":"OK"})")).fault; }, "data is missing"},
      {"inbox of numbers", [] { return read_life_inbox(data(R"({"data":[1]})")).fault; }, "data[0] is not a text"},
      {"change times text", [] { return read_change_times(data(R"({"messages":"9"})")).fault; },
       "messages is not a 32-bit integer"},
      {"help wait missing", [] { return read_int(data("{}"), "time_to_new_help_request_in_secs").fault; },
       "time_to_new_help_request_in_secs is missing"},
  };
  // The whole text is compared, so changing the wording of a fault means changing this table as
  // well.
  for (const auto& c : cases) EXPECT_EQ(c.fault(), c.expected) << c.name;
}

TEST(BackendEndpointAnswers, LenientWhereTheAnswerMayLeaveThingsOut) {
  // Without a data object: nothing taken, no lists, zero change times.
  const auto sync = read_event_sync(std::nullopt);
  // The result has to be tested first, because the value is only there when the reader reported no
  // fault.
  ASSERT_TRUE(sync);
  EXPECT_TRUE(sync.value->taken_indexes.empty());
  const auto board = read_leaderboard(data("{}"));
  ASSERT_TRUE(board);
  EXPECT_TRUE(board.value->participants.empty());
  EXPECT_TRUE(read_change_times(std::nullopt));
  // A reward-less gift needs no numbers; whole-valued decimals are integers.
  const auto gift = read_daily_gift(data(R"({"reward":false})"));
  // The flag itself is required: leaving it out is a fault in the table above, while false makes
  // the three numbers unnecessary.
  ASSERT_TRUE(gift);
  EXPECT_FALSE(gift.value->reward);
  EXPECT_EQ(read_int(data(R"({"name_change_count":3.0})"), "name_change_count").value, 3);
  // Member texts that cannot be read are left out with a warning each.
  std::vector<std::string> warnings;
  // Members are JSON texts inside the JSON, so each is parsed a second time on its own. "[1]"
  // parses but is a list, not an object. A members_str that is no list at all fails the whole team
  // instead.
  const auto team = read_team(data(R"({"team":{"id":"t","members_str":[
      "[1]", "{\"id\":\"a\",\"member_type\":9}", "{\"id\":\"b\",\"level_index\":\"x\"}", "{\"id\":\"c\"}"]}})"),
                              warnings);
  ASSERT_TRUE(team);
  ASSERT_EQ(team.value->members.size(), 1u);
  EXPECT_EQ(team.value->members[0].id, "c");
  // The indexes are positions in the answer, not in the list that is kept: the three dropped
  // members are 0, 1 and 2, and "c" was at 3.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "team.members_str[0] is not an object", "team.members_str[1].member_type is not a member type",
                "team.members_str[2].level_index is unreadable (expected an integer, found string)"}));
}

TEST(BackendEndpointAnswers, EqualRanksAndLevelsKeepTheAnswersOrder) {
  // Ranks go up: d2, a1, e2, b1 become a, b, d, e. An unstable sort could swap a with b or d with
  // e.
  const auto board = read_leaderboard(
      data(R"({"leaderboard":[{"id":"d","rank":2},{"id":"a","rank":1},{"id":"e","rank":2},{"id":"b","rank":1}]})"));
  ASSERT_TRUE(board);
  std::string order;
  for (const auto& p : board.value->participants) order += *p.id;
  EXPECT_EQ(order, "abde");
  std::vector<std::string> warnings;
  // Levels go down, the other way round from ranks: x5, y9, z5 become y, x, z, with x before z as
  // in the answer.
  const auto team = read_team(data(R"({"team":{"members_str":["{\"id\":\"x\",\"level_index\":5}",
      "{\"id\":\"y\",\"level_index\":9}","{\"id\":\"z\",\"level_index\":5}"]}})"),
                              warnings);
  ASSERT_TRUE(team);
  std::string members;
  for (const auto& m : team.value->members) members += m.id;
  EXPECT_EQ(members, "yxz");
}

}  // namespace
}  // namespace Tovu
