#pragma once
// HudItem: one panel or button of the heads-up display, placed by anchor, row and
// column instead of a fixed position. The item with the id HUD_MANAGER is the
// manager: it holds the list of every item and the shared layout state, and runs
// the HUD's two frame tasks (the debounced re-layout request loop and the badge
// refresh poll). Every static method works on the manager's data; other code names
// an item only by its HudId.
//
// Timing:
// - refresh(false) pushes the one pending re-layout back to 0.5 s (unscaled) after
//   the last request; refresh(true) starts it within the call unless one runs.
// - refresh_progress_counter counts the running HUD animations plus the running
//   re-layout itself; is_refresh_in_progress() stays true until the last slide's
//   completion (hooks included) has run.
// - Hooks "hud_<HudId name>_will_open" / "_will_close" / "_refresh" / "_closed" are
//   called by name on Main::instance; a missing one is skipped.
// - Tweens carry the id "HUD"; a new re-layout completes the running ones first.
//
// Touch lock: the item's own GraphicRaycaster is on exactly when none of the
// global lock (input gate), the two forced layers (0 screens and popups, 1 tutorial
// steps) and the item's own lock (hidden or hiding) is set.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/custom_yield_wait_for.h"
#include "core/enum_names.h"
#include "core/hud_visible_group_data.h"
#include "core/screen_id.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/easing.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class CanvasGroup;
}

namespace Tovu {

class HudItem final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(HudItem)

  using HudId = Tovu::HudId;
  using AnchorLocation = HudAnchorLocation;
  using AnchorOverride = HudAnchorOverride;

#define QB_HUD_ITEM_STATES(X) X(Closed, 0) X(Opening, 1) X(Closing, 2) X(Opened, 3)
  QB_MEMBER_ENUM(State, int32_t, QB_HUD_ITEM_STATES)
#define QB_HUD_NOTIFICATION_TYPES(X) X(None, 0) X(Normal, 1) X(Alerted, 2)
  QB_MEMBER_ENUM(NotificationType, int32_t, QB_HUD_NOTIFICATION_TYPES)
#define QB_HUD_NOTIFICATION_COLORS(X) X(Red, 0) X(Green, 1)
  QB_MEMBER_ENUM(NotificationColor, int32_t, QB_HUD_NOTIFICATION_COLORS)

  static constexpr int GRID_ANCHORS = 9;
  static constexpr int GRID_CELLS = 5;
  static constexpr const char* TWEEN_ID = "HUD";
  static constexpr float WAIT_SECONDS = 0.5f;

  // One badge of an item. The badge object carries the image and the clip player,
  // with the children "IconRed", "IconGreen" and "Text".
  struct NotificationEntry {
    int32_t sub_id = 0;
    NotificationType notification_type = NotificationType::Normal;
    engine::Ref<engine::ClipPlayer> notification_anim;
    // Template form: the badge object's path below the item.
    std::string notification_anim_path;
  };

  struct ManagerData {
    // [anchor][x][y]: cells [a][i][0] are the row of a, [a][0][j] its column.
    std::array<std::array<std::array<HudItem*, GRID_CELLS>, GRID_CELLS>, GRID_ANCHORS> grids{};
    std::vector<HudItem*> items;
    std::map<HudId, AnchorLocation> hud_anchor_overrides;
    int32_t suppress_counter = 0;
    std::vector<HudItem*> sorted;
    CustomYieldWaitFor wait_timer{WAIT_SECONDS};
    bool needs_refresh = false;
    int32_t refresh_progress_counter = 0;
    bool global_lock = false;
  };

  // What the screen manager tells the HUD: the badge poll stays quiet on the launch
  // screen and during a switch, the bottom section helpers follow the screens.
  // Unset functions read as "not switching" and ScreenID::None.
  struct ScreenInfo {
    std::function<bool()> is_screen_switching;
    std::function<ScreenID()> active_screen_id;
    std::function<ScreenID()> next_screen_id;
  };
  static inline ScreenInfo screens;

  // ---- set in the scene ----
  HudId ID = HudId::Panel_Life;
  AnchorLocation anchor_loc = AnchorLocation::None;
  bool horizontal = false;
  bool vertical = false;
  int32_t priority = 0;
  bool do_not_configure_engine_anchors = false;
  engine::Vec2 custom_positioning_vector{};
  bool fade_in_out = false;
  bool start_as_conditions_met = true;
  bool is_active = true;
  std::vector<NotificationEntry> notification_entry_list;
  engine::Ref<engine::RectTransform> collect_target;
  float collect_target_scale = 1;
  engine::Ref<engine::ClipPlayer> collect_anim;
  std::string collect_anim_name;
  // Manager only: every item of the HUD (the HUD builder fills it).
  std::vector<HudItem*> all_huds;

