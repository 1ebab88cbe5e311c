/*
 * Fills the animation tuning from JSON, one key at a time. load_file and apply_settings both go
 * through load_json, which wraps the object in a Reader; the Reader checks each value's shape
 * before it converts it. The first wrong shape throws, and load_json turns that into false with a
 * reason, so a failed load can leave new and old values mixed. Chip lookups use
 * collect_configs_dict, which loading does not touch: build_collect_configs_dict has to run after
 * a load before collect_config returns the new entries.
 */
#include "core/accessor_animation_config.h"

#include <stdexcept>

#include "core/json_text.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace Tovu {

namespace {

// The one exception type load_json catches; others pass through to its caller.
struct ShapeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one field when the key is present; a value of the wrong shape throws.
class Reader {
 public:
  // Keeps a reference, so the JSON value has to outlive the Reader. List entries pass through here
  // as well, which means a bare number inside a list of objects fails with this message.
  explicit Reader(const Value& json) : json_(json) {
    if (!json.is_object()) throw ShapeError("expected an object");
  }

  void read(const char* key, float& out) const {
    if (const Value* v = find(key)) {
      // Whole numbers are accepted as well: 1 reads as 1.0f.
      if (!v->is_number()) throw ShapeError(std::string(key) + ": expected a number");
      out = v->get<float>();
    }
  }
  void read(const char* key, int32_t& out) const {
    if (const Value* v = find(key)) {
      // Stricter than the float form: 2.0 is stored as a floating value in the JSON and is
      // refused.
      if (!v->is_number_integer()) throw ShapeError(std::string(key) + ": expected an integer");
      out = v->get<int32_t>();
    }
  }
  void read(const char* key, bool& out) const {
    if (const Value* v = find(key)) {
      if (!v->is_boolean()) throw ShapeError(std::string(key) + ": expected true or false");
      out = v->get<bool>();
    }
  }
  void read(const char* key, std::string& out) const {
    if (const Value* v = find(key)) {
      if (!v->is_string()) throw ShapeError(std::string(key) + ": expected a text");
      out = v->get<std::string>();
    }
  }
  void read(const char* key, engine::Vec3& out) const {
    if (const Value* v = find(key)) out = vec3(*v, key);
  }
  void read(const char* key, engine::AnimationCurve& out) const {
    if (const Value* v = find(key)) {
      std::string error;
      // Parsed into a temporary first, so a bad curve leaves the old one in place, and the
      // parser's reason is reported after the key.
      auto curve = engine::AnimationCurve::from_json(*v, &error);
      if (!curve) throw ShapeError(std::string(key) + ": " + error);
      out = std::move(*curve);
    }
  }
  void read(const char* key, std::vector<int16_t>& out) const {
    if (const Value* v = find(key)) {
      if (!v->is_array()) throw ShapeError(std::string(key) + ": expected a list");
      // The authored list replaces the old one, and an empty list clears it. Clearing comes before
      // the elements are checked, so [1, 2, "x"] throws with 1 and 2 already stored.
      out.clear();
      for (const auto& e : *v) {
        // The range is checked in 64 bits before narrowing. Without that, 40000 would turn into
        // the id -25536.
        if (!e.is_number_integer() || e.get<int64_t>() < INT16_MIN || e.get<int64_t>() > INT16_MAX) {
          throw ShapeError(std::string(key) + ": expected chip ids");
        }
        out.push_back(e.get<int16_t>());
      }
    }
  }
  void read(const char* key, std::vector<engine::Vec3>& out) const {
    if (const Value* v = find(key)) {
      if (!v->is_array()) throw ShapeError(std::string(key) + ": expected a list");
      out.clear();
      for (const auto& e : *v) out.push_back(vec3(e, key));
    }
  }
  // Accepts the type by name or by number. A number counts only if enum_name knows it, so a value
  // outside the enum is never stored.
  void read(const char* key, Util::HapticFeedbackType& out) const {
    if (const Value* v = find(key)) {
      if (v->is_string()) {
        auto parsed = enum_parse<Util::HapticFeedbackType>(v->get<std::string>());
        if (!parsed) throw ShapeError(std::string(key) + ": unknown haptic type");
        out = *parsed;
      } else if (v->is_number_integer() &&
                 !enum_name(static_cast<Util::HapticFeedbackType>(v->get<int32_t>())).empty()) {
        out = static_cast<Util::HapticFeedbackType>(v->get<int32_t>());
      } else {
        throw ShapeError(std::string(key) + ": unknown haptic type");
      }
    }
  }
  // Replaces the list with freshly made items. A key an entry leaves out gets the default of its
  // struct, not the value of an earlier entry or of the old list.
  template <class T, class Fn>
  void read_list(const char* key, std::vector<T>& out, Fn read_one) const {
    if (const Value* v = find(key)) {
      if (!v->is_array()) throw ShapeError(std::string(key) + ": expected a list");
      out.clear();
      for (const auto& e : *v) {
        T item;
        read_one(Reader(e), item);
        out.push_back(std::move(item));
      }
    }
  }
  // Null counts as absent: with "prebooster_delay": null the field keeps its 0.5. It is public
  // because load_json needs the nested object of collect_config_default itself.
  const Value* find(const char* key) const {
    auto it = json_.find(key);
    return it == json_.end() || it->is_null() ? nullptr : &*it;
  }

