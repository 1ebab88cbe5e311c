#pragma once
// A headless HUD for tests: an engine on a hand-advanced clock, a UI system on a
// fixed 540 x 960 screen, the central object (for the hooks called by name) and a
// canvas with items built in code. The resources are the shipped data (badge clips).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu::test {

struct HudWorld {
  using Loc = HudItem::AnchorLocation;

  HudWorld() {
    engine.files().set_resources_dir("data");
    engine::UiScreen screen;
    ui.set_screen(screen);
    canvas = engine::GameObject::create("Hud");
    canvas->add_component<engine::RectTransform>();
    canvas->add_component<engine::Canvas>();
    ui.layout();
    HudItem::screens = {};
  }
  ~HudWorld() { HudItem::screens = {}; }

  HudItem* item(HudId id, Loc loc, bool h, bool v, int priority, engine::Vec2 size = {100, 100}) {
    engine::GameObject* g = engine::GameObject::create(std::string(enum_name(id)), &canvas->transform());
    g->add_component<engine::RectTransform>()->set_size_delta(size);
    g->add_component<engine::GraphicRaycaster>();
    auto* it = g->add_component<HudItem>();
    it->ID = id;
    it->anchor_loc = loc;
    it->horizontal = h;
    it->vertical = v;
    it->priority = priority;
    engine::GameObject* root = engine::GameObject::create("Root", &g->transform());
    root->add_component<engine::RectTransform>()->set_size_delta(size);
    items.push_back(it);
    return it;
  }

  // A badge with the shipped clips under the item's content.
  void badge(HudItem& it, int sub_id = 0, HudItem::NotificationType type = HudItem::NotificationType::Normal) {
    engine::GameObject* b = engine::GameObject::create("Badge", &it.game_object().child(0)->transform());
    b->add_component<engine::RectTransform>();
    b->add_component<engine::UiImage>()->set_enabled(false);
    auto* anim = b->add_component<engine::ClipPlayer>();
    for (const char* clip : {"Notification_Open", "Notification_Open_Big", "Notification_Open_With_Alert",
                             "Notification_Close", "Notification_Close_Big"}) {
      anim->add_clip(std::string(clip));
    }
    engine::GameObject::create("IconRed", &b->transform())->add_component<engine::UiImage>();
    engine::GameObject::create("IconGreen", &b->transform())->add_component<engine::UiImage>();
    engine::GameObject::create("Text", &b->transform())->add_component<engine::Text>();
    it.notification_entry_list.push_back({sub_id, type, anim, {}});
  }

  // The manager starts with every item made so far.
  HudItem* start() {
    engine::GameObject* g = engine::GameObject::create("Manager", &canvas->transform());
    g->set_active(false);
    g->add_component<engine::RectTransform>();
    manager = g->add_component<HudItem>();
    manager->ID = HudId::HUD_MANAGER;
    manager->all_huds = items;
    g->set_active(true);
    return manager;
  }

  void show(std::initializer_list<HudItem*> list) {
    for (HudItem* it : list) it->show_hide(true, false);
  }

  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }
  // Frames until the HUD has stopped moving (at most 5 s).
  void settle() {
    for (int i = 0; i < 300 && HudItem::is_refresh_in_progress(); ++i) frames(1);
  }

  // Records the hooks called by name.
  void record_hook(HudId id, const char* step) {
    const std::string name = "hud_" + std::string(enum_name(id)) + "_" + step;
    main.call_registry().add_function<void>(name,
                                            std::function<void(Main&)>([this, name](Main&) { hooks.push_back(name); }));
  }

  engine::Engine engine;
  engine::UiSystem ui{engine};
  Main main{1, 2};
  engine::GameObject* canvas = nullptr;
  std::vector<HudItem*> items;
  HudItem* manager = nullptr;
  std::vector<std::string> hooks;
};

struct HudScene : ::testing::Test, HudWorld {};

inline engine::Vec2 pos(const HudItem* it) { return it->rt->anchored_position(); }
inline engine::Vec2 content(const HudItem* it) { return it->rt_root->anchored_position(); }

}  // namespace Tovu::test
