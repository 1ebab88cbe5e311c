#include "puzzle/screen/accessor_booster_tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace Tovu {
namespace {

// Two tooltips of one group, each with its shipped clip, a "Tip" child the clip
// shows and a button; one check object for both.
struct TooltipWorld {
  TooltipWorld() {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    check = engine::GameObject::create("Check");
    for (auto*& t : tips) {
      engine::GameObject* g = engine::GameObject::create("Tooltip");
      g->set_active(false);
      engine::GameObject::create("Tip", &g->transform())->set_active(false);
      auto* player = g->add_component<engine::ClipPlayer>();
      EXPECT_TRUE(player->add_clip(std::string(Accessor_BoosterTooltip::CLIP)));
      engine::GameObject* b = engine::GameObject::create("Button", &g->transform());
      t = g->add_component<Accessor_BoosterTooltip>();
      t->button = b->add_component<engine::Button>();
      t->check_go = check;
    }
    tips[0]->others = {&tips[1]->game_object()};
    tips[1]->others = {&tips[0]->game_object()};
    for (auto* t : tips) t->game_object().set_active(true);
  }
  static bool open(Accessor_BoosterTooltip* t) { return t->game_object().find_child("Tip")->active_self(); }
  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }

  engine::Engine engine;
  engine::GameObject* check = nullptr;
  Accessor_BoosterTooltip* tips[2] = {};
};

TEST(BoosterTooltip, OpensOnlyWhileTheCheckObjectShowsAndClosesTheOthers) {
  TooltipWorld w;
  w.check->set_active(false);
  w.frames(1);
  EXPECT_FALSE(w.tips[0]->button->enabled()) << "no check object: no clicks";
  w.tips[0]->on_click();
  w.frames(5);
  EXPECT_FALSE(TooltipWorld::open(w.tips[0]));

  w.check->set_active(true);
  w.frames(1);
  EXPECT_TRUE(w.tips[0]->button->enabled());
  w.tips[0]->button->on_click.invoke();
  w.frames(10);
  EXPECT_TRUE(TooltipWorld::open(w.tips[0]));
  // The other one opens and closes this one.
  w.tips[1]->on_click();
  w.frames(10);
  EXPECT_FALSE(TooltipWorld::open(w.tips[0]));
  EXPECT_TRUE(TooltipWorld::open(w.tips[1]));
  // It closes by itself.
  w.frames(150);
  EXPECT_FALSE(TooltipWorld::open(w.tips[1]));
  // The check object going away closes it at once.
  w.tips[1]->on_click();
  w.frames(10);
  w.check->set_active(false);
  w.frames(1);
  EXPECT_FALSE(TooltipWorld::open(w.tips[1]));
}

}  // namespace
}  // namespace Tovu
