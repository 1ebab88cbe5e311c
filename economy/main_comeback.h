#pragma once
// MainComeback: a player back after some days away gets one comeback reward on the
// day of return. At start the entry of "economy.reward.comeback" with the largest
// "day" that the absence reaches is chosen (once per UTC day); the popup priority
// item "comeback_rewards" grants it as a pending record and presents it with the
// clip "Comeback_Reward_<id>", which applies it.
//
// Also the mystery chest and showroom-source operations, which exist as hooks with
// fixed results only: nothing creates a chest or grants through them.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/economy_definition.h"
#include "core/value.h"
#include "shell/main_popup_priority.h"

namespace engine {
class Transform;
}

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainComeback {
 public:
  static constexpr const char* CONFIG_PATH = "economy.reward.comeback";

  struct ComebackRewardsVarsNonSerializable {
    // The chosen entry's id, waiting to be shown; -1 none.
    int32_t ready_comeback_reward_id = -1;
  };
  ComebackRewardsVarsNonSerializable cbv_ns;

  // Start-up: chooses the reward.
  void comeback_rewards_init_once();
  // Days away from the last session start (0 without one); none when a reward was
  // already chosen today.
  std::optional<int32_t> comeback_rewards_days_away();

  bool priority_comeback_rewards_should_show();
  void priority_comeback_rewards_show();
  MainPopupPriority::PopupPriorityCompleteResult priority_comeback_rewards_is_complete();

  // ---- hooks with fixed results ----
  void economy_init_once();
  void economy_update_unlocks() {}
  void economy_add_showroom_reward_to_inventory(const Value&) {}
  bool economy_is_section_unlocked(int32_t) { return false; }
  // Null: no items.
  Value economy_rewards_from_source(int32_t, int32_t) { return nullptr; }
  EconomyDefinition::SourceType economy_get_source_from_mystery_chest_type_selection(
      const EconomyDefinition::MysteryChestTypeSelection&) {
    return EconomyDefinition::SourceType::None;
  }
  using ChestRarityType = EconomyDefinition::MysteryChestTypeSelection::ChestRarityType;
  // (null, None): no chest.
  std::pair<Value, ChestRarityType> calculate_mystery_chest_rewards(ChestRarityType) {
    return {nullptr, ChestRarityType::None};
  }
  void mystery_chest_attempt_done() {}
  void mystery_chest_level_success() {}
  void mystery_chest_new_level_attempt() {}
  void show_chest(const EconomyDefinition::MysteryChest&, int32_t) {}
  void mystery_chest_instantiate_visual(engine::Transform*) {}

  void register_comeback_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