 private:
  // Takes two or three numbers: [10, 20] becomes (10, 20, 0), while one or four elements throw.
  static engine::Vec3 vec3(const Value& v, const char* key) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) throw ShapeError(std::string(key) + ": expected [x, y, z]");
    for (const auto& e : v) {
      if (!e.is_number()) throw ShapeError(std::string(key) + ": expected [x, y, z]");
    }
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
  }

  const Value& json_;
};

// Serves two callers. For collect_config_default it writes over the present values, so keys left
// out keep them; for collect_configs it fills a new item.
void read_collect(const Reader& r, Accessor_AnimationConfig::CollectConfigData& c) {
  r.read("name", c.name);
  r.read("cids", c.cids);
  r.read("curve_x", c.curve_x);
  r.read("curve_x_multiplier", c.curve_x_multiplier);
  r.read("curve_y", c.curve_y);
  r.read("curve_y_multiplier", c.curve_y_multiplier);
  r.read("auto_deflect_dir", c.auto_deflect_dir);
  r.read("manual_deflect_dir", c.manual_deflect_dir);
  r.read("curve_z", c.curve_z);
  r.read("curve_z_multiplier", c.curve_z_multiplier);
  r.read("duration_in_secs", c.duration_in_secs);
}

// template_go has no key here, so it stays unset in items made by read_list; the authored icon
// arrives through icon_sprite.
void read_resource_anim(const Reader& r, Accessor_AnimationConfig::ResourceAnimData& a) {
  r.read("name", a.name);
  r.read("icon_sprite", a.icon_sprite);
  r.read("amount_min", a.amount_min);
  r.read("num_anim_min", a.num_anim_min);
  r.read("amount_max", a.amount_max);
  r.read("num_anim_max", a.num_anim_max);
  r.read("spawn_delay", a.spawn_delay);
  r.read("duration_min", a.duration_min);
  r.read("duration_max", a.duration_max);
  r.read("post_tween_duration", a.post_tween_duration);
  r.read("haptic_type", a.haptic_type);
  r.read("pos_ease", a.pos_ease);
  r.read("start_pos_delta", a.start_pos_delta);
  r.read("end_pos_delta", a.end_pos_delta);
  r.read("start_scale", a.start_scale);
  r.read("end_scale", a.end_scale);
  r.read("scale_ease", a.scale_ease);
  r.read("deflect_ease", a.deflect_ease);
  r.read("deflect_dist", a.deflect_dist);
  r.read("deflect_angle", a.deflect_angle);
}

}  // namespace

void Accessor_AnimationConfig::build_collect_configs_dict() {
  // Drops ids that are no longer listed. Each id then gets its own copy of the entry: cids [3, 5]
  // makes two copies, and later edits to collect_configs do not reach them.
  collect_configs_dict.clear();
  for (const auto& entry : collect_configs) {
    for (int16_t cid : entry.cids) collect_configs_dict[cid] = entry;
  }
}

// The reference points into the dictionary or at the default member. One into the dictionary is
// invalid after the next rebuild.
const Accessor_AnimationConfig::CollectConfigData& Accessor_AnimationConfig::collect_config(int16_t cid) const {
  auto it = collect_configs_dict.find(cid);
  return it == collect_configs_dict.end() ? collect_config_default : it->second;
}

