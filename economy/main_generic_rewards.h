#pragma once
// MainGenericRewards: the full-screen reward presentation. So far its state flag
// (read by the flows that must not open a popup over a running presentation: the
// server sync's progress choice, the popup priority engine) and the shared pool of
// reward widgets that tooltips and lists borrow from.

#include <memory>
#include <string>

#include "core/object_pool.h"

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

  struct GenericRewardsVarsNonSerializable {
    // A presentation runs.
    bool in_progress = false;
    // The widget template (its local scale is the widgets' scale); built with the pool.
    engine::Ref<engine::GameObject> reward_template;
    std::unique_ptr<ObjectPool<Accessor_Reward>> accessor_reward_pool;
    // The showroom name the reward widget showed last.
    std::string last_shown_showroom_element_name;
  };
  GenericRewardsVarsNonSerializable grv_ns;

  // The shared widget pool, made from the widget template on first use; null (logged)
  // when the template cannot be built.
  ObjectPool<Accessor_Reward>* generic_rewards_reward_pool();

 private:
  Main& main();
};

}  // namespace Tovu
