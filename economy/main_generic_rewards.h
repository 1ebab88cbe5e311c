#pragma once
// MainGenericRewards: the full-screen reward presentation. Its state flag is read by
// the flows that must not open a popup over a running presentation (the server
// sync's progress choice, the popup priority engine); its shared pool of reward
// widgets is what tooltips and lists borrow from.
//
// The animation-event entries (called by AnimationHelper from clips) are recorded
// stand-ins until the presentation is built: each call is kept in grv_ns.calls with
// its arguments, and nothing else happens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hud_visible_group_data.h"
#include "core/object_pool.h"
#include "core/reward_id.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
}

namespace Tovu {

class Accessor_Reward;
class Main;

class MainGenericRewards {
 public:
  static constexpr int32_t REWARD_POOL_SIZE = 50;
  // The reward widget's template.
  static constexpr const char* REWARD_TEMPLATE = "Rewards/Reward";

  // One call of an animation-event entry: its name and its arguments as text
  // ("" for an argument given as none).
  struct GenericRewardsCall {
    std::string name;
    std::vector<std::string> args;
  };
  struct GenericRewardsVarsNonSerializable {
    // A presentation runs.
    bool in_progress = false;
    // While above 0 a presentation leaves the closing HUD group to whoever raised it
    // (the priority engine's walk that shows something).
    int32_t after_hvgd_enabled = 0;
    std::vector<GenericRewardsCall> calls;
    // The widget template (its local scale is the widgets' scale); built with the pool.
    engine::Ref<engine::GameObject> reward_template;
    std::unique_ptr<ObjectPool<Accessor_Reward>> accessor_reward_pool;
    // The showroom name the reward widget showed last.
    std::string last_shown_showroom_element_name;
  };
  GenericRewardsVarsNonSerializable grv_ns;

  void generic_rewards_anim_for_reward(RewardId reward_id, std::optional<std::string> next_cb_path,
                                       std::optional<std::string> next_cb_anim_name);
  void generic_rewards_click_to_continue(std::string after_click_cb_path, std::string after_click_anim_name);
  void generic_rewards_click_to_continue_no_cb();
  void generic_rewards_copy_posscale_ref_info(std::string path);
  void generic_rewards_custom_sequence_ended(std::optional<HudVisibleGroupData> after_completion_hvgd);
  void generic_rewards_event_progress_bar_update(int32_t event_id, int32_t duration_in_frames);
  void generic_rewards_events_maybe_execute_rewards(std::string cb_path, std::optional<std::string> cb_anim_name);
  void generic_rewards_give_rewards();
  void generic_rewards_header_enter();
  void generic_rewards_header_exit();
  void generic_rewards_description_enter();
  void generic_rewards_description_exit();
  // A frame task: presents a waiting mystery chest.
  engine::Task generic_rewards_mystery_chest_enter();
  void generic_rewards_mystery_chest_maybe_execute(std::string cb_path, std::string cb_anim_name);

  // The shared widget pool, made from the widget template on first use; null (logged)
  // when the template cannot be built.
  ObjectPool<Accessor_Reward>* generic_rewards_reward_pool();

 private:
  Main& main();
  void generic_rewards_record(std::string name, std::vector<std::string> args = {});
};

}  // namespace Tovu
