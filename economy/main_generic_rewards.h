#pragma once
// MainGenericRewards: the full-screen reward presentation. A clip named after the
// occasion plays on the reward overlay; the clip's animation events (AnimationHelper)
// call the entries below by name to show the header and description, reveal a
// pending reward record (a box and its items, or the items alone), wait for a tap,
// walk the event stage rewards and apply the record. The presentation is one frame
// task; custom parts (reveals, walks, custom sequences) hold it open through the
// counter `ended`.
//
// A record is applied once, at its give-rewards point: the clip's "give_rewards"
// event or the first reward widget that lands on its heads-up item. A presentation
// that ends before that point leaves the record pending for the next start.
//
// Its state flag is read by the flows that must not open a popup over a running
// presentation (the server sync's progress choice, the popup priority engine); its
// shared pool of reward widgets is what tooltips and lists borrow from. Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_records.h"
#include "core/hud_visible_group_data.h"
#include "core/object_pool.h"
#include "core/reward_id.h"
#include "core/value.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class ClipPlayer;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Tovu {

class Accessor_Reward;
class Main;
template <class Target>
class CallRegistry;

class MainGenericRewards {
 public:
  static constexpr int32_t REWARD_POOL_SIZE = 50;
  // The reward widget's template.
  static constexpr const char* REWARD_TEMPLATE = "Rewards/Reward";
  // The overlay's template, built once into the main scene.
  static constexpr const char* OVERLAY_TEMPLATE = "Rewards/GenericRewards";
  static constexpr const char* FALLBACK_CLIP = "Generic_Reward_Fallback";
  static constexpr const char* TWEEN_ID = "SCREEN_META_GENERIC_REWARDS";
  static constexpr const char* DEFAULT_HEADER_CONFIG = "economy.reward.generic_reward_header_config_default";
  static constexpr int32_t NUM_SLOTS = 6;
  static constexpr float DOUBLE_REWARDS_LINGER_SECONDS = 1.5f;

  using Callback = std::function<void()>;

  // Data::RewardDisplayType.
  enum class RewardDisplayType { None = 0, Custom = 1, Box = 2, Items = 3 };

  struct GenericRewardsVarsNonSerializable {
    bool in_progress = false;
    // Running custom parts; the presentation does not finish while above 0.
    int32_t ended = 0;
    // The record being shown (set by the reveal).
    std::optional<data_record::RewardData> ad;
    Value cfg;
    Value cfg_header;
    Value default_header_config = Value::object();
    bool result_of_spent_or_reward = false;
    Callback cb;
    Callback cb_at_reward_apply;
    std::optional<HudVisibleGroupData> after_completion_hvgd;
    // While above 0 a presentation leaves the closing HUD group to whoever raised it
    // (the priority engine's walk that shows something).
    int32_t after_hvgd_enabled = 0;
    std::optional<std::string> anim_for_reward_next_cb_path;
    std::optional<std::string> anim_for_reward_next_cb_anim_name;
    std::optional<std::string> after_click_cb_path;
    std::optional<std::string> after_click_anim_name;
    bool header_visibility = false;
    bool description_visibility = false;
    bool action_visibility = false;
    engine::TaskHandle co_header;
    engine::TaskHandle co_description;
    engine::TaskHandle co_action;
    engine::Vec3 ref_position{};
    engine::Vec3 ref_scale = engine::Vec3::one();
    std::vector<HudId> enabled_huds;
    // The showroom name the reward widget showed last.
    std::string last_shown_showroom_element_name;

    // ---- what --state shows ----
    // The clip playing ("" for none), the reward id the presentation was started
    // with, and whether a tap wait runs.
    std::string name;
    RewardId reward_id = RewardId::NONE;
    int32_t waiting_for_tap = 0;
    // Primary presses seen by the last tap-wait frame.
    uint64_t seen_presses = 0;

    // The widget template (its local scale is the widgets' scale); built with the pool.
    engine::Ref<engine::GameObject> reward_template;
    std::unique_ptr<ObjectPool<Accessor_Reward>> accessor_reward_pool;
  };
  GenericRewardsVarsNonSerializable grv_ns;

  // Scene references, filled by generic_rewards_build_scene.
  struct GenericRewardsVarsSerializable {
    engine::Ref<engine::GameObject> go_generic_rewards;
    engine::Ref<engine::ClipPlayer> go_generic_rewards_anim;
    engine::Ref<engine::GameObject> go_panel_level_complete;
    engine::Ref<engine::ClipPlayer> go_panel_level_complete_anim;
    engine::Ref<engine::GameObject> go_panel_rewards;
    engine::Ref<engine::ClipPlayer> go_panel_rewards_anim;
    engine::Ref<engine::GameObject> go_rewards;
    engine::Ref<engine::ClipPlayer> go_rewards_anim;
    std::array<engine::Ref<engine::GameObject>, NUM_SLOTS> go_reward_items{};
    engine::Ref<engine::GameObject> go_boxes;
    engine::Ref<engine::ClipPlayer> go_boxes_anim;
    engine::Ref<engine::Transform> tr_boxes_root;
    engine::Ref<engine::GameObject> go_action;
    engine::Ref<engine::ClipPlayer> go_action_anim;
    engine::Ref<engine::Text> txt_action;
    engine::Ref<engine::GameObject> go_header;
    engine::Ref<engine::ClipPlayer> go_header_anim;
    std::array<engine::Ref<engine::Text>, 2> txt_headers{};
    engine::Ref<engine::GameObject> go_description;
    engine::Ref<engine::ClipPlayer> go_description_anim;
    std::vector<engine::Ref<engine::Text>> txt_descriptions;
    // Where widgets fly, above the rest of the overlay (the overlay's last child).
    engine::Ref<engine::Transform> tr_flights;
  };
  GenericRewardsVarsSerializable grv_s;

