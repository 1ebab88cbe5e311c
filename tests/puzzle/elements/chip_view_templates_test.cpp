/*
 * Validates the shipped view templates and chip definitions against what the view kinds need, then
 * breaks chosen parts to see that each problem is named. A test either edits its own parsed copy
 * of the template list or adds a clip that replaces a shipped one of the same name. The checks
 * return their findings as strings, compared word for word and often in order, so rewording a
 * message or changing a shipped template can require an update here. The last test builds real
 * objects from the list and plays a clip on a pooled copy.
 */
#include "puzzle/elements/chip_view_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/element_kinds.h"

namespace Tovu {
namespace {

// The resources directory has to be set first, because the template list, the definitions and the
// clip libraries made in the tests are all found through it. The list is parsed anew for every
// test, so erasing entries in one does not affect another.
struct TemplatesTest : ::testing::Test {
  TemplatesTest() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    list = Value::parse(*engine.files().read_resource_text(ChipViewTemplates::RESOURCE));
    // load_folder returns an error when it fails, so an empty result means the definitions were
    // loaded.
    EXPECT_FALSE(defs.load_folder(engine.files().resources_dir() / "Defs"));
  }
  engine::Engine engine;
  Value list;
  ChipDefinitionSet defs;
};

TEST_F(TemplatesTest, TheShippedTemplatesAndDefinitionsHaveWhatTheirKindsNeed) {
  engine::ClipLibrary clips(engine.files());
  // Registration has to come before the check, which is handed the components to find out which
  // events a view answers.
  register_chip_view_components(engine.components());
  // Comparing with an empty vector, rather than testing for emptiness, prints the problems found
  // when this fails.
  EXPECT_EQ(ChipViewTemplates::check_templates(list, clips, &engine.components()), std::vector<std::string>{});
  EXPECT_EQ(ChipViewTemplates::check_definitions(defs, list), std::vector<std::string>{});
}

TEST_F(TemplatesTest, AMissingClipOrEventIsNamedWithItsTemplate) {
  auto& box_clips = list["templates"]["Element_Box"]["clips"];
  // Destroy2 must be in the shipped list: erasing the end iterator would be undefined behaviour,
  // not a failed test.
  box_clips.erase(std::find(box_clips.begin(), box_clips.end(), Value("Destroy2")));
  engine::ClipLibrary clips(engine.files());
  // This clip has no events, so both calls required of the chandelier's destroy clip are reported,
  // one line for each.
  clips.add(engine::Clip("Chandelier_Destroy", 0.5f, engine::WrapMode::Once));  // calls nothing
  const auto problems = ChipViewTemplates::check_templates(list, clips);
  const std::vector<std::string> expected = {
      "chip_views/templates: template Element_Box (Accessor_ChipElementBox): lacks the clip Destroy2",
      "chip_views/templates: template Element_Chandelier (Accessor_ChipElementChandelier): the clip "
      "Chandelier_Destroy does not call allow_fall",
      "chip_views/templates: template Element_Chandelier (Accessor_ChipElementChandelier): the clip "
      "Chandelier_Destroy does not call completed"};
  EXPECT_EQ(problems, expected);
}

// A clip calling an event the view's type does not answer, and a power-up's
// creation clip without its steps (nothing would release the board).
TEST_F(TemplatesTest, AnEventTheViewDoesNotAnswerOrACreationStepMissingIsNamed) {
  engine::ClipLibrary clips(engine.files());
  register_chip_view_components(engine.components());
  // Three events, of which damage_chip and completed are answered by the view. Just dance is
  // reported, which accounts for the single maracas problem in the total below.
  engine::Clip maracas("Maracas", 0.6f, engine::WrapMode::Once);
  maracas.add_event({0.1f, "damage_chip", std::nullopt});
  maracas.add_event({0.3f, "dance", std::nullopt});
  maracas.add_event({0.6f, "completed", std::nullopt});
  clips.add(std::move(maracas));
  engine::Clip create("V_Create", 0.5f, engine::WrapMode::Once);
  // The clip keeps one creation step and leaves out allow_move and one more, so each template
  // using it yields two problems.
  create.add_event({0.1f, "creation_anim_powerup_shown", std::nullopt});
  clips.add(std::move(create));
  const auto problems = ChipViewTemplates::check_templates(list, clips, &engine.components());
  const std::string maracas_line =
      "chip_views/templates: template Inbooster_Maracas (Accessor_InboosterMaracas): the clip Maracas calls "
      "dance, which the view does not answer";
  // These two lines are counted instead of listing the whole result; the total of 1 + 18 = 19
  // rules out further problems.
  EXPECT_EQ(std::count(problems.begin(), problems.end(), maracas_line), 1);
  const std::string bomb_line =
      "chip_views/templates: template PowerUp_Bomb (Accessor_ChipPowerupBomb): the clip V_Create does not call "
      "allow_move";
  EXPECT_EQ(std::count(problems.begin(), problems.end(), bomb_line), 1);
  // Nine power-up templates lack two steps each; nothing else is named.
  EXPECT_EQ(problems.size(), 1u + 9u * 2u);
}

TEST_F(TemplatesTest, ADefinitionNamingAMissingTemplateOrClipIsNamed) {
  list["templates"].erase("Overlay_Grass");
  auto& statue_clips = list["templates"]["Element_Statue"]["clips"];
  statue_clips.erase(std::find(statue_clips.begin(), statue_clips.end(), Value("Statue_Idle1")));
  // A copy of a shipped definition is sound in everything but the pool templates set below. It
  // needs an id that is not taken, or add() would return an error.
  ChipDefinition spawner = *defs.find(2);
  spawner.id = 300;
  spawner.name = "Spawner";
  // One name exists and one does not, so the single spawner problem shows that the names are
  // checked one by one.
  spawner.pool_templates = {"Element_Portal", "Piece_Missing"};
  ASSERT_FALSE(defs.add(spawner));
  const auto problems = ChipViewTemplates::check_definitions(defs, list);
  // The size is asserted because fixed positions are read next. Taking Statue_Idle1 away is
  // reported as Statue_Idle, once for each of the three chip ids: 3 + 1 + 1 = 5.
  ASSERT_EQ(problems.size(), 5u);  // three statue ids, the grass and the spawner's missing piece
  EXPECT_EQ(problems[0], "chip 42 (Statue): view template Element_Statue lacks the clip Statue_Idle");
  EXPECT_EQ(problems[3], "chip 53 (Grass): view template Overlay_Grass is not in chip_views/templates");
  EXPECT_EQ(problems[4], "chip 300 (Spawner): pool template Piece_Missing is not in chip_views/templates");
}

TEST_F(TemplatesTest, AKindsOwnClipIsKnownByItsShortNameAndTheMachinesLastIceCreamIsChecked) {
  engine::ClipLibrary clips(engine.files());
  // The library key includes the template's folder, while the clip's own name is the last part
  // alone. That is how a kind can have its own Destroy beside the shared one.
  const auto own = clips.get("Element_IceCreamMachine/Destroy");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->name(), "Destroy");
  // Three is the minimum the check demands of this clip; the replacement below stays under it with
  // two.
  EXPECT_TRUE(own->events().size() >= 3);

