#pragma once
// MainScreenEpisodeDesign: the two room screens (design and style), drawing the
// design room and dressing the style room's character from a completion list. Each
// completed task has one overlay group under the room's overlay root, named
// "<task id>-<option id>", holding one object per visual piece of that option. A
// piece is made from the episode's template "Custom_<piece>", "Custom/<piece>" or
// "<piece>" when the content has one, and otherwise drawn straight from its sheet
// sprite (at the sprite's place in the room, its depth as drawing order): the
// shipped placeholder rooms are sheets only.
//
// Redraws are lazy (smv_ns.design_is_dirty) and only add, replace and remove the
// groups of the listed tasks; the last-modified task of secv_ns is animated (fade,
// drop) and then reset.
//
// The style character is a Skeleton whose outfit is one combined skin "task_style":
// every "_0" skin of its data, each done Style task's "<E>_<T>_0" swapped for
// "<E>_<T>_<option>", and the skins a task lists in remove_skins taken off.
//
// The room screens (and the selection screens over them) share the main screen's
// scene object; the style screens show the style room's root in place of the design
// room's. Main thread only.

#include <string>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace engine {
class Skeleton;
struct SkeletonData;
}  // namespace engine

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

  // ---- style room ----
  static constexpr const char* STYLE_SKIN = "task_style";
  struct StyleRoomVarsNonSerializable {
    // The skins the character's outfit was last combined from.
    std::vector<std::string> style_skins;
  };
  StyleRoomVarsNonSerializable sdv_ns;
  // The skins the outfit combines, in order (data order within each step).
  static std::vector<std::string> screen_episode_style_skin_names(const engine::SkeletonData& data,
                                                                  const EpisodeDefinition& epd,
                                                                  const CompletionList& completed_task_ids);
  // From the saved list; plays the idle unless dont_play_idle.
  void screen_episode_style_update_screen(bool dont_play_idle);
  // Returns 0 (the style room does not animate a redraw).
  float screen_episode_style_update_screen(const CompletionList& completed_task_ids);
  void screen_episode_set_character_skin(engine::Skeleton* skeleton, const CompletionList& completed_task_ids);
  void screen_episode_set_character_skin_to_current(engine::Skeleton* skeleton);
  void screen_episode_style_override_anim(const std::string& chr_name, const std::string& old_anim_name,
                                          const std::string& override_anim_name);
  // The style confirmation step: the task's post animation, then the idle.
  engine::Task on_screen_episode_style_select_ok_clicked();
  // The style room's character, or null.
  engine::Skeleton* screen_episode_style_skeleton() const;
  // The idle on track 0, at once, blended over a second.
  void screen_episode_style_play_idle();

  // ---- room screens ----
  // The room screens and the selection screens draw in the main screen's object.
  void screen_episode_rooms_share_main_screen();
  // Shows the room the screen on its way (or shown) needs: the style room for the
  // style screens and style scenes, the design room otherwise.
  void screen_episode_show_room();
  engine::Task screen_episode_room_init(bool style);
  engine::Task screen_episode_common_opened();
  engine::Task screen_episode_room_finit();

  // "design_room", "style_skins", "sections", "pins" and "section_toggles" of the
  // episode's --state (positions in the 540x960 reference layout, y down).
  void screen_episode_design_state_json(Value& episode);

  void register_screen_episode_design_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