  // ---- run time ----
  engine::Ref<engine::RectTransform> rt;
  engine::Ref<engine::RectTransform> rt_root;
  engine::Vec2 size{};
  bool target_visible = false;
  bool conditions_met = true;
  bool is_visible = false;
  bool target_locked = true;
  std::array<bool, 2> forced_locked{};
  std::vector<AnchorLocation> overridden_anchor_locs;
  AnchorLocation cur_anchor_loc = AnchorLocation::None;
  State state = State::Closed;
  ManagerData mdata;

  static inline HudItem* manager = nullptr;
  // Indexed by anchor * 2 + (0 row, 1 column).
  static const std::array<engine::Vec2, 18> positioning_vectors;
  static const std::array<engine::Vec2, 18> enter_exit_vectors;

  HudItem() = default;
  HudItem(const HudItem& other);
  ~HudItem() override;

  void apply_settings(const nlohmann::ordered_json& settings) override;
  bool set_reference(std::string_view field, engine::GameObject& target) override;

  // ---- items by id ----
  static HudItem* get(HudId id);
  static void show_hide(HudId id, bool should_show, bool should_refresh = true, bool skip_wait = false);
  void show_hide(bool should_show, bool should_refresh = true, bool skip_wait = false);
  static void is_conditions_met(HudId id, bool is_conditions_met, bool should_refresh = true);
  void is_conditions_met(bool is_conditions_met, bool should_refresh = true);
  // Wanted on screen: target_visible and conditions_met.
  bool is_shown() const { return target_visible && conditions_met; }

  // ---- layout ----
  static void refresh(bool skip_wait = false);
  static void refresh_non_animated();
  static bool is_refresh_in_progress();
  static void update_coords();
  struct Spacings {
    engine::Vec2 spacing;
    float w_edge = 0;
    float h_edge = 0;
  };
  static Spacings get_spacings();
  // The blend between the 4:3 and the 16:9 values for an aspect, clamped to 0..1.
  static float aspect_to_t(float aspect);
  static engine::Vec2 get_start_position(AnchorLocation a, bool horizontal);
  static void add_anchor_override(HudId id, AnchorLocation loc);
  static void remove_anchor_override(HudId id);
  AnchorLocation get_anchor_loc() const;
  static AnchorLocation get_anchor_loc(HudId id);
  engine::Vec2 get_enter_exit_vector() const;
  // Where rt_root rests when the item is hidden.
  engine::Vec2 hidden_offset() const;
  engine::Vec3 get_collect_target_pos();
  void set_engine_anchor_and_pivot_according_to_our_anchor(AnchorLocation loc);

  // ---- groups, locks and badges ----
  static void apply_hvgd(const HudVisibleGroupData& group, bool is_animated);
  static void suppress_apply_hvgd_requests();
  static void allow_apply_hvgd_requests();
  static bool is_apply_hvgd_requests_suppressed();
  static void apply_lock_state(const HudVisibleGroupData& group, int index);
  static void lock_unlock_all(bool should_lock, int index);
  static void lock_unlock_forced(HudId id, bool should_lock, int index);
  void lock_unlock_forced(bool should_lock, int index);
  void lock_unlock_internal(bool should_lock);
  // The input gate's HUD flag. Remembered when no manager exists yet.
  static void global_lock_unlock(bool value);
  void refresh_lock_state();
  // Whether the item's raycaster lets touches through (no raycaster: true).
  bool is_touchable() const;
  static void show_hide_notification(HudId id, bool should_show, int sub_id, int count, NotificationColor color);
  void show_hide_notification(bool should_show, int sub_id, int count, NotificationColor color);
  bool is_badge_playing() const;

  // The frame tasks of the manager.
  engine::Task refresh_internal();
  engine::Task refresh_co();
  engine::Task notification_poll_co();

  // The "hud" fragment of the state dump: layout state and every item in order.
  static nlohmann::ordered_json state_json();

 protected:
  void awake() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  void init_manager();
  void init_item();
  void start_entry(std::vector<HudItem*>& going_visible);
  void start_exit();
  void call_hook(std::string_view step) const;
  void close_badges();
  engine::CanvasGroup* canvas_group() const;
  static void place_items(const Spacings& sp, bool animated, const std::vector<HudItem*>* going_visible);
  static void apply_pending_overrides();
  static ManagerData* data();

  // The last global lock asked for, kept for a manager made later.
  static inline bool global_lock_request_ = false;
};

}  // namespace Tovu