  // A "Destroy" with two events, both sending the last ice cream.
  engine::Clip destroy("Destroy", 0.9f, engine::WrapMode::Once);
  destroy.add_event({0.1f, "collect", std::string("Destroy")});
  destroy.add_event({0.3f, "collect", std::string("Destroy")});
  clips.add(destroy);
  // The machine's entry must change from its own clip to the plain name, or the check would go on
  // reading the shipped clip and find nothing wrong.
  auto& machine = list["templates"]["Element_IceCreamMachine"]["clips"];
  *std::find(machine.begin(), machine.end(), Value("Element_IceCreamMachine/Destroy")) = "Destroy";
  const std::string where =
      "chip_views/templates: template Element_IceCreamMachine (Accessor_ChipElementIceCreamMachine): ";
  // One bad clip breaks three rules: it has two events instead of three, it sends the last ice
  // cream twice, and the extra send takes the total past the number of slots.
  const std::vector<std::string> expected = {where + "the clip Destroy has fewer than three events",
                                             where + "the clip Destroy must call collect(\"Destroy\") exactly once",
                                             where + "the clips send more ice creams than the machine has slots"};
  EXPECT_EQ(ChipViewTemplates::check_templates(list, clips), expected);
}

TEST_F(TemplatesTest, AThrowerMustThrowFromItsDestroyAndItsPiecesMustMarkTheirFlight) {
  engine::ClipLibrary clips(engine.files());
  // Plain clips in place of the kinds' own: no throw_slices, no dummy marks.
  clips.add(engine::Clip("Destroy", 0.5f, engine::WrapMode::Once));
  // Both flying pieces get this clip with its single dummy event. The ring needs two and is
  // reported; the popcorn does not appear in the expected list, so one is enough for it.
  engine::Clip one_mark("Fly", 0.5f, engine::WrapMode::Once);
  one_mark.add_event({0.4f, "dummy", std::nullopt});
  clips.add(one_mark);
  // Replaces a template's own clip entry with the plain name. The entry must exist, since the
  // result of the search is written to without a check.
  auto point_at = [&](const char* name, const char* own, const char* plain) {
    auto& entries = list["templates"][name]["clips"];
    *std::find(entries.begin(), entries.end(), Value(own)) = plain;
  };
  point_at("Element_Pineapple", "Element_Pineapple/Destroy", "Destroy");
  point_at("Piece_DiamondRing", "Piece_DiamondRing/Fly", "Fly");
  point_at("Piece_Popcorn", "Piece_Popcorn/Fly", "Fly");
  const std::string prefix = "chip_views/templates: template ";
  const std::vector<std::string> expected = {
      prefix + "Element_Pineapple (Accessor_ChipElementPineapple): the clip Destroy does not call throw_slices",
      prefix + "Piece_DiamondRing (Accessor_ChipElementDiamondRing): the clip Fly needs two dummy events"};
  EXPECT_EQ(ChipViewTemplates::check_templates(list, clips), expected);
}

