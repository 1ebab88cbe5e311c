/*
 * Copies one play's counters into a flat JSON object. Containers go through array_of, which turns
 * each element into a 32-bit integer, and scalars are assigned as they are. The object is built
 * afresh on each call and no state is shared. The compiler does not tie the key strings to the
 * struct's fields, so a renamed or added field needs its key handled here by hand.
 */
#include "analytics/main_analytics_stats_json.h"

#include <string>

namespace Tovu {

namespace {

// Works for any container a range-for accepts. The explicit cast lets enum or narrow integer
// elements through as plain numbers. Order is kept, so JSON index i is element i, and an empty
// container gives an empty array.
template <class A>
Value array_of(const A& a) {
  Value v = Value::array();
  for (const auto x : a) v.push_back(static_cast<int32_t>(x));
  return v;
}

}  // namespace

Value analytics_per_play_stats_json(const MainAnalytics::AnalyticsPerPuzzlePlay& a) {
  Value s = Value::object();
  s["num_prebooster_used"] = array_of(a.num_prebooster_used);
  s["num_prebooster_activated_in_puzzle"] = array_of(a.num_prebooster_activated_in_puzzle);
  s["recording_index"] = a.recording_index;
  s["numtrx_inbooster_p"] = array_of(a.numtrx_inbooster_p);
  s["num_inbooster_used"] = array_of(a.num_inbooster_used);
  s["num_inbooster_s"] = array_of(a.num_inbooster_s);
  s["num_powerup_s"] = array_of(a.num_powerup_s);
  s["num_powerup_gen"] = array_of(a.num_powerup_gen);
  s["num_powerup_gen_by_disco_combo"] = array_of(a.num_powerup_gen_by_disco_combo);
  s["num_powerup_gen_by_remaining_moves"] = array_of(a.num_powerup_gen_by_remaining_moves);
  s["num_powerup_used"] = array_of(a.num_powerup_used);
  s["num_powerupcombo_used"] = array_of(a.num_powerupcombo_used);
  s["used_elements"] = array_of(a.used_elements);
  s["num_used_elements"] = a.num_used_elements;
  s["name_element"] = array_of(a.name_element);
  s["num_element_s"] = array_of(a.num_element_s);
  s["num_element_col"] = array_of(a.num_element_col);
  s["num_chip_s"] = array_of(a.num_chip_s);
  s["num_chip_col"] = array_of(a.num_chip_col);
  s["num_colors_used"] = a.num_colors_used;
  s["num_grid"] = a.num_grid;
  s["num_emptygrid_s"] = a.num_emptygrid_s;
  s["num_empty_moves_4"] = a.num_empty_moves_4;
  s["num_empty_moves_5"] = a.num_empty_moves_5;
  s["num_empty_moves_6"] = a.num_empty_moves_6;
  s["num_empty_moves_6plus"] = a.num_empty_moves_6plus;
  s["time_level_started_ut"] = a.time_level_started_ut;
  s["time_level_played_until_out_of_moves_ut"] = a.time_level_played_until_out_of_moves_ut;
  s["num_extramoves_used"] = a.num_extramoves_used;
  s["num_shuffles"] = a.num_shuffles;
  s["numtrx_extramoves_p"] = a.numtrx_extramoves_p;
  s["amount_gems_p"] = a.amount_gems_p;
  s["amount_gems_spent"] = a.amount_gems_spent;
  s["amount_realcurrency_spent"] = a.amount_realcurrency_spent;
  s["target_all_025"] = a.target_all_025;
  s["target_all_050"] = a.target_all_050;
  s["target_all_066"] = a.target_all_066;
  s["target_all_075"] = a.target_all_075;
  // The container index is zero-based and the key one-based: target_last5[0] becomes
  // target_1_last5. The count comes from the container, so a larger one adds keys without a change
  // here.
  for (size_t i = 0; i < a.target_last5.size(); ++i)
    s["target_" + std::to_string(i + 1) + "_last5"] = a.target_last5[i];
  s["target_all_last5"] = a.target_all_last5;
  s["target_all_first5"] = a.target_all_first5;
  for (size_t i = 0; i < a.target_last.size(); ++i) s["target_" + std::to_string(i + 1) + "_last"] = a.target_last[i];
  s["target_all_last"] = a.target_all_last;
  return s;
}

}  // namespace Tovu
