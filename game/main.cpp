/*
 * Creates and destroys the single Main object and fills its table of by-name calls. The default
 * constructor passes on to the seeded one, which publishes the instance pointer and then lets
 * every family register its methods. The puzzle generator gets its random numbers through that
 * same pointer, so a Main must exist before any puzzle is generated.
 */
#include "game/main.h"

#include <cstdlib>

#include "core/util_shuffle.h"
#include "economy/shop_popup.h"
#include "engine/core/log.h"
#include "game/priority_stand_ins.h"

namespace Tovu {

Main* Main::instance = nullptr;

// The XOR with a nonzero constant keeps the two seeds apart even when both clock reads return the
// same value.
Main::Main() : Main(Random::clock_seed(), Random::clock_seed() ^ 0x5bd1e995) {}

Main::Main(int32_t rnd_seed, int32_t rnd_puzzle_seed) : rnd_puzzle(rnd_puzzle_seed), rnd(rnd_seed) {
  if (instance) engine::Log::assertion("[main] a second Main was created");
  instance = this;
  register_calls();
}

Main::~Main() {
  // The engine may already be gone, hence the null check. Otherwise work scheduled for this object
  // is stopped before its members are destroyed.
  if (auto* engine = engine::Engine::current_or_null()) engine->scheduler().stop_owner(this);
  // Cleared only if it still points here, so destroying one Main does not wipe the pointer to
  // another.
  if (instance == this) instance = nullptr;
}

void Main::register_calls() {
  // Each family adds its by-name methods here, in this fixed order.
  register_popup_calls(calls_);
  register_screen_calls(calls_);
  register_popup_generic_calls(calls_);
  register_tutorial_calls(calls_);
  register_special_offers_calls(calls_);
  register_screen_applaunch_calls(calls_);
  register_popup_download_calls(calls_);
  register_popup_save_progress_calls(calls_);
  register_support_desk_calls(calls_);
  register_popup_rate_us_calls(calls_);
  register_popup_update_calls(calls_);
  register_popup_settings_calls(calls_);
  register_popup_change_name_calls(calls_);
  register_daily_gift_calls(calls_);
  register_popup_event_calls(calls_);
  register_ranked_event_calls(calls_);
  register_events_warning_calls(calls_);
  register_daily_challenge_calls(calls_);
  register_comeback_calls(calls_);
  register_shop_calls(calls_);
  register_screen_puzzle_calls(calls_);
  register_screen_puzzle_editor_calls(calls_);
  register_popup_level_banner_calls(calls_);
  register_popup_level_calls(calls_);
  register_popup_level_exit_banner_calls(calls_);
  register_screen_puzzle_complete_calls(calls_);
  register_popup_lives_calls(calls_);
  register_screen_puzzle_inboosters_calls(calls_);
  register_episodes_calls(calls_);
  register_screen_meta_calls(calls_);
  register_showroom_calls(calls_);
  register_screen_episode_common_calls(calls_);
  register_cinematic_calls(calls_);
  register_screen_episode_design_calls(calls_);
  register_screen_episode_main_calls(calls_);
  register_screen_meta_buttons_calls(calls_);
  register_popup_meta_episode_tasks_calls(calls_);
  register_popup_meta_calls(calls_);
  register_team_calls(calls_);
  // Priority items whose features are not built yet answer "nothing to show".
  for (const auto* ids : {&shell_priority_stand_ins(), &economy_priority_stand_ins(), &meta_priority_stand_ins(),
                          &events_priority_stand_ins()}) {
    register_priority_stand_ins(calls_, *ids);
  }
}

// Returns the shared generator by reference, so each draw advances it. It is separate from rnd, so
// draws made there do not change the puzzle sequence.
Random& Util::puzzle_random() {
  if (!Main::instance) {
    engine::Log::assertion("[main] the puzzle generator was asked for before Main exists");
    // There is no generator to return a reference to, so execution cannot go on.
    std::abort();
  }
  return Main::instance->rnd_puzzle;
}

}  // namespace Tovu
