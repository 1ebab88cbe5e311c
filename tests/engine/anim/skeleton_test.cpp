/*
 * Builds a small arm from JSON text and compares its bone poses, slot sprites and track entries
 * with values worked out from the keys. The track tests need no engine: they start entries on
 * numbered tracks, adjust the returned entry's hold or mix before the next step, and move time on
 * with step(). The last test puts the skeleton on a game object and lets engine frames drive it.
 */
#include "engine/anim/skeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// A two-bone arm: "Lift" raises the upper arm 0 -> 90 degrees over 1 s and swaps the
// hand's sprite at 0.5 s; "Nod" keys the root's y only; "Wave" is 0.5 s long.
constexpr const char* ARM = R"({
  "name": "Arm",
  "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "x": 10, "rotation": 5},
            {"name": "hand", "parent": "upper", "x": 20}],
  "slots": [{"name": "Sleeve", "bone": "upper", "attachment": "arm/sleeve"},
            {"name": "Hand", "bone": "hand", "attachment": "arm/open"}],
  "skins": {"red_0": {"Sleeve": "arm/red"}, "blue_1": {"Sleeve": "arm/blue"}, "glove_0": {"Hand": "arm/glove"}},
  "animations": {
    "Lift": {"duration": 1, "bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "slots": {"Hand": [{"time": 0.5, "attachment": "arm/fist"}]}},
    "Nod": {"duration": 1, "bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": 1, "y": 8}]}}},
    "Wave": {"duration": 0.5, "bones": {"hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 1}]}},
             "slots": {"Hand": [{"time": 0.25, "attachment": null}]}}
  }
})";

std::shared_ptr<const SkeletonData> arm() {
  std::vector<std::string> errors;
  auto d = std::make_shared<SkeletonData>(SkeletonData::from_json(nlohmann::ordered_json::parse(ARM), &errors));
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return d;
}

Skeleton make() {
  Skeleton s;
  s.set_data(arm());
  return s;
}

TEST(SkeletonData, ReadsBonesSlotsSkinsAndAnimationsInOrder) {
  const auto d = arm();
  ASSERT_EQ(d->bones.size(), 3u);
  // A parent is an index into bones: the hand hangs on number 1, upper.
  EXPECT_EQ(d->bones[2].parent, 1);
  EXPECT_EQ(d->bones[1].rotation, 5);
  EXPECT_EQ(d->slots[1].attachment, "arm/open");
  // The file's order is kept; sorted by name, blue_1 would come first.
  EXPECT_EQ(d->skin_order, (std::vector<std::string>{"red_0", "blue_1", "glove_0"}));
  ASSERT_NE(d->find_animation("Lift"), nullptr);
  // Attachment switches are filed under the slot's index, and 1 is Hand.
  EXPECT_EQ(d->find_animation("Lift")->attachments.at(1).size(), 1u);
}

TEST(SkeletonData, LeavesOutWhatNamesNothing) {
  struct Case {
    const char* name;
    const char* json;
  };
  const Case cases[] = {
      {"unknown parent", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "zz"}]})"},
      {"slot on no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "S", "bone": "zz"}]})"},
      {"skin of no slot", R"({"bones": [{"name": "a"}], "slots": [{"name": "S"}], "skins": {"k": {"T": "x"}}})"},
      {"animation of no bone", R"({"bones": [{"name": "a"}], "animations": {"A": {"bones": {"zz": {}}}}})"},
      {"switch of no slot", R"({"bones": [{"name": "a"}], "animations": {"A": {"slots": {"zz": []}}}})"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    SkeletonData::from_json(nlohmann::ordered_json::parse(c.json), &errors);
    // Each text holds one bad reference, which must be reported once while the reading carries on.
    EXPECT_EQ(errors.size(), 1u) << c.name;
  }
}

