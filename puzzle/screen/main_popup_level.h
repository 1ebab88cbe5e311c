#pragma once
// MainPopupLevel: the level popups around a play. Level_Enter (targets, difficulty
// look, three pre-booster slots, Play), Level_Failed (the same view with Retry; it
// records the loss), Level_Out_Of_Moves (play on for free or gems, or close through
// the warning walk into Level_Failed) and Level_Booster_Buy (one booster pack for
// gems). Also the episode screen's Play and lives buttons that lead here.
//
// Holds `plv_ns` (shared by the enter and failed popups), `poomv_ns` and `plbbv_ns`.
// The popup manager calls the handlers by name; buttons are bound in the popup
// templates. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "core/game_virtual_item.h"
#include "core/value.h"
#include "core/weighted_probability_list.h"
#include "economy/purchase_ids.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Tovu {

class Main;
class Board;
template <class Target>
class CallRegistry;

#define QB_POPUP_LEVEL_PRE_LEVEL_BOOST_STATES(X) \
  X(Disabled, 0) X(NotSelectedPresent, 1) X(NotSelectedNotPresent, 2) X(Selected, 3) X(Unlimited, 4)
QB_ENUM(PopupLevelPreLevelBoostState, int32_t, QB_POPUP_LEVEL_PRE_LEVEL_BOOST_STATES)
#undef QB_POPUP_LEVEL_PRE_LEVEL_BOOST_STATES

class MainPopupLevel {
 public:
  static constexpr int32_t NUM_SLOTS = 3;
  // Pre-boosters are offered from this main-track level on; this one gives them free.
  static constexpr int32_t PRE_BOOSTER_UNLOCK_LEVEL = 8;
  // A play-on always adds this many moves, whatever the pack says.
  static constexpr int32_t PLAY_ON_MOVES = 5;
  static constexpr int32_t DISCO_COLOUR_WEIGHT = 100;
  static constexpr int32_t NUM_BOOSTER_BUY_SLOTS = 6;

  using SlotState = PopupLevelPreLevelBoostState;

  struct PopupLevelVarsNonSerializable {
    std::array<SlotState, NUM_SLOTS> pre_level_boost_states{};
    // The popup being shown: Level_Enter's or Level_Failed's object.
    engine::Ref<engine::GameObject> go_popup;
    bool is_prepared = false;
    WeightedProbabilityList<int16_t> disco_color_selector;
    std::array<GameVirtualItem, NUM_SLOTS> index_to_item_type{
        GameVirtualItem::Prebooster_1, GameVirtualItem::Prebooster_2, GameVirtualItem::Prebooster_3};
    // The last play: its seed and the draws made for the pre-boosters.
    int32_t last_seed = 0;
    int32_t last_num_draws = 0;
    // A scripted session's fixed seed for every Play and Retry; none: the clock.
    std::optional<int32_t> fixed_seed;
  };
  PopupLevelVarsNonSerializable plv_ns;

  struct PopupLevelOutOfMovesNonSerializable {
    engine::Ref<engine::GameObject> go_popup;
    std::shared_ptr<Value> p_data;
    // The last play-on step with a valid entry, offered again when the next has none.
    PurchaseId purchase_id = PurchaseId::Extramoves;
    // Play-ons of the current level (free or paid) and whether the free one is used.
    int32_t num_play_ons = 0;
    bool free_extra_moves_used = false;
    WeightedProbabilityList<int16_t> disco_color_selector;
  };
  PopupLevelOutOfMovesNonSerializable poomv_ns;

  struct PopupLevelBoosterBuyVarsNonSerializable {
    engine::Ref<engine::GameObject> go_popup;
    int32_t booster_type = -1;
    std::shared_ptr<Value> p_data;
    // Where the last purchase was reported from.
    PurchaseSource last_source = PurchaseSource::NONE;
  };
  PopupLevelBoosterBuyVarsNonSerializable plbbv_ns;

  // ---- shared by the enter and failed popups ----
  void popup_level_init_once();
  void popup_level_prepare(engine::GameObject* popup, int32_t target_type);
  void popup_level_close();
  void popup_level_prepare_boost_states();
  void popup_level_set_pre_level_boost_state(int32_t index, SlotState state);
  void popup_level_pre_level_boost_switched_state(int32_t index);
  // The current level into spv_ns.board; false (logged by the loader) when it cannot be.
  bool popup_level_load_level(bool just_check);
  // The level being played into spv_ns.board again: from the text a --level session
  // started with, else from its package; false when it does not load.
  bool popup_level_reload_level();
  void on_popup_level_play_clicked_common();
  engine::Task popup_level_enter_play_clicked_start();
  // The state's look clip on a slot button.
  static const char* popup_level_slot_clip(SlotState state, int32_t level_index);

  // ---- Level_Enter ----
  void popup_level_enter_init_once();
  void popup_level_enter_prepare();
  void popup_level_enter_front_from_back();
  void popup_level_enter_closed();
  void on_popup_level_enter_play_clicked();
  void on_popup_level_enter_close_clicked();
  void on_popup_level_slot0_clicked();
  void on_popup_level_slot1_clicked();
  void on_popup_level_slot2_clicked();

  // ---- Level_Failed ----
  void popup_level_failed_init_once();
  void popup_level_failed_prepare();
  void popup_level_failed_front_from_back();
  void popup_level_failed_closed();
  void on_popup_level_failed_retry_clicked();
  void on_popup_level_failed_close_clicked();

  // ---- Level_Out_Of_Moves ----
  void popup_level_out_of_moves_prepare();
  void on_popup_level_out_of_moves_play_on_clicked();
  void on_popup_level_out_of_moves_close_clicked();
  engine::Task popup_level_out_of_moves_animate_moves();
  // The play-on entry for the level's next play-on (falls back to the last valid step).
  std::shared_ptr<Value> popup_level_out_of_moves_offer();
  bool popup_level_out_of_moves_is_paid();

  // ---- Level_Booster_Buy ----
  void popup_level_booster_buy_prepare(Value data);
  void on_popup_level_booster_buy_buy_clicked();
  void on_popup_level_booster_buy_close_clicked();
  static PurchaseId popup_level_booster_buy_purchase_id(int32_t slot);

  // The "level_popup" member of --state: null unless an enter or failed popup is prepared.
  Value popup_level_state_json();

  void register_popup_level_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  void popup_level_set_text(const char* path, const std::string& text);
  void popup_level_set_interactable(engine::GameObject* popup, const char* path, bool on);
  int16_t popup_level_draw_disco(WeightedProbabilityList<int16_t>& selector);
};

}  // namespace Tovu
