/*
 * Plain data records whose field tables drive both the JSON reader and the writer. A member is
 * loaded or saved only when it is also listed in its record's QB_JSON_RECORD. Loading starts at
 * load_all, which fills a vector of episodes; each episode then reads its guest characters and
 * tasks through their own tables. Members missing from the JSON keep the initialisers given here,
 * so changing an initialiser changes what existing data means.
 */
#pragma once
// EpisodeDefinition: one episode of the decoration game with its tasks, as shipped in
// "_GameData/Episodes/episodes" (a JSON array of them). The episode and showroom code
// look tasks up here; the save upgrade recounts coins from the tasks' costs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/files.h"

#include "core/enum_names.h"
#include "core/json_record.h"

namespace Tovu {

class EpisodeDefinition {
 public:
  struct GuestCharacter {
    // A JSON null reads as an empty text here, whereas a null for the number below raises
    // ReadError.
    std::string name;
    int32_t episode_id = 0;
    QB_JSON_RECORD(GuestCharacter, "Tovu.EpisodeDefinition+GuestCharacter, qb_core", QB_JSON_FIELD(name),
                   QB_JSON_FIELD(episode_id))
  };

  struct Task {
// An enumeration is written as its integer, so renumbering an entry changes the meaning of
// existing data. Reading takes the number or the exact name: 2 and "Episode_Complete" give the
// same value, an unknown name raises ReadError, and a number outside the list is kept unchecked.
#define QB_EPISODE_TASK_TYPES(X) X(Design, 0) X(Style, 1) X(Episode_Complete, 2) X(Next_Event, 3) X(Endless_Loop, 4)
    // Inside a class the table function must be a friend, so that enum_parse can find it through
    // its argument type.
    QB_MEMBER_ENUM(Type, int32_t, QB_EPISODE_TASK_TYPES)
#define QB_EPISODE_TASK_IMAGE_TYPES(X) X(Full_Image, 0) X(Overlay, 1) X(Remove, 2)
    QB_MEMBER_ENUM(ImageType, int32_t, QB_EPISODE_TASK_IMAGE_TYPES)

    int32_t id = 0;
    int32_t task_index = 0;
    std::string task_name;
    // Design or style options offered to the player.
    int32_t num_options = 0;
    bool manual_approve = false;
    int32_t cost_coins = 0;
    bool task_unlock_progress_reward = false;
    std::string editing_icon;
    std::string post_character_animation;
    std::string post_idle_anim_override;
    std::string post_talk_anim_override;
    // Tasks that must be completed before this one.
    std::vector<int32_t> dependencies;
    std::vector<int32_t> dependants;
    std::vector<std::string> option_texts;
    // Cinematic ids are 0 for none.
    int32_t pre_cinematic_id = 0;
    // Design is also the default, so a missing setting cannot be told from an explicit 0.
    Type pre_cinematic_setting = Type::Design;
    bool pre_cinematic_is_skippable = false;
    int32_t post_cinematic_id = 0;
    Type post_cinematic_setting = Type::Design;
    bool post_cinematic_is_skippable = false;
    Type type = Type::Design;
    ImageType image_type = ImageType::Full_Image;
    std::vector<std::string> remove_images;
    std::vector<std::string> remove_skins;
    bool install_fade = false;
    bool install_drop = false;
    bool edit_fade = false;
    bool edit_drop = false;
    // Members are matched by name, so the JSON may order them freely; this order is the written
    // one, and input that follows it avoids a scan per lookup.
    QB_JSON_RECORD(Task, "Tovu.EpisodeDefinition+Task, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(task_index),
                   QB_JSON_FIELD(task_name), QB_JSON_FIELD(num_options), QB_JSON_FIELD(manual_approve),
                   QB_JSON_FIELD(cost_coins), QB_JSON_FIELD(task_unlock_progress_reward), QB_JSON_FIELD(editing_icon),
                   QB_JSON_FIELD(post_character_animation), QB_JSON_FIELD(post_idle_anim_override),
                   QB_JSON_FIELD(post_talk_anim_override), QB_JSON_FIELD(dependencies), QB_JSON_FIELD(dependants),
                   QB_JSON_FIELD(option_texts), QB_JSON_FIELD(pre_cinematic_id), QB_JSON_FIELD(pre_cinematic_setting),
                   QB_JSON_FIELD(pre_cinematic_is_skippable), QB_JSON_FIELD(post_cinematic_id),
                   QB_JSON_FIELD(post_cinematic_setting), QB_JSON_FIELD(post_cinematic_is_skippable),
                   QB_JSON_FIELD(type), QB_JSON_FIELD(image_type), QB_JSON_FIELD(remove_images),
                   QB_JSON_FIELD(remove_skins), QB_JSON_FIELD(install_fade), QB_JSON_FIELD(install_drop),
                   QB_JSON_FIELD(edit_fade), QB_JSON_FIELD(edit_drop))
  };

  // Key of Data.epd.
  int32_t id = 0;
  int32_t variant_id = 0;
  std::string name;
  std::string description;
  // 0 for none.
  int32_t opening_cinematic_id = 0;
  Task::Type opening_cinematic_setting = Task::Type::Design;
  bool opening_cinematic_is_skippable = false;
  std::string style_character_name;
  std::string style_character_gender;
  std::vector<std::string> intro_card_texts;
  std::string intro_character_name;
  std::vector<GuestCharacter> guest_characters;
  std::vector<Task> tasks;

  // The shipped episodes, "_GameData/Episodes/episodes"; empty (and logged) when the
  // file cannot be read.
  static std::vector<EpisodeDefinition> load_all(const engine::Files& files);
  // Errors from nested records gain a path on the way out: a text as the cost of the fourth task
  // in the first episode is reported at "[0].tasks[3].cost_coins".
  QB_JSON_RECORD(EpisodeDefinition, "Tovu.EpisodeDefinition, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(variant_id),
                 QB_JSON_FIELD(name), QB_JSON_FIELD(description), QB_JSON_FIELD(opening_cinematic_id),
                 QB_JSON_FIELD(opening_cinematic_setting), QB_JSON_FIELD(opening_cinematic_is_skippable),
                 QB_JSON_FIELD(style_character_name), QB_JSON_FIELD(style_character_gender),
                 QB_JSON_FIELD(intro_card_texts), QB_JSON_FIELD(intro_character_name), QB_JSON_FIELD(guest_characters),
                 QB_JSON_FIELD(tasks))
};

}  // namespace Tovu
