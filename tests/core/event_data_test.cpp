/*
 * Checks how event configuration becomes EventData records, by three routes: one object read
 * directly, a whole array through read_all, and a single entry picked by an id filter from the
 * configuration held by Main. A wrong value costs only the entry that holds it, and the array and
 * filter routes must give equal records.
 */
#include "core/event_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

// Used by the direct read and by the filter test. Its id 2 must stay different from the ids 1 and
// 4 that the filter test puts beside it, or the filter would match more than one entry.
const char* const FULL_EVENT = R"({
  "id": 2, "variant_id": 1, "header": "Neon Nights", "active": true, "always_on": false,
  "backend_controlled": false, "is_team_based": false, "level_beat_required": true,
  "has_multiplied_level_reward": true, "leaderboard_for_completion_required": false,
  "entry_rewards": {"coin": 50}, "completion_rewards": [{"gems": 5}],
  "state_sequence": [1, 2, 16, 32],
  "manual_start_date": "2026-12-20 10:00", "manual_end_date": "2026-12-27 10:00",
  "start_day": "Monday", "start_time": "10:00", "completion_day": "Sunday", "completion_time": "22:00",
  "duration_in_mins": 4320, "starting_state": 1,
  "fail_level_texts": {"all": "Lose all", "some": "Lose some"},
  "ftux_level": 30, "allow_progression_overflow": true, "initial_progression": 5, "prevent_progression": false,
  "remaining_time_text": {"intro": "Starts in", "progress": "Ends in", "completion": "Ended"},
  "description": {"intro": "a", "progress": "b", "completion": "c"},
  "action_button_text": {"intro": "Go", "progress": "Play", "completion": "Claim"},
  "stages": [{"progression_target": 20, "generic_reward_info": {"icon": "chest"},
              "pack": {"coin": 100}, "rewards": [{"coin": 100}]}]
})";

TEST(EventData, ReadsAFullEvent) {
  const auto e = Json::from_json<EventData>(Value::parse(FULL_EVENT));
  EXPECT_EQ(e.id, 2);
  EXPECT_EQ(e.header, "Neon Nights");
  EXPECT_TRUE(e.level_beat_required);
  // Rewards are kept as raw JSON, whatever their shape: here entry_rewards is an object and
  // completion_rewards an array.
  EXPECT_EQ(e.entry_rewards, Value::parse(R"({"coin": 50})"));
  EXPECT_EQ(e.completion_rewards, Value::parse(R"([{"gems": 5}])"));
  EXPECT_EQ(e.state_sequence, (std::vector<int32_t>{1, 2, 16, 32}));
  EXPECT_EQ(e.completion_time, "22:00");
  EXPECT_EQ(e.duration_in_mins, 4320);
  EXPECT_EQ(e.fail_level_texts.some, "Lose some");
  EXPECT_EQ(e.initial_progression, 5);
  EXPECT_EQ(e.remaining_time_text.progress, "Ends in");
  EXPECT_EQ(e.action_button_text.completion, "Claim");
  ASSERT_EQ(e.stages.size(), 1u);
  EXPECT_EQ(e.stages[0].progression_target, 20);
  EXPECT_EQ(e.stages[0].pack["coin"], 100);
  EXPECT_EQ(e.stages[0].generic_reward_info["icon"], "chest");
}

TEST(EventData, MinimalEventAndExtraMembersReadWithoutError) {
  const auto e = Json::from_json<EventData>(
      Value::parse(R"({"id": 9, "ab_group": "B", "stages": [{"progression_target": 3, "badge": 1}], "x": {"y": []}})"));
  EXPECT_EQ(e.id, 9);
  EXPECT_FALSE(e.active);
  // A raw JSON member that is missing stays null; it does not become an empty object. The same
  // holds for pack below.
  EXPECT_TRUE(e.entry_rewards.is_null());
  EXPECT_TRUE(e.state_sequence.empty());
  EXPECT_EQ(e.description.intro, "");
  ASSERT_EQ(e.stages.size(), 1u);
  EXPECT_TRUE(e.stages[0].pack.is_null());
}

TEST(EventData, ReadAllLeavesOutBrokenEntriesAndLogsThem) {
  // The second entry fails deep inside a stage, yet its neighbours must still be read.
  const Value events = Value::parse(R"([{"id": 1}, {"id": 2, "stages": [{"progression_target": "ten"}]}, {"id": 3}])");
  engine::LogCapture log;
  const auto read = EventData::read_all(events);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].id, 1);
  // The entries after a broken one move up, so a position in the result is not a position in the
  // source: id 3 was events[2] and is now read[1]. The log message uses the source index.
  EXPECT_EQ(read[1].id, 3);
  EXPECT_TRUE(log.contains("[events] Can not read events[1]: stages[0].progression_target: expected an integer"));

  // Input that is not an array gives an empty list and does not throw; for an object the log also
  // names the kind found.
  EXPECT_TRUE(EventData::read_all(Value()).empty());
  EXPECT_TRUE(EventData::read_all(Value::parse(R"({"id": 1})")).empty());
  EXPECT_TRUE(log.contains("[events] Can not read events: expected an array, found object"));
}

// Events code reads one event both ways: the whole array through ca("events"), and a
// single entry through the id filter of the configuration paths.
TEST(EventData, FilterQueryGivesTheSameRecordAsIndexing) {
  Main main(1, 2);
  Value doc = Value::parse(R"({"events": [{"id": 1, "header": "Combo"}, {"id": 4, "header": "Loop"}]})");
  // Appended last, so the array holds the ids 1, 4 and 2, and the full event is at index 2. The
  // last check of this test relies on that position.
  doc["events"].push_back(Value::parse(FULL_EVENT));
  main.remote_config_set_document(std::make_shared<const Value>(std::move(doc)));

  const auto all = EventData::read_all(*main.ca("events"));
  ASSERT_EQ(all.size(), 3u);
  for (const auto& indexed : all) {
    // The filter path gives the matching entry itself, not an array around it, so it can be read
    // as one EventData.
    const auto entry = main.co("$.events[?(@.id == " + std::to_string(indexed.id) + ")]");
    ASSERT_TRUE(entry) << indexed.id;
    const auto filtered = Json::from_json<EventData>(*entry);
    // Comparing the written JSON covers the fields that to_json writes and needs no equality
    // operator on EventData.
    EXPECT_EQ(Json::to_json(filtered), Json::to_json(indexed)) << indexed.id;
  }
  EXPECT_EQ(Json::from_json<EventData>(*main.co("$.events[?(@.id == 2)]")).stages[0].pack["coin"], 100);
  EXPECT_EQ(main.ci("$.events[?(@.id == 2)].stages[0].progression_target"), all[2].stages[0].progression_target);
}

}  // namespace
}  // namespace Tovu