TEST(SkeletonSkins, ComposeLaterPartsWinAndSlotsFallBackToTheSetupAttachment) {
  Skeleton s = make();
  EXPECT_EQ(s.slot_sprite("Sleeve"), "arm/sleeve");
  const SkeletonData& d = s.data();
  // Red and blue both dress the Sleeve, and the later blue wins. Blue says nothing about the Hand,
  // so the glove stays.
  s.set_skin(Skeleton::compose("outfit", {d.find_skin("red_0"), d.find_skin("glove_0"), d.find_skin("blue_1")}));
  EXPECT_EQ(s.skin_name(), "outfit");
  EXPECT_EQ(s.slot_sprite("Sleeve"), "arm/blue");
  EXPECT_EQ(s.slot_sprite("Hand"), "arm/glove");
  // A null part, such as an unknown name gives, is skipped. The skin is then empty and the slots
  // show their setup attachments.
  s.set_skin(Skeleton::compose("bare", {nullptr}));
  EXPECT_EQ(s.slot_sprite("Hand"), "arm/open");
}

TEST(SkeletonTracks, KeysInterpolateOverTheSetupPoseAndSwitchAttachments) {
  Skeleton s = make();
  ASSERT_TRUE(s.set_animation(0, "Lift", false));
  s.step(0.25f);
  // Keyed angles are added to the setup angle of 5: a quarter of the way to 90 is 22.5, which
  // makes 27.5.
  EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 5 + 22.5f);
  EXPECT_EQ(s.bone_pose("upper").x, 10);
  EXPECT_EQ(s.slot_sprite("Hand"), "arm/open");
  // The time is now 0.75, past the switch at 0.5.
  s.step(0.5f);
  EXPECT_EQ(s.slot_sprite("Hand"), "arm/fist");
  EXPECT_EQ(s.set_animation(0, "Nope", false), nullptr);
}

TEST(SkeletonTracks, AQueuedEntryStartsAfterTheCompletionPlusItsDelay) {
  Skeleton s = make();
  auto lift = s.set_animation(0, "Lift", false);
  auto nod = s.add_animation(0, "Nod", true, 0.5f);
  ASSERT_TRUE(lift && nod);
  s.step(1.0f);
  EXPECT_EQ(lift->completions, 1);
  EXPECT_EQ(s.current(0), lift) << "the delay runs after the completion";
  EXPECT_EQ(s.queued(0), 1u);
  // Lift completes at 1.0 and the delay of 0.5 counts from there, so Nod takes over at 1.5 with
  // its own time at 0.
  s.step(0.5f);
  EXPECT_EQ(s.current(0), nod);
  EXPECT_TRUE(lift->ended);
  // A looping entry counts each pass.
  s.step(2.0f);
  EXPECT_EQ(nod->completions, 2);
}

TEST(SkeletonTracks, AnEntryEndsAtItsEndOrHoldsItsLastFrame) {
  struct Case {
    const char* name;
    bool hold;
  };
  for (const Case c : {Case{"ends", false}, Case{"holds", true}}) {
    Skeleton s = make();
    auto lift = s.set_animation(0, "Lift", false);
    // Lift lasts 1 s and the step is 3 s. Without the hold the track empties and the arm drops
    // back to 5; with it the arm stays at 5 + 90 = 95. Either way there is one completion.
    if (c.hold) lift->animation_end = Skeleton::HOLD_LAST_FRAME;
    s.step(3.0f);
    EXPECT_EQ(lift->completions, 1) << c.name;
    if (c.hold) {
      EXPECT_EQ(s.current(0), lift) << c.name;
      EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 95) << c.name;
      EXPECT_EQ(s.slot_sprite("Hand"), "arm/fist") << c.name;
    } else {
      EXPECT_EQ(s.current(0), nullptr) << c.name;
      EXPECT_TRUE(lift->ended) << c.name;
      EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 5) << c.name << ": back to the setup pose";
    }
  }
}

TEST(SkeletonTracks, MixBlendsFromThePreviousEntryAndMixZeroDoesNot) {
  for (const float mix : {0.0f, 1.0f}) {
    Skeleton s = make();
    auto lift = s.set_animation(0, "Lift", false);
    // Without the hold Lift would end at its full second, leaving no entry to blend from.
    lift->animation_end = Skeleton::HOLD_LAST_FRAME;
    s.step(1.0f);  // upper at 95
    auto nod = s.set_animation(0, "Nod", false);
    // Set after set_animation() but before the next step, which is early enough for the blend to
    // use it.
    nod->mix_duration = mix;
    s.step(0.5f);
    const float rotation = s.bone_pose("upper").rotation;
    if (mix == 0) {
      EXPECT_FLOAT_EQ(rotation, 5) << "no blend: Nod alone";
    } else {
      EXPECT_FLOAT_EQ(rotation, 5 + 90 * 0.5f) << "half way from Lift's last frame";
    }
    // Half way through Nod the root is at y = 4. With a mix of 1 s the entry has half its weight
    // after 0.5 s, so just 2 of that shows.
    EXPECT_FLOAT_EQ(s.bone_pose("root").y, mix == 0 ? 4 : 2);
  }
}

