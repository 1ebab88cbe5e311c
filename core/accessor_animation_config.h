#pragma once
// Accessor_AnimationConfig: the tuning of the game's motion in one scene component:
// curves and times of the shuffle, merges, the disco combo, collect flights of each
// chip kind, remaining-moves and projectile flights, element delays, named easing
// curves, resource (currency and item) flights and shop popup delays. The main
// scene sets it from the authored file "_GameData/animation_config" and Main keeps
// it as main_vars_s.ac; consumers read its fields. Times are seconds, distances and
// speeds board units (a cell is 106 units).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util_haptic_type.h"
#include "core/value.h"
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Files;
class GameObject;
}  // namespace engine

namespace Tovu {

class Accessor_AnimationConfig final : public engine::Component {
  ENGINE_COMPONENT(Accessor_AnimationConfig)

  static constexpr const char* DATA_PATH = "_GameData/animation_config";

  // The flight of a collected chip to its target counter.
  struct CollectConfigData {
    std::string name;
    std::vector<int16_t> cids;
    engine::AnimationCurve curve_x;
    float curve_x_multiplier = 1;
    engine::AnimationCurve curve_y;
    float curve_y_multiplier = 1;
    bool auto_deflect_dir = true;
    engine::Vec3 manual_deflect_dir;
    engine::AnimationCurve curve_z;
    float curve_z_multiplier = 1;
    float duration_in_secs = 0;
  };

  struct NamedCurveData {
    std::string name;
    engine::AnimationCurve curve;
  };

  // A flight of resource icons (coins, stars, items) from a start to an end position.
  struct ResourceAnimData {
    std::string name;
    // The icon that flies; its first child swings sideways during the flight.
    engine::Ref<engine::GameObject> template_go;
    // Authored form of the icon when no template object is set: a sprite of the
    // catalogue, shown on the icon's first child.
    std::string icon_sprite;
    int32_t amount_min = 0;
    int32_t num_anim_min = 1;
    int32_t amount_max = 0;
    int32_t num_anim_max = 1;
    float spawn_delay = 0;
    float duration_min = 0;
    float duration_max = 0;
    float post_tween_duration = 0;
    Util::HapticFeedbackType haptic_type = Util::HapticFeedbackType::Low_Intensity;
    std::string pos_ease;
    engine::Vec3 start_pos_delta;
    engine::Vec3 end_pos_delta;
    float start_scale = 1;
    float end_scale = 1;
    std::string scale_ease;
    std::string deflect_ease;
    float deflect_dist = 0;
    float deflect_angle = 0;
  };

  engine::AnimationCurve star_spend_move_tween_curve;
  engine::AnimationCurve shuffle_start_stretch;
  engine::AnimationCurve shuffle_movement;
  engine::AnimationCurve shuffle_land_stretch;
  CollectConfigData collect_config_default;
  std::vector<CollectConfigData> collect_configs;
  std::map<int16_t, CollectConfigData> collect_configs_dict;
  engine::AnimationCurve powerup_creation_merge_curve;
  float powerup_creation_animation_start_time = 0.5f;
  float prebooster_delay = 0.5f;
  float streak_to_prebooster_interval = 0.5f;
  engine::AnimationCurve powerup_combo_merge_curve;
  float powerup_combo_animation_start_time = 0.5f;
  float powerup_disco_combo_activation_delay_first_chip = 0;
  float powerup_disco_combo_activation_delay_second_chip = 0;
  float powerup_disco_combo_activation_delay_third_chip = 0;
  float powerup_disco_combo_activation_delay_subsequent_chips = 0;
  float rem_moves_min_deflect_distance = 50;
  float rem_moves_max_deflect_distance = 200;
  float rem_moves_min_speed = 500;
  float rem_moves_max_speed = 1200;
  engine::AnimationCurve rem_moves_scale_curve;
  float rem_moves_scale_curve_multiplier = 0;
  engine::AnimationCurve rem_moves_speed_curve;
  float rem_moves_interval_between_anims = 0.2f;
  float windmill_min_deflect_distance = 50;
  float windmill_max_deflect_distance = 200;
  float windmill_min_speed = 500;
  float windmill_max_speed = 1200;
  engine::AnimationCurve windmill_scale_curve;
  float windmill_scale_curve_multiplier = 0;
  engine::AnimationCurve windmill_speed_curve;
  float dynamite_box_min_deflect_distance = 50;
  float dynamite_box_max_deflect_distance = 200;
  engine::AnimationCurve dynamite_box_curve;
  std::vector<engine::Vec3> dynamite_box_first_waypoint_distances_in_chip_units;
  float polaroid_photo_collect_delay = 0.1f;
  float bird_box_bird_collect_delay = 0.1f;
  float ivy_explosion_interval = 0.1f;
  float ivy_explosion_final_delay = 0.3f;
  float ladybug_action_delay = 0.03f;
  std::vector<NamedCurveData> named_curves;
  std::vector<ResourceAnimData> resource_anims;
  float shop_fixed_open_delay = 0.2f;
  float shop_fixed_close_delay = 0.2f;
  float shop_scroll_open_delay = 0.2f;
  float shop_scroll_close_delay = 0.2f;

  // Rebuilds collect_configs_dict from collect_configs: array order, an id listed
  // twice ends with the later entry.
  void build_collect_configs_dict();
  // The entry for a chip id, else collect_config_default.
  const CollectConfigData& collect_config(int16_t cid) const;

  // Reads the authored form (field names as above; curves as key lists); keys it
  // does not know are ignored, fields it does not name keep their values. False with
  // a reason in error for a value of the wrong shape; the fields read before stay.
  bool load_json(const Value& json, std::string* error = nullptr);
  // The shipped file; false (logged "[anim-config] ...") when missing or broken.
  bool load_file(const engine::Files& files);

  void apply_settings(const nlohmann::ordered_json& settings) override;
};

}  // namespace Tovu