TEST_F(TemplatesTest, APooledCopyPlaysItsClipsOnItsOwnEnginePlayer) {
  ChipViewTemplates templates;
  ASSERT_EQ(templates.build(engine, list), std::nullopt);
  engine::GameObject* box = templates.find("Element_Box");
  ASSERT_NE(box, nullptr);
  auto* template_player = box->get_component<engine::ClipPlayer>();
  ASSERT_NE(template_player, nullptr);
  EXPECT_TRUE(template_player->has("Destroy1"));

  engine::GameObject* holder = engine::GameObject::create("Holder", engine.scenes().boot_scene());
  engine::GameObject* copy = engine::GameObject::instantiate(*box, &holder->transform());
  copy->set_active(true);
  auto* view = copy->get_component<Accessor_Chip>();
  ASSERT_NE(view, nullptr);
  // The copy must be bound to the player on its own object. If it kept the template's player,
  // playing a clip on one pooled view would run it on the template instead.
  ASSERT_EQ(view->anim.player(), copy->get_component<engine::ClipPlayer>());
  EXPECT_NE(view->anim.player(), template_player);

  ASSERT_TRUE(view->anim.play("Destroy1"));
  // An unknown clip is refused without disturbing the one that is playing, as the next check
  // confirms.
  EXPECT_FALSE(view->anim.play("NoSuchClip"));
  EXPECT_TRUE(view->anim.is_playing("Destroy1"));
  EXPECT_FALSE(template_player->is_playing("Destroy1"));
  // A once clip really ends: the animation layer moves it.
  const float length = view->anim.length("Destroy1");
  // With a length of zero the steps below would not advance time and the end of the clip would
  // prove nothing.
  ASSERT_GT(length, 0.0f);
  auto& animation = engine::Animation::of(engine);
  // Four steps of half the length cover twice the clip, so it has ended whatever happens exactly
  // at the boundary.
  for (int i = 0; i < 4; ++i) animation.step_players(length / 2);
  EXPECT_FALSE(view->anim.is_playing("Destroy1"));
}

}  // namespace
}  // namespace Tovu