  // ---- start-up and scene ----
  void generic_rewards_init_once();
  // Builds the overlay from its template under parent (inactive) and fills grv_s;
  // false (logged) when the template is missing or lacks a part.
  bool generic_rewards_build_scene(engine::Transform* parent);

  // ---- starting a presentation ----
  void generic_rewards_execute(std::string name, bool result_of_spent_or_reward, bool disable_input, Callback cb,
                               std::optional<HudVisibleGroupData> after_completion_hvgd, RewardId reward_id,
                               Callback cb_at_reward_apply);
  void generic_rewards_execute(RewardId reward_id, bool result_of_spent_or_reward, bool disable_input, Callback cb,
                               std::optional<HudVisibleGroupData> after_completion_hvgd, Callback cb_at_reward_apply);
  // Inside another frame task: ends when the presentation has ended.
  engine::Task generic_rewards_execute2(std::string name, bool disable_input, Callback cb,
                                        std::optional<HudVisibleGroupData> after_completion_hvgd);

  // ---- entries of the clips' events ----
  void generic_rewards_anim_for_reward(RewardId reward_id, std::optional<std::string> next_cb_path,
                                       std::optional<std::string> next_cb_anim_name);
  void generic_rewards_click_to_continue(std::string after_click_cb_path, std::string after_click_anim_name);
  void generic_rewards_click_to_continue_no_cb();
  void generic_rewards_copy_posscale_ref_info(std::string path);
  void generic_rewards_custom_sequence_started();
  void generic_rewards_custom_sequence_ended(std::optional<HudVisibleGroupData> after_completion_hvgd);
  void generic_rewards_event_progress_bar_update(int32_t event_id, int32_t duration_in_frames);
  void generic_rewards_events_maybe_execute_rewards(std::string cb_path, std::optional<std::string> cb_anim_name);
  void generic_rewards_events_enter(int32_t nth_event);
  void generic_rewards_give_rewards();
  void generic_rewards_header_enter();
  void generic_rewards_header_exit();
  void generic_rewards_description_enter();
  void generic_rewards_description_exit();
  void generic_rewards_action_enter();
  void generic_rewards_action_exit();
  // A frame task: shows the box of every pending mystery chest.
  engine::Task generic_rewards_mystery_chest_enter();
  void generic_rewards_mystery_chest_maybe_execute(std::string cb_path, std::string cb_anim_name);

  // ---- internal steps (public for the tests) ----
  engine::Task generic_rewards_execute_co(std::string name, bool disable_input, Callback cb,
                                          std::optional<HudVisibleGroupData> after_completion_hvgd, RewardId reward_id,
                                          Callback cb_at_reward_apply);
  engine::Task generic_rewards_anim_for_reward_co(RewardId reward_id, std::optional<std::string> next_cb_path,
                                                  std::optional<std::string> next_cb_anim_name);
  engine::Task generic_rewards_events_maybe_execute_rewards_co(std::optional<std::string> cb_path,
                                                               std::optional<std::string> cb_anim_name);
  engine::Task generic_rewards_click_to_continue_co();
  bool generic_rewards_check_multiple_reward_exists();
  bool generic_rewards_check_multiple_reward_exists_helper(int32_t event_id);
  // Applies the presented record and removes it from the ledger.
  void generic_rewards_spend_execute();

  // ---- the reveal of a box and its items ----
  engine::Task generic_rewards_execute_rd_box_and_rewards_helper(bool is_called_for_box);
  void generic_rewards_execute_rd_rewards_helper_enter();
  engine::Task generic_rewards_execute_rd_rewards_helper_exit();
  // The display order's group of an item: 0 showroom, 1 life, 2 gems, 3 coin, 4
  // money, 5 every other item.
  static int32_t generic_rewards_display_rank(const Value& item);
  // Stable: items of one rank keep the record's order.
  static void generic_rewards_sort_for_display(std::vector<Value>& items);
  // A box name usable in a resource path: letters, digits, "_" and "-" only.
  static bool generic_rewards_is_plain_name(std::string_view name);
  // Makes "<prefix>_Enter" also answer as "Enter" (likewise every suffix after the
  // last "_") when the player has no clip of the short name; shared clips keep
  // global names, while the reveal plays its parts by their short names.
  static void generic_rewards_alias_clips(engine::ClipPlayer& player);

  // "presentation" of the session state: null, or name, reward id, tap wait.
  Value generic_rewards_state_json() const;

  // The shared widget pool, made from the widget template on first use; null (logged)
  // when the template cannot be built.
  ObjectPool<Accessor_Reward>* generic_rewards_reward_pool();

 private:
  Main& main();
  void generic_rewards_part_enter(int part);
  void generic_rewards_part_exit(int part);
  engine::Task generic_rewards_part_co(int part, bool enter);
  engine::Task generic_rewards_wait_for_clip(engine::Ref<engine::ClipPlayer> player, std::string clip);
  engine::Task generic_rewards_wait_for_tap();
  bool generic_rewards_primary_pressed();
  void generic_rewards_play_at_path(const std::string& path, const std::string& clip);
  // The reveal's box (destroyed after the flight).
  engine::Ref<engine::GameObject> box_;
  int32_t flights_ = 0;
  bool applied_ = false;
};

}  // namespace Tovu
