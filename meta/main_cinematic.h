#pragma once
// MainCinematic: the story scenes between decoration steps. Whoever wants a scene
// appends a record to the saved queue (Data.play_cinematic_records); the popup
// priority item "cinematic" starts the player when a record of the episode on screen
// waits. The player runs the whole queue on the screen Cinematic, whose screens-table
// entry always names the room behind the scene, then switches back to the room.
//
// The script is read once at start-up (meta/cinematic_script.h); refused commands
// were left out with their log line. A script that cannot be read at all keeps the
// queue: the priority item then answers false, so no player's pending scenes are
// dropped because of one broken data file.
//
// Timing: the queue runner is one frame task; each command of a group is its own
// frame task, started in group order (a started task runs its first step at once);
// a group ends in the first frame in which no command counts itself busy. A record
// leaves the queue only at its end, together with its entry in the seen list, then
// the data is saved: a scene cut short by a restart plays again from its start.
// The typewriter is a tween of the visible UTF-16 units (id "SCREEN_CINEMATIC"),
// shown without splitting a character. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "meta/cinematic_script.h"
#include "shell/main_popup_priority.h"

namespace engine {
class ClipPlayer;
class GameObject;
class Skeleton;
class Text;
class Transform;
struct TrackEntry;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

// The dialogue overlay (template "Meta/Dialogue"): four character slots with their
// roots and Chr_Active / Chr_Passive players, name tags (0..3 for slots 1..4, 4 for
// the middle panel), the text panel with its continue arrow, the skip button and
// the letterbox bars. Every slide, panel and bar clip sits on the root's player.
struct Accessor_ScreenMeta_Dialogue {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::GameObject> tint;
  engine::Ref<engine::Text> txt_dialogue;
  std::array<engine::Ref<engine::Text>, 5> txt_speaker_names{};
  std::array<engine::Ref<engine::Transform>, 5> chr_roots{};
  std::array<engine::Ref<engine::ClipPlayer>, 5> chr_animations{};
  engine::Ref<engine::GameObject> btn_next;
  engine::Ref<engine::ClipPlayer> anim_bars;
  engine::Ref<engine::ClipPlayer> anim_panel;
  float delay_between_chars_in_secs = 0.03f;
  engine::Ref<engine::GameObject> go_btn_skip;
};

class MainCinematic {
 public:
  static constexpr const char* TAG = "[cinematic]";
  static constexpr const char* OVERLAY_TEMPLATE = "Meta/Dialogue";
  static constexpr const char* TWEEN_ID = "SCREEN_CINEMATIC";
  static constexpr const char* DEFAULT_CHARACTER = "Narrator";
  static constexpr const char* OBJECT_NAME = "Default";
  static constexpr int32_t NUM_SLOTS = 4;

  using Setting = EpisodeDefinition::Task::Type;

  struct CinematicsVarsNonSerializable {
    bool is_bars_shown = false;
    bool is_panel_shown = false;
    int32_t num_busy = 0;
    bool continue_pressed = false;
    int32_t continue_press_counter = 0;
    bool is_skip_clicked = false;
    std::vector<int32_t> chrs_in_screen;
    int32_t prev_active_chr_id = 0;
    int32_t active_chr_id = 0;
    std::map<int32_t, std::string> chr_names;
    engine::Ref<engine::ClipPlayer> anim;
    std::array<std::string, 5> chr_go_name{};
    int32_t start_time_ut = 0;
    int32_t num_progress = 0;
    std::function<void()> cb;
    bool in_progress = false;
    Data::EpisodeData epd;
    std::optional<Data::CinematicPlayRecord> cur_cr;
    Setting cur_setting = Setting::Design;

    Accessor_ScreenMeta_Dialogue dialogue;
    // The script as read at start-up; readable false keeps the queue untouched.
    CinematicScript script;
    bool script_readable = false;
    // The line being typed: its text, UTF-16 length and typed units.
    std::string line_text;
    int32_t line_units = 0;
    float line_typed_units = 0;
    bool line_typed = false;
    std::string speaker_name;
    int32_t group_index = 0;
    bool last_skipped = false;
    // Records played to their end in this session (the benchmarks count them).
    int64_t records_played = 0;
  };
  CinematicsVarsNonSerializable cv_ns;

