#pragma once
// MainScreenEpisodeDesign: drawing the design room from a completion list. Each
// completed task has one overlay group under the room's overlay root, named
// "<task id>-<option id>", holding one object per visual piece of that option. A
// piece is made from the episode's template "Custom_<piece>", "Custom/<piece>" or
// "<piece>" when the content has one, and otherwise drawn straight from its sheet
// sprite (at the sprite's place in the room, its depth as drawing order): the
// shipped placeholder rooms are sheets only.
//
// Redraws are lazy (smv_ns.design_is_dirty) and only add, replace and remove the
// groups of the listed tasks; the last-modified task of secv_ns is animated (fade,
// drop) and then reset. Main thread only.

#include <string>
#include <vector>

#include "core/data.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenEpisodeDesign {
 public:
  using CompletionList = std::vector<Data::EpisodeData::TaskCompletionData>;
  static constexpr const char* TWEEN_UPDATE = "SCREEN_EPISODE_DESIGN_UPDATE_SCREEN";
  static constexpr const char* TWEEN_DROP = "SCREEN_EPISODE_DESIGN";
  static constexpr float FADE_SECONDS = 0.5f;
  static constexpr float DROP_HEIGHT = 50.0f;
  // The shipped rooms split into a left (0) and a right (1) half.
  static constexpr int32_t NUM_SIDES = 2;

  // From the saved list (not for episode completion, no custom animations).
  void screen_episode_design_update_screen();
  // Returns the seconds the started animations take.
  float screen_episode_design_update_screen(const CompletionList& completed_task_ids, bool for_episode_complete,
                                            const std::vector<std::string>& tasks_with_custom_anim);

  // A piece's name as the remove lists give it ("(Clone)", "(Custom)", "Custom_"
  // and blanks taken out).
  static std::string screen_episode_design_piece_key(std::string name);

  void register_screen_episode_design_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
