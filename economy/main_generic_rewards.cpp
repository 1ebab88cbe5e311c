#include "economy/main_generic_rewards.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "game/main.h"
#include "shell/accessor_reward.h"

namespace Tovu {

Main& MainGenericRewards::main() { return static_cast<Main&>(*this); }

ObjectPool<Accessor_Reward>* MainGenericRewards::generic_rewards_reward_pool() {
  if (grv_ns.accessor_reward_pool && grv_ns.reward_template) return grv_ns.accessor_reward_pool.get();
  grv_ns.accessor_reward_pool.reset();
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return nullptr;
  Main& m = main();
  engine::HandlerLookup handlers;
  handlers.is_known = [&m](std::string_view name) { return m.call_registry().contains(name); };
  handlers.invoke = [&m](std::string_view name) { m.call_registry().call(m, name, nullptr); };
  // The template stays active under an inactive holder: never shown nor awake, and
  // its copies start active.
  engine::GameObject* holder = engine::GameObject::create("RewardTemplateHolder", nullptr);
  holder->set_active(false);
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* object = templates.instantiate(REWARD_TEMPLATE, &holder->transform(), handlers);
  if (!object || !object->get_component<Accessor_Reward>()) {
    engine::Log::error(std::string("[rewards] the template ") + REWARD_TEMPLATE + " gives no Accessor_Reward");
    engine::GameObject::destroy_now(holder);
    return nullptr;
  }
  grv_ns.reward_template = object;
  grv_ns.accessor_reward_pool = std::make_unique<ObjectPool<Accessor_Reward>>(*object, REWARD_POOL_SIZE, false);
  return grv_ns.accessor_reward_pool.get();
}

}  // namespace Tovu
