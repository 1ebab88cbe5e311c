#include "meta/main_screen_episode_design.h"

#include <algorithm>
#include <cctype>

#include "core/util_calls.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/main.h"

namespace Tovu {

using DecoTask = EpisodeDefinition::Task;

Main& MainScreenEpisodeDesign::main() { return static_cast<Main&>(*this); }

namespace {

const DecoTask* find_task(const EpisodeDefinition& epd, int32_t id) {
  for (const auto& t : epd.tasks) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Sheet positions are room pixels; the world has 100 pixels to the unit.
constexpr float PIXELS_PER_UNIT = 100.0f;
constexpr const char* ROOM_LAYER = "Background";

std::string leading_id(const std::string& name) { return name.substr(0, name.find('-')); }

void fade(engine::GameObject& root, float from, float to) {
  for (engine::SpriteRenderer* sr : root.get_components_in_children<engine::SpriteRenderer>(true)) {
    engine::Ref<engine::SpriteRenderer> ref(sr);
    sr->color = engine::Color{1, 1, 1, from};
    engine::tweens::value(from, to, MainScreenEpisodeDesign::FADE_SECONDS, [ref](float a) {
      if (engine::SpriteRenderer* r = ref.get()) r->color = engine::Color{1, 1, 1, a};
    })->set_id(MainScreenEpisodeDesign::TWEEN_UPDATE);
  }
}

}  // namespace

std::string MainScreenEpisodeDesign::screen_episode_design_piece_key(std::string name) {
  for (const char* part : {"(Clone)", "(Custom)", "Custom_"}) {
    for (size_t at = name.find(part); at != std::string::npos; at = name.find(part)) {
      name.erase(at, std::char_traits<char>::length(part));
    }
  }
  name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
  return name;
}

void MainScreenEpisodeDesign::screen_episode_design_update_screen() {
  Main& m = main();
  if (CompletionList* saved = m.screen_episode_common_saved_list()) {
    const CompletionList copy = *saved;
    screen_episode_design_update_screen(copy, false, {});
  }
}

float MainScreenEpisodeDesign::screen_episode_design_update_screen(
    const CompletionList& completed_task_ids, bool for_episode_complete,
    const std::vector<std::string>& tasks_with_custom_anim) {
  Main& m = main();
  auto& smv = m.smv_ns;
  auto& secv = m.secv_ns;
  // 1
  // Without a room (no meta screen) the flag waits for one.
  engine::GameObject* overlays = smv.task_overlays.get();
  if (!smv.design_is_dirty || !overlays || !smv.epd) return 0;
  smv.design_is_dirty = false;
  float seconds = 0;
  const EpisodeDefinition& epd = *smv.epd;
  // 2
  engine::tweens::kill(TWEEN_UPDATE);
  // 3: animated pieces go unless they came from custom templates.
  for (engine::ClipPlayer* player : overlays->get_components_in_children<engine::ClipPlayer>(false)) {
    engine::GameObject& g = player->game_object();
    engine::Transform* parent = g.transform().parent();
    const bool custom = g.name().find("Custom") != std::string::npos ||
                        (parent && parent->game_object().name().find("Custom") != std::string::npos);
    if (!custom && &g != overlays) engine::GameObject::destroy_now(&g);
  }
  engine::HandlerLookup handlers;
  handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
  handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
  const int32_t modified = secv.last_modified_task_id_for_prepare_scene;
  const bool install = secv.last_modified_task_is_install_for_prepare_scene;
  // 4
  for (const auto& record : completed_task_ids) {
    const DecoTask* t = find_task(epd, record.task_id);
    if (!t) continue;
    const bool is_modified = t->id == modified;
    // 4.1
    if (!t->remove_images.empty()) {
      for (size_t gi = 0; gi < overlays->child_count(); ++gi) {
        engine::GameObject* group = overlays->child(gi);
        for (size_t ci = 0; ci < group->child_count(); ++ci) {
          engine::GameObject* piece = group->child(ci);
          const std::string key = screen_episode_design_piece_key(piece->name());
          if (std::find(t->remove_images.begin(), t->remove_images.end(), key) == t->remove_images.end()) continue;
          if (is_modified && piece->active_self()) {
            fade(*piece, 1, 0);
            seconds = std::max(seconds, FADE_SECONDS);
          } else {
            piece->set_active(false);
          }
        }
      }
    }
    // 4.2
    const std::string name = std::to_string(t->id) + "-" + std::to_string(record.option_id);
    bool drawn = false;
    for (size_t gi = 0; gi < overlays->child_count(); ++gi) {
      engine::GameObject* group = overlays->child(gi);
      const bool takes_part = !for_episode_complete ||
                              std::find(tasks_with_custom_anim.begin(), tasks_with_custom_anim.end(), group->name()) !=
                                  tasks_with_custom_anim.end();
      if (!takes_part) continue;
      if (group->name() == name && (!is_modified || t->num_options == 1)) {
        drawn = true;
        break;
      }
      if (leading_id(group->name()) == std::to_string(t->id)) {
        engine::GameObject::destroy_now(group);
        break;
      }
    }
    if (drawn) continue;
    // 4.3, 4.4
    engine::GameObject* group = engine::GameObject::create(name, &overlays->transform());
    const bool fades = is_modified && (install ? t->install_fade : t->edit_fade);
    const bool drops = is_modified && (install ? t->install_drop : t->edit_drop);
    // 4.5
    for (int32_t side = 0; side < NUM_SIDES; ++side) {
      m.screen_episode_find_episode_visual(t->id, record.option_id, side);
      for (int32_t i = 0; i < smv.num_sprites_in_temp_buffer; ++i) {
        const auto& entry = smv.temp_sprite_return_buffer[static_cast<size_t>(i)];
        if (!entry.spr) continue;
        const std::string& piece_name = entry.spr->name;
        engine::GameObject* piece = nullptr;
        if (auto custom = m.screen_episode_load_episode_asset_prefab("Custom_" + piece_name)) {
          piece = custom->instantiate(&group->transform(), handlers);
          if (piece) piece->set_name(piece_name + " (Custom)");
        } else if (auto plain = m.screen_episode_load_episode_asset_prefab(piece_name)) {
          piece = plain->instantiate(&group->transform(), handlers);
          if (piece) piece->set_name(piece_name);
        }
        if (piece) {
          piece->transform().set_local_position({0, 0, static_cast<float>(entry.z)});
        } else {
          // No template: the sheet sprite itself, where the sheet puts it.
          piece = engine::GameObject::create(piece_name, &group->transform());
          auto* sr = piece->add_component<engine::SpriteRenderer>();
          sr->set_sprite(entry.spr->sprite);
          sr->sorting_layer = ROOM_LAYER;
          sr->order_in_layer = entry.z;
          piece->transform().set_local_position(
              {entry.spr->position.x / PIXELS_PER_UNIT, entry.spr->position.y / PIXELS_PER_UNIT, 0});
        }
        if (fades) {
          fade(*piece, 0, 1);
          seconds = std::max(seconds, FADE_SECONDS);
        }
      }
    }
    // 4.6
    if (group->child_count() == 0) {
      engine::GameObject::destroy_now(group);
      continue;
    }
    if (drops) {
      const auto p = group->transform().local_position();
      group->transform().set_local_position({p.x, DROP_HEIGHT / PIXELS_PER_UNIT, p.z});
      engine::tweens::move_local(group->transform(), {p.x, 0, p.z}, FADE_SECONDS)
          ->set_ease("EaseOutBounce")
          .set_id(TWEEN_DROP);
      seconds = std::max(seconds, FADE_SECONDS);
    }
  }
  // 5
  secv.last_modified_task_id_for_prepare_scene = 0;
  secv.last_modified_task_is_install_for_prepare_scene = false;
  return seconds;
}

void MainScreenEpisodeDesign::register_screen_episode_design_calls(CallRegistry<Main>& calls) {
  calls.add_function<void>("screen_episode_design_update_screen",
                           std::function<void(Main&)>([](Main& m) { m.screen_episode_design_update_screen(); }));
}

}  // namespace Tovu