bool Accessor_AnimationConfig::load_json(const Value& json, std::string* error) {
  try {
    const Reader r(json);
// The member's name is also the JSON key, so renaming a field changes the key the authored file
// has to use.
#define QB_READ(field) r.read(#field, field)
    QB_READ(star_spend_move_tween_curve);
    QB_READ(shuffle_start_stretch);
    QB_READ(shuffle_movement);
    QB_READ(shuffle_land_stretch);
    if (const Value* v = r.find("collect_config_default")) read_collect(Reader(*v), collect_config_default);
    r.read_list("collect_configs", collect_configs, read_collect);
    QB_READ(powerup_creation_merge_curve);
    QB_READ(powerup_creation_animation_start_time);
    QB_READ(prebooster_delay);
    QB_READ(streak_to_prebooster_interval);
    QB_READ(powerup_combo_merge_curve);
    QB_READ(powerup_combo_animation_start_time);
    QB_READ(powerup_disco_combo_activation_delay_first_chip);
    QB_READ(powerup_disco_combo_activation_delay_second_chip);
    QB_READ(powerup_disco_combo_activation_delay_third_chip);
    QB_READ(powerup_disco_combo_activation_delay_subsequent_chips);
    QB_READ(rem_moves_min_deflect_distance);
    QB_READ(rem_moves_max_deflect_distance);
    QB_READ(rem_moves_min_speed);
    QB_READ(rem_moves_max_speed);
    QB_READ(rem_moves_scale_curve);
    QB_READ(rem_moves_scale_curve_multiplier);
    QB_READ(rem_moves_speed_curve);
    QB_READ(rem_moves_interval_between_anims);
    QB_READ(windmill_min_deflect_distance);
    QB_READ(windmill_max_deflect_distance);
    QB_READ(windmill_min_speed);
    QB_READ(windmill_max_speed);
    QB_READ(windmill_scale_curve);
    QB_READ(windmill_scale_curve_multiplier);
    QB_READ(windmill_speed_curve);
    QB_READ(dynamite_box_min_deflect_distance);
    QB_READ(dynamite_box_max_deflect_distance);
    QB_READ(dynamite_box_curve);
    QB_READ(dynamite_box_first_waypoint_distances_in_chip_units);
    QB_READ(polaroid_photo_collect_delay);
    QB_READ(bird_box_bird_collect_delay);
    QB_READ(ivy_explosion_interval);
    QB_READ(ivy_explosion_final_delay);
    QB_READ(ladybug_action_delay);
    r.read_list("named_curves", named_curves, [](const Reader& e, NamedCurveData& c) {
      e.read("name", c.name);
      e.read("curve", c.curve);
    });
    r.read_list("resource_anims", resource_anims, read_resource_anim);
    QB_READ(shop_fixed_open_delay);
    QB_READ(shop_fixed_close_delay);
    QB_READ(shop_scroll_open_delay);
    QB_READ(shop_scroll_close_delay);
#undef QB_READ
  } catch (const ShapeError& e) {
    // The reason is optional: callers may pass null and look only at the result.
    if (error) *error = e.what();
    return false;
  }
  return true;
}

bool Accessor_AnimationConfig::load_file(const engine::Files& files) {
  const auto text = files.read_resource_text(DATA_PATH);
  if (!text) {
    engine::Log::error(std::string("[anim-config] missing ") + DATA_PATH);
    return false;
  }
  std::string error;
  const Value json = Json::parse_checked(*text, &error);
  // A text that does not parse stops at the first test, so load_json never sees a discarded value.
  // Both steps share the error string, and the log line shows the reason of the one that failed.
  if (json.is_discarded() || !load_json(json, &error)) {
    engine::Log::error(std::string("[anim-config] ") + DATA_PATH + ": " + error);
    return false;
  }
  return true;
}

// There is no result to return, so a wrong shape shows only in the log, and the fields read before
// it keep their new values.
void Accessor_AnimationConfig::apply_settings(const nlohmann::ordered_json& settings) {
  std::string error;
  if (!load_json(settings, &error)) engine::Log::error("[anim-config] settings: " + error);
}

}  // namespace Tovu
