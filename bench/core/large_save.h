/*
 * Fills a Data from fixed loops with no random input, so each call gives the same content and
 * figures can be compared between runs. The loop counts decide the size of the text, so changing
 * one shifts the timings and byte counters of the benchmarks that use it.
 */
#pragma once
// A large, realistic save (about 80 KB of JSON text) for the save benchmarks: years of
// level counters, many episodes, rewards and event participations.

#include "core/data.h"

namespace Tovu::Bench {

inline Data large_save() {
  Data d;
  for (int i = 1; i <= 260; ++i) {
    // Counts cycle through 1 to 7: level 6 gets 7, level 7 gets 1.
    d.analytics.play_count_by_level_index[i] = i % 7 + 1;
    if (i % 3 == 0) d.daily_challenge.daily_play_count_by_level_index[i] = 1;
  }
  for (int i = 1; i <= 12; ++i) {
    Data::EpisodeData e;
    e.id = i;
    // Twelve tasks in each of twelve episodes make 144 entries.
    for (int t = 0; t < 12; ++t) e.task_ids_completed.push_back({.task_id = t, .option_id = t % 3 + 1});
    e.character_skin_overrides["bella"] = "skin_" + std::to_string(i);
    d.epd[i] = e;
  }
  for (int i = 0; i < 30; ++i) {
    Data::RewardData r;
    r.reward_id = 1001 + i;
    // For i = 4 this is "$.events[?(@.id == 4)].stages[2]", under reward id 1005.
    r.config_json_reward_name = "$.events[?(@.id == " + std::to_string(i) + ")].stages[2]";
    r.rewards.push_back(Value::parse(R"({"type": "currency", "currency_type": "coin", "amount": 50})"));
    d.rewards.push_back(r);
  }
  for (int i = 0; i < 14; ++i) {
    Data::EventParticipationData p;
    p.event_type_id = i;
    p.backend.team_id = "team-" + std::to_string(i);
    p.custom_data = Json::OpenValue::of_json(Value::parse(R"({"stage": 3, "points": [1, 2, 3]})"));
    d.event_participations.push_back(p);
  }
  for (int i = 0; i < 150; ++i) d.tutorial_breadcrumbs.push_back("tutorial_step_" + std::to_string(i));
  for (int i = 0; i < 120; ++i) d.store_data.confirmed_transactions.push_back("GPA.3312-4455-" + std::to_string(i));
  for (int i = 0; i < 100; ++i) d.showroom.inventory_data.owned_items.push_back(i);
  d.set_currency_amount(GameCurrency::Coin, 12345);
  return d;
}

}  // namespace Tovu::Bench