  // Start-up step: the script, the overlay in its rest pose.
  void cinematic_init_once();
  // Reads the script into cv_ns (problems logged); false when it cannot be read.
  bool cinematic_load_script(std::string_view text);

  // Priority item "cinematic".
  bool priority_cinematic_should_show();
  void priority_cinematic_show();
  MainPopupPriority::PopupPriorityCompleteResult priority_cinematic_is_complete();

  // A queued scene belongs to the episode on screen.
  bool cinematic_is_pending() const;
  Setting cinematic_get_pending_cinematic_setting() const;
  void cinematic_prepare_setting(Setting setting);

  engine::Task screen_cinematic_opened();
  engine::Task cinematic_execute();
  engine::Task cinematic_execute_command_group(const CinematicCommandGroup& cmd_grp);
  void cinematic_reset();
  engine::Task cinematic_switch_to_proper_episode_section();

  void on_screen_meta_dialogue_continue_pressed();
  void on_screen_meta_dialogue_continue_released() {}
  void on_screen_meta_dialogue_skip_clicked();

  // Commands (meta/main_cinematic_commands.cpp).
  engine::Task Cinematic_Command_SET_CHR(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_ENTER(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_ANIM(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_ANIM_OVERRIDE(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_SKIN(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_SAY(CinematicCommand cmd);
  engine::Task Cinematic_Command_CHR_EXIT(CinematicCommand cmd);
  engine::Task Cinematic_Command_PANEL_HIDE(CinematicCommand cmd);
  engine::Task Cinematic_Command_BAR_SHOW(CinematicCommand cmd);
  engine::Task Cinematic_Command_BAR_HIDE(CinematicCommand cmd);
  engine::Task Cinematic_Command_SCREEN(CinematicCommand cmd);
  engine::Task CHR_ENTER_internal(int32_t chr_id);
  engine::Task PANEL_SHOW(int32_t chr_id);

  bool cinematic_is_style_character_talking_in_design_room(int32_t chr_id) const;
  bool cinematic_is_style_character_talking_in_style_room(int32_t chr_id) const;
  std::string cinematic_get_panel_name_for_char(int32_t chr_id) const;
  engine::Text* cinematic_get_name_tag_for_char(int32_t chr_id) const;
  std::string cinematic_chr_get_anim_name(int32_t chr_id, const std::string& anim_name) const;
  std::string cinematic_chr_get_anim_name(const std::string& chr_name, const std::string& anim_name) const;
  void cinematic_skin_character(int32_t chr_id, const std::string& skin_name);
  void cinematic_pose_character(int32_t chr_id, const std::string& anim_name, bool reset_tracks,
                                bool stop_at_last_frame, bool dont_blend, float delay, bool loop);
  // The skin name a slot's character wears for skin ("default" is "style0"):
  // "<episode>_<skin>", the episode being the guest's own or the one on screen.
  std::string cinematic_full_skin_name(int32_t chr_id, const std::string& skin_name) const;

  // Plays an animation on a skeleton (the one place the game asks for one).
  std::shared_ptr<engine::TrackEntry> skeleton_play_anim(engine::Skeleton* skeleton, const std::string& anim_name,
                                                         bool loop, int32_t track_index, float delay, bool dont_blend,
                                                         bool reset_tracks, bool stop_at_last_frame,
                                                         float blend_duration, int32_t episode_id);

  // The "cinematic" key of --state.
  Value cinematic_state_json() const;

  void register_cinematic_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  // The style character of the record's episode ("" without a definition).
  std::string style_character() const;
  int32_t episode_on_screen() const;
  engine::Skeleton* slot_skeleton(int32_t chr_id) const;
  void destroy_slot_objects();
  void sample_rest_pose();
  void sample_clip(const std::string& clip, bool last_frame);
  engine::Task play_and_wait(std::string clip);
  void typewriter_show(float units);
  void line_complete();
};

}  // namespace Tovu
