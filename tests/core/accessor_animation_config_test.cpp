/*
 * Checks how the animation tuning is loaded from JSON, looked up by chip id and filled with
 * defaults. Small inline documents cover the rules for overlaps, unset fields and wrong types. The
 * last test loads the shipped file and checks that its entries are usable. The lookup by chip id
 * needs build_collect_configs_dict() after loading.
 */
#include "core/accessor_animation_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu {
namespace {

TEST(AnimationConfig, ChipIdsUseTheLaterEntryOrTheDefault) {
  Accessor_AnimationConfig ac;
  ASSERT_TRUE(ac.load_json(Value::parse(R"({
    "collect_config_default": {"name": "Default", "duration_in_secs": 0.65},
    "collect_configs": [{"name": "Basic", "cids": [2, 3], "duration_in_secs": 0.5},
                        {"name": "Green", "cids": [3], "duration_in_secs": 0.4}]
  })")));
  ac.build_collect_configs_dict();
  // Chip 2 is listed in Basic alone. Chip 3 is in both entries and the later one, Green, wins.
  // Chip 40 is in neither and gets the default.
  EXPECT_EQ(ac.collect_config(2).name, "Basic");
  EXPECT_EQ(ac.collect_config(3).name, "Green");
  EXPECT_EQ(ac.collect_config(40).name, "Default");
}

TEST(AnimationConfig, UnsetFieldsKeepTheirDefaults) {
  Accessor_AnimationConfig ac;
  // A key that no field matches is ignored and does not make the load fail.
  ASSERT_TRUE(ac.load_json(Value::parse(R"({"prebooster_delay": 0.75, "unknown_key": 3})")));
  EXPECT_FLOAT_EQ(ac.prebooster_delay, 0.75f);
  EXPECT_FLOAT_EQ(ac.powerup_creation_animation_start_time, 0.5f);
  EXPECT_FLOAT_EQ(ac.rem_moves_max_speed, 1200);
  EXPECT_FLOAT_EQ(ac.ladybug_action_delay, 0.03f);
  EXPECT_EQ(ac.powerup_disco_combo_activation_delay_first_chip, 0);
}

TEST(AnimationConfig, WrongShapesAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"prebooster_delay": "soon"})", "prebooster_delay"},
      {R"({"collect_configs": [{"cids": [70000]}]})", "cids"},
      {R"({"resource_anims": [{"haptic_type": "Buzz"}]})", "haptic_type"},
      {R"({"named_curves": [{"name": "A", "curve": 3}]})", "curve"},
      {R"({"dynamite_box_first_waypoint_distances_in_chip_units": [[1]]})", "dynamite_box"},
  };
  for (const auto& c : cases) {
    Accessor_AnimationConfig ac;
    std::string error;
    EXPECT_FALSE(ac.load_json(Value::parse(c.json), &error)) << c.json;
    // Only the field's name is looked for, so the rest of the message can be reworded freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(AnimationConfig, ShippedTuningIsCompleteForItsReaders) {
  engine::Engine engine;
  // Reads the real data folder under the working directory, so the result depends on where the
  // tests are started.
  engine.files().set_resources_dir(std::filesystem::current_path() / "data");
  Accessor_AnimationConfig ac;
  ASSERT_TRUE(ac.load_file(engine.files()));
  ac.build_collect_configs_dict();
  EXPECT_FALSE(ac.collect_config_default.curve_x.empty());
  EXPECT_GT(ac.collect_config_default.duration_in_secs, 0);
  for (const auto& entry : ac.collect_configs) {
    EXPECT_FALSE(entry.curve_x.empty()) << entry.name;
    EXPECT_GT(entry.duration_in_secs, 0) << entry.name;
  }
  // Tells whether a curve of that name exists. An empty name passes too, as an ease may be left
  // unset, but a misspelt one fails.
  auto named = [&](const std::string& name) {
    for (const auto& c : ac.named_curves) {
      if (c.name == name) return true;
    }
    return name.empty();
  };
  ASSERT_FALSE(ac.resource_anims.empty());
  for (const auto& rad : ac.resource_anims) {
    EXPECT_TRUE(named(rad.pos_ease)) << rad.name;
    EXPECT_TRUE(named(rad.scale_ease)) << rad.name;
    EXPECT_TRUE(named(rad.deflect_ease)) << rad.name;
    EXPECT_FALSE(rad.icon_sprite.empty()) << rad.name;
    EXPECT_GE(rad.num_anim_min, 1) << rad.name;
    // Short enough to feel snappy at 60 frames per second, long enough to be seen.
    EXPECT_GE(rad.duration_min, 0.3f) << rad.name;
    // This is the longest possible run: the last icon starts spawn_delay times (count - 1) after
    // the first. With a duration of 0.8, five icons 0.05 apart and 0.2 afterwards, it is 0.8 + 0.2
    // + 0.2 = 1.2 seconds.
    EXPECT_LE(rad.duration_max + rad.spawn_delay * (rad.num_anim_max - 1) + rad.post_tween_duration, 2.0f) << rad.name;
  }
}

}  // namespace
}  // namespace Tovu