TEST(SkeletonTracks, EmptyAnimationsMixBackToTheSetupPose) {
  Skeleton s = make();
  auto lift = s.set_animation(0, "Lift", false);
  lift->animation_end = Skeleton::HOLD_LAST_FRAME;
  s.step(1.0f);
  s.set_empty_animations(0.5f);
  s.step(0.25f);
  // Half of the 0.5 s mix has passed, so half of Lift's 90 degrees remains.
  EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 5 + 45);
  s.step(0.5f);
  EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 5);
  // With no mix time the tracks empty at once, without waiting for a step.
  s.set_empty_animations(0);
  EXPECT_EQ(s.current(0), nullptr);
}

TEST(SkeletonTracks, LaterTracksKeyOverEarlierOnesOnlyWhereTheyAnimate) {
  Skeleton s = make();
  s.set_animation(0, "Lift", true);
  s.set_animation(1, "Nod", true);
  s.step(0.5f);
  // Nod keys the root alone, so track 1 leaves the upper arm to Lift on track 0.
  EXPECT_FLOAT_EQ(s.bone_pose("upper").rotation, 5 + 45);
  EXPECT_FLOAT_EQ(s.bone_pose("root").y, 4);
}

TEST(SkeletonTracks, ResetClearsTracksAndReturnsToTheSetupPose) {
  Skeleton s = make();
  auto wave = s.set_animation(0, "Wave", false);
  wave->animation_end = Skeleton::HOLD_LAST_FRAME;
  s.step(0.5f);
  EXPECT_EQ(s.slot_sprite("Hand"), "") << "the switch hid the hand";
  EXPECT_FLOAT_EQ(s.bone_pose("hand").scale_x, 2);
  // The tracks go first: an entry that still holds its last frame would pose the arm again on the
  // next step.
  s.clear_tracks();
  s.set_to_setup_pose();
  EXPECT_TRUE(wave->ended);
  EXPECT_EQ(s.track_count(), 0);
  EXPECT_EQ(s.slot_sprite("Hand"), "arm/open");
  EXPECT_FLOAT_EQ(s.bone_pose("hand").scale_x, 1);
}

TEST(SkeletonObjects, BonesNestAndSlotsShowTheirSpritesThroughTheirLook) {
  Engine engine;
  GameObject* figure = GameObject::create("Figure");
  auto* s = figure->add_component<Skeleton>();
  s->apply_settings({{"slot_renderer", ""}});
  s->set_data(arm());
  s->set_skin(Skeleton::compose("outfit", {s->data().find_skin("red_0")}));
  auto wave = s->set_animation(0, "Wave", false);
  wave->animation_end = Skeleton::HOLD_LAST_FRAME;
  GameObject* hand = s->slot_object("Hand");
  ASSERT_NE(hand, nullptr);
  // A slot's object is a child of its bone's object, so it follows the bone without being posed
  // itself.
  EXPECT_EQ(hand->transform().parent(), &s->bone_object("hand")->transform());
  EXPECT_EQ(Look::of(*s->slot_object("Sleeve")).sprite(), "arm/red");
  // Four frames make 0.5 s, the full length of Wave, where the scale reaches 2; the first frame
  // already moves the time on.
  engine.run_frames(4, 0.125);
  EXPECT_FALSE(hand->active_self()) << "hidden from 0.25 s";
  EXPECT_FLOAT_EQ(s->bone_object("hand")->transform().local_scale().x, 2);
  // Takes effect on the objects at once: the hand is shown again with its setup sprite before
  // another frame runs.
  s->set_to_setup_pose();
  EXPECT_TRUE(hand->active_self());
  EXPECT_EQ(Look::of(*hand).sprite(), "arm/open");
}

}  // namespace
}  // namespace engine
