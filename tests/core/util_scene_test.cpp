/*
 * Checks how objects are found by path or tag and how renderers are moved between sorting layers.
 * The fixture builds a small tree under one root and adds the Util component, whose buffer the
 * path lookup shares. Lookups answer with the very objects created, so tests compare pointers. The
 * layer tests build their own objects and cover both forms of the move, over a whole tree and over
 * a view's lists.
 */
#include "core/util_scene.h"

#include <gtest/gtest.h>

#include "core/util_component.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace Tovu {
namespace {

using engine::GameObject;

class UtilScene : public ::testing::Test {
 protected:
  UtilScene() {
    GameObject::create("Util")->add_component<Util::UtilComponent>();
    canvas = GameObject::create("Canvas");
    play = GameObject::create("Play", &canvas->transform());
    label = GameObject::create("Label", &play->transform());
    // An inactive child is still found by path.
    hidden = GameObject::create("Hidden", &canvas->transform());
    hidden->set_active(false);
  }

  engine::Engine engine;
  GameObject* canvas = nullptr;
  GameObject* play = nullptr;
  GameObject* label = nullptr;
  GameObject* hidden = nullptr;
};

TEST_F(UtilScene, PathFromARootIgnoresBlanksAroundItsFirstSlash) {
  struct Case {
    const char* path;
    GameObject* expected;
  };
  // The path is split at its first slash, and both parts lose their outer blanks: " Canvas " names
  // the root and " Play/Label " the way down from it. "Play" fails because it is not a root, and
  // "canvas/Play" because case counts.
  const Case cases[] = {
      {"Canvas", canvas},
      {"Canvas/Play", play},
      {" Canvas / Play/Label ", label},
      {"Canvas/Hidden", hidden},
      {"Canvas/Nope", nullptr},
      {"Play", nullptr},
      {"", nullptr},
      {"canvas/Play", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::get_go_at_path(c.path), c.expected) << '"' << c.path << '"';
  // The buffer of root objects is shared between calls, so it must be emptied after each lookup,
  // failed ones included, or it would keep pointers to objects that may be gone.
  EXPECT_TRUE(Util::instance->rgo_buffer.empty());
}

TEST_F(UtilScene, PathLooksOnlyAtTheActiveScene) {
  engine.scenes().register_scene("Other", [](engine::Scene& scene) { GameObject::create("Elsewhere", scene); });
  // The scene is loaded beside the active one and does not replace it, so Canvas is still found
  // while Elsewhere is not.
  ASSERT_NE(engine.scenes().load_scene("Other"), nullptr);
  EXPECT_EQ(Util::get_go_at_path("Elsewhere"), nullptr);
  EXPECT_EQ(Util::get_go_at_path("Canvas/Play"), play);
}

TEST_F(UtilScene, TagPathCollectsOnlyTheTaggedObjectsThatHaveThePath) {
  auto* a = GameObject::create("A");
  auto* b = GameObject::create("B");
  a->set_tag("Booster");
  b->set_tag("Booster");
  auto* a_icon = GameObject::create("Icon", &a->transform());

  // With an empty path the tagged objects themselves are the result.
  auto both = Util::get_go_at_tagpath({0, "Booster", "", false});
  ASSERT_TRUE(both);
  EXPECT_EQ(*both, (std::vector<GameObject*>{a, b}));
  // B has the tag but no Icon child. It is left out of the result and does not appear as a null
  // entry.
  auto icons = Util::get_go_at_tagpath({0, "Booster", "Icon", false});
  ASSERT_TRUE(icons);
  EXPECT_EQ(*icons, std::vector<GameObject*>{a_icon});
  // When nothing matches the answer is nullopt rather than an empty list, so a caller must test it
  // before use.
  EXPECT_FALSE(Util::get_go_at_tagpath({0, "Booster", "Missing", false}));
  EXPECT_FALSE(Util::get_go_at_tagpath({0, "NoSuchTag", "", false}));

  // Without a tag this is the plain path lookup, with its one hit wrapped in a list.
  auto by_path = Util::get_go_at_tagpath({0, "", "Canvas / Play", false});
  ASSERT_TRUE(by_path);
  EXPECT_EQ(*by_path, std::vector<GameObject*>{play});
  EXPECT_FALSE(Util::get_go_at_tagpath({0, "", "Canvas/Nope", false}));
}

TEST_F(UtilScene, SortingLayerMoveChangesOnlyWhatWasOnTheMatchingLayer) {
  auto* chip = GameObject::create("Chip");
  auto* on_default = chip->add_component<engine::SpriteRenderer>();
  auto* child = GameObject::create("Shine", &chip->transform());
  auto* on_ui = child->add_component<engine::SpriteRenderer>();
  on_ui->sorting_layer = "UI";
  // Deep sits on the default layer below a child on "UI", so the walk must go on past an object
  // that it does not change.
  auto* deep = GameObject::create("Deep", &child->transform())->add_component<engine::SpriteRenderer>();
  auto* mask = child->add_component<engine::SpriteMask>();
  mask->sorting_layer = "UI";
  mask->layers = {"Default", "UI"};

  Util::update_sorting_layers(*chip, "Default", "Above2.1");
  EXPECT_EQ(on_default->sorting_layer, "Above2.1");
  EXPECT_EQ(on_ui->sorting_layer, "UI");
  EXPECT_EQ(deep->sorting_layer, "Above2.1");
  EXPECT_EQ(mask->sorting_layer, "UI");
  // The mask's own layer and its list are matched separately: only the "Default" entry is
  // replaced, and the order stays.
  EXPECT_EQ(mask->layers, (std::vector<std::string>{"Above2.1", "UI"}));

  // The chip view form walks only its lists and skips empty entries.
  struct View {
    std::vector<engine::SpriteRenderer*> renderers;
    std::vector<engine::SpriteMask*> sprite_masks;
  } view{{on_default, nullptr}, {nullptr, mask}};
  // View is local to this test, so this form has to be a template that relies on the member names
  // renderers and sprite_masks. Deep is not in the lists and keeps its layer.
  Util::update_sorting_layers(view, "Above2.1", "Default");
  EXPECT_EQ(on_default->sorting_layer, "Default");
  EXPECT_EQ(deep->sorting_layer, "Above2.1");
  EXPECT_EQ(mask->layers, (std::vector<std::string>{"Default", "UI"}));
}

}  // namespace
}  // namespace Tovu
