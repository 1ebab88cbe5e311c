// The two rooms: the design room's redraw from a completion list (groups kept,
// rebuilt, faded, removed pieces) and the style character's outfit.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton.h"
#include "engine/anim/tweens.h"
#include "engine/render/sprite_renderer.h"
#include "tests/meta/meta_fixture.h"

namespace Tovu {
namespace {

using DTask = EpisodeDefinition::Task;
using Record = Data::EpisodeData::TaskCompletionData;
using List = std::vector<Record>;
using Design = MainScreenEpisodeDesign;

DTask task(int32_t id, DTask::Type type, int32_t options) {
  DTask t;
  t.id = id;
  t.type = type;
  t.num_options = options;
  return t;
}

// ---------------------------------------------------------------- style outfit

TEST(StyleOutfit, DefaultSkinsThenOptionSkinsThenTheSkinsATaskTakesOff) {
  // Skin names read as episode, task, option, with option 0 as the look before any choice. The
  // ordered JSON type keeps the skins in the order written, which the expected lists below rely
  // on.
  const auto data = engine::SkeletonData::from_json(nlohmann::ordered_json::parse(R"({"skins": {
      "default": {}, "2_4_0": {}, "2_4_1": {}, "2_4_2": {}, "2_4_3": {},
      "2_6_0": {}, "2_6_1": {}, "2_6_2": {}, "2_6_3": {}, "1_24_0": {}}})"));
  EpisodeDefinition e;
  e.id = 2;
  e.tasks = {task(3, DTask::Type::Design, 3), task(4, DTask::Type::Style, 3), task(6, DTask::Type::Style, 3)};
  e.tasks[2].remove_skins = {"2_4_3"};
  struct Case {
    const char* name;
    List done;
    std::vector<std::string> skins;
  };
  // The list starts with all _0 skins, 1_24_0 of another episode included. For {4, 3} and {6, 1},
  // task 4 swaps 2_4_0 for 2_4_3, then task 6 swaps 2_6_0 for 2_6_1 and removes 2_4_3, which
  // leaves 1_24_0 and 2_6_1. Chosen skins come after the remaining defaults.
  const Case cases[] = {
      {"nothing done: every _0 skin", {}, {"2_4_0", "2_6_0", "1_24_0"}},
      {"a design task changes nothing", {{3, 2}}, {"2_4_0", "2_6_0", "1_24_0"}},
      {"task 4 option 3 replaces 2_4_0", {{4, 3}}, {"2_6_0", "1_24_0", "2_4_3"}},
      {"task 6 takes 2_4_3 off", {{4, 3}, {6, 1}}, {"1_24_0", "2_6_1"}},
      {"task 6 keeps another option of task 4", {{4, 2}, {6, 1}}, {"1_24_0", "2_4_2", "2_6_1"}},
      {"an option without a skin only drops the default", {{4, 9}}, {"2_6_0", "1_24_0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Design::screen_episode_style_skin_names(data, e, c.done), c.skins) << c.name;
}

TEST(StyleOutfit, EveryShippedStyleOptionHasItsSkinAndEveryPostAnimationExists) {
  // The path is relative, so the test has to run from the directory that holds data.
  std::ifstream list("data/_GameData/Episodes/episodes.json");
  ASSERT_TRUE(list);
  for (const auto& e : nlohmann::ordered_json::parse(list)) {
    const std::string who = e.at("style_character_name").get<std::string>();
    std::ifstream file("data/skeletons/" + who + "-F.json");
    ASSERT_TRUE(file) << who;
    std::vector<std::string> errors;
    const auto data = engine::SkeletonData::from_json(nlohmann::ordered_json::parse(file), &errors);
    EXPECT_TRUE(errors.empty()) << who;
    for (const char* anim : {"F_Idle", "F_Talk"}) EXPECT_TRUE(data.find_animation(anim)) << anim;
    for (const auto& t : e.at("tasks")) {
      if (t.at("type") != static_cast<int>(DTask::Type::Style)) continue;
      // The range includes both ends, because option 0 is the default look and real options start
      // at 1: a task with three options needs four skins.
      for (int32_t k = 0; k <= t.at("num_options").get<int32_t>(); ++k) {
        const std::string skin = std::to_string(e.at("id").get<int>()) + "_" + std::to_string(t.at("id").get<int>()) +
                                 "_" + std::to_string(k);
        EXPECT_TRUE(data.find_skin(skin)) << skin;
      }
      for (const char* key : {"post_character_animation", "post_idle_anim_override", "post_talk_anim_override"}) {
        // A missing key reads as an empty string, and an empty name means that the task asks for
        // no animation.
        const std::string a = t.value(key, std::string());
        if (!a.empty()) {
          EXPECT_TRUE(data.find_animation(a)) << a;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- design room

class DesignRoom : public MetaTest {
 protected:
  // Task 1 with two options (one piece each), task 2 taking task 1's option-1 piece away.
  Main& use() {
    Main& m = start_meta();
    EpisodeDefinition e;
    e.id = 7;
    DTask t1 = task(1, DTask::Type::Design, 2);
    // Lets a changed option of this task fade in, which the preview test below measures.
    t1.edit_fade = true;
    DTask t2 = task(2, DTask::Type::Design, 1);
    t2.remove_images = {"1-1-lamp-0-3"};
    e.tasks = {t1, t2};
    m.smv_ns.epd = e;
    m.smv_ns.episode_sprites = {{"1-1-lamp-0-3", "ui/white", {0, 0}},
                                {"1-2-lamp-0-3", "ui/white", {10, 0}},
                                {"2-1-rug-0-1", "ui/white", {0, 10}}};
    fresh_room(m);
    return m;
  }
  void fresh_room(Main& m) {
    // Nothing exists on the first call, hence the check. The new object must also be handed to the
    // game state, which would otherwise keep pointing at the destroyed one.
    if (overlays) engine::GameObject::destroy_now(overlays);
    overlays = engine::GameObject::create("TaskOverlays");
    m.smv_ns.task_overlays = overlays;
  }
  float redraw(Main& m, const List& list) {
    // The flag has to be set before each redraw, because the update returns 0 and builds nothing
    // while it is clear. The result is the length of the fade in seconds, 0 when the change is
    // immediate.
    m.smv_ns.design_is_dirty = true;
    return m.screen_episode_design_update_screen(list, false, {});
  }
  std::vector<std::string> groups() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < overlays->child_count(); ++i) out.push_back(overlays->child(i)->name());
    return out;
  }
  // Null until use() first calls fresh_room(), so groups() and redraw() may only be called after
  // that.
  engine::GameObject* overlays = nullptr;
};

TEST_F(DesignRoom, AClearFlagDoesNothingAndTheSameListKeepsItsGroups) {
  Main& m = use();
  EXPECT_EQ(m.screen_episode_design_update_screen({{1, 1}}, false, {}), 0);
  EXPECT_TRUE(groups().empty());
  EXPECT_EQ(redraw(m, {{1, 1}}), 0);
  engine::GameObject* first = overlays->child(0);
  EXPECT_EQ(redraw(m, {{1, 1}}), 0);
  EXPECT_EQ(groups(), std::vector<std::string>{"1-1"});
  // Comparing addresses is what proves the point: a rebuilt group would carry the same name "1-1".
  EXPECT_EQ(overlays->child(0), first) << "kept, not rebuilt";
}

TEST_F(DesignRoom, PreviewingOption2RebuildsTheGroupAndFadesItIn) {
  Main& m = use();
  redraw(m, {{1, 1}});
  // These two values tell the next redraw which task was just changed and whether it was an
  // install. They work once, since the redraw resets them, so they are set right before it.
  m.secv_ns.last_modified_task_id_for_prepare_scene = 1;
  m.secv_ns.last_modified_task_is_install_for_prepare_scene = false;
  EXPECT_FLOAT_EQ(redraw(m, {{1, 2}}), Design::FADE_SECONDS);
  EXPECT_EQ(groups(), std::vector<std::string>{"1-2"});
  auto* sr = overlays->child(0)->child(0)->get_component<engine::SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  // No frame has been stepped since the redraw, so the colour still has the starting value of the
  // fade.
  EXPECT_EQ(sr->color.a, 0) << "fades in from transparent";
  EXPECT_TRUE(engine::tweens::is_tweening(Design::TWEEN_UPDATE));
  EXPECT_EQ(m.secv_ns.last_modified_task_id_for_prepare_scene, 0) << "the pair is reset";
}

TEST_F(DesignRoom, RemovedPiecesGoAtOnceOrFadeOutWhenTheirTaskIsTheModifiedOne) {
  Main& m = use();
  for (const bool modified : {false, true}) {
    // Both rounds need a lamp that is still shown, so the room is emptied and drawn again with
    // task 1 alone before task 2 is added.
    fresh_room(m);
    redraw(m, {{1, 1}});
    engine::GameObject* lamp = overlays->child(0)->child(0);
    if (modified) {
      m.secv_ns.last_modified_task_id_for_prepare_scene = 2;
      m.secv_ns.last_modified_task_is_install_for_prepare_scene = true;
    }
    const float seconds = redraw(m, {{1, 1}, {2, 1}});
    // The group "1-1" stays in the list although its only piece is taken away; pieces are hidden
    // or faded one by one, and the lamp pointer remains usable.
    EXPECT_EQ(groups(), (std::vector<std::string>{"1-1", "2-1"}));
    if (modified) {
      EXPECT_FLOAT_EQ(seconds, Design::FADE_SECONDS);
      EXPECT_TRUE(lamp->active_self()) << "fading out";
    } else {
      EXPECT_EQ(seconds, 0);
      EXPECT_FALSE(lamp->active_self());
    }
  }
}

}  // namespace
}  // namespace Tovu
