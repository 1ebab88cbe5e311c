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

void MainGenericRewards::generic_rewards_record(std::string name, std::vector<std::string> args) {
  grv_ns.calls.push_back(GenericRewardsCall{std::move(name), std::move(args)});
}

void MainGenericRewards::generic_rewards_anim_for_reward(RewardId reward_id, std::optional<std::string> next_cb_path,
                                                         std::optional<std::string> next_cb_anim_name) {
  generic_rewards_record("anim_for_reward",
                         {reward_id_text(reward_id), next_cb_path.value_or(""), next_cb_anim_name.value_or("")});
}

void MainGenericRewards::generic_rewards_click_to_continue(std::string after_click_cb_path,
                                                           std::string after_click_anim_name) {
  generic_rewards_record("click_to_continue", {std::move(after_click_cb_path), std::move(after_click_anim_name)});
}

void MainGenericRewards::generic_rewards_click_to_continue_no_cb() {
  generic_rewards_record("click_to_continue_no_cb");
}

void MainGenericRewards::generic_rewards_copy_posscale_ref_info(std::string path) {
  generic_rewards_record("copy_posscale_ref_info", {std::move(path)});
}

void MainGenericRewards::generic_rewards_custom_sequence_ended(
    std::optional<HudVisibleGroupData> after_completion_hvgd) {
  generic_rewards_record("custom_sequence_ended", {after_completion_hvgd ? "hvgd" : ""});
}

void MainGenericRewards::generic_rewards_event_progress_bar_update(int32_t event_id, int32_t duration_in_frames) {
  generic_rewards_record("event_progress_bar_update", {std::to_string(event_id), std::to_string(duration_in_frames)});
}

void MainGenericRewards::generic_rewards_events_maybe_execute_rewards(std::string cb_path,
                                                                      std::optional<std::string> cb_anim_name) {
  generic_rewards_record("events_maybe_execute_rewards", {std::move(cb_path), cb_anim_name.value_or("")});
}

void MainGenericRewards::generic_rewards_give_rewards() { generic_rewards_record("give_rewards"); }
void MainGenericRewards::generic_rewards_header_enter() { generic_rewards_record("header_enter"); }
void MainGenericRewards::generic_rewards_header_exit() { generic_rewards_record("header_exit"); }
void MainGenericRewards::generic_rewards_description_enter() { generic_rewards_record("description_enter"); }
void MainGenericRewards::generic_rewards_description_exit() { generic_rewards_record("description_exit"); }

engine::Task MainGenericRewards::generic_rewards_mystery_chest_enter() {
  generic_rewards_record("mystery_chest_enter");
  co_return;
}

void MainGenericRewards::generic_rewards_mystery_chest_maybe_execute(std::string cb_path, std::string cb_anim_name) {
  generic_rewards_record("mystery_chest_maybe_execute", {std::move(cb_path), std::move(cb_anim_name)});
}

}  // namespace Tovu
