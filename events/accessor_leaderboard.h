/*
 * Declares the components through which leaderboard code reaches the objects of its popups, with
 * the row data coming in as LeaderboardCache::Participant. The views are bound from outside:
 * set_reference takes a field's name and its target, and on_cloned gets the map of a copy. In the
 * main leaderboard the popup view holds the scroller controller, the controller holds the list,
 * and the list asks the controller back for the row count, the row sizes and the row objects. The
 * recycled row view then takes its participant through set_data.
 */
#pragma once
// The views of the leaderboard popups: the event leaderboards (one view per popup
// and Accessor_Popup_Leaderboard_Row per row) and the main leaderboard with its
// recycling list (Accessor_PopupMainLeaderboard, its data source
// Popup_MainLeaderboard_ScrollerController and the recycled Popup_MainLeaderboard_RowView).

#include <string_view>
#include <vector>

#include "core/leaderboard_cache.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/recycling_list_view.h"

namespace engine {
// Names are enough here because the types are used through Refs, references and pointers; code
// that reaches into a target has to include that type's own header.
class Button;
class ComponentRegistry;
class TemplateSchema;
class Text;
}  // namespace engine

namespace Tovu {

class Accessor_TeamCrest;
class Accessor_Reward;
class Accessor_Reward_Tooltip;
class AnimController_ToggleButton;
class AnimController_ToggleGroup;

// The fields the three event leaderboard views share.
class Accessor_PopupEventLeaderboardBase : public engine::Component, public engine::TemplateBindable {
 public:
  engine::Ref<engine::GameObject> template_row_leaderboard_player;
  // Kind 8 only.
  engine::Ref<engine::GameObject> template_row_notification;
  engine::Ref<engine::Transform> tr_leaderboard_players_root;
  engine::Ref<engine::Transform> tr_divider_bottom;
  engine::Ref<engine::Transform> tr_always_visible_row_root;

  // A Ref added to this class needs its name handled here and a remap in on_cloned, the way
  // Accessor_PopupEvent does it. Without the remap a cloned popup would go on pointing at the
  // objects of its source.
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

// Adds no fields of its own, like its two siblings: the separate type is what tells the popups
// apart, while binding and cloning come from the shared base.
class Accessor_PopupEvent4_Endless_Loop_Leaderboard final : public Accessor_PopupEventLeaderboardBase {
  ENGINE_COMPONENT(Accessor_PopupEvent4_Endless_Loop_Leaderboard)
};
class Accessor_PopupEvent7_Player_Tournament_Leaderboard final : public Accessor_PopupEventLeaderboardBase {
  ENGINE_COMPONENT(Accessor_PopupEvent7_Player_Tournament_Leaderboard)
};
// The kind that template_row_notification in the base is meant for; code working on the base type
// must not count on that Ref being set for the other two.
class Accessor_PopupEvent8_Team_Tournament_Leaderboard final : public Accessor_PopupEventLeaderboardBase {
  ENGINE_COMPONENT(Accessor_PopupEvent8_Team_Tournament_Leaderboard)
};

class Accessor_Popup_Leaderboard_Row final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_Popup_Leaderboard_Row)

 public:
  // A list, so one row can hold its rank in several texts; a new rank has to reach all of them.
  std::vector<engine::Ref<engine::Text>> txt_rank;
  engine::Ref<engine::Text> txt_member_name;
  engine::Ref<engine::Text> txt_team_name;
  engine::Ref<engine::Text> txt_gift_amount;
  engine::Ref<engine::Text> txt_score;
  engine::Ref<Accessor_TeamCrest> team_crest;
  engine::Ref<engine::GameObject> go_reward_tooltip;
  std::vector<engine::Ref<engine::Button>> btn_gifts;
  // Held by value, not as a pointer into the cache, so it outlives a refill of the cache but has
  // to be assigned again to show newer data.
  LeaderboardCache::Participant participant;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

// One view serves different participants in turn as the list scrolls, so whatever set_data leaves
// untouched still shows the previous participant.
class Popup_MainLeaderboard_RowView final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Popup_MainLeaderboard_RowView)

 public:
  std::vector<engine::Ref<engine::Text>> txt_rank;
  engine::Ref<engine::Text> txt_member_name;
  engine::Ref<engine::Text> txt_member_team_name;
  engine::Ref<engine::Text> txt_name_team;
  engine::Ref<engine::Text> txt_score;
  engine::Ref<engine::Text> txt_level;
  engine::Ref<engine::Text> txt_endless_loop_level;
  engine::Ref<engine::Text> txt_member_count;
  engine::Ref<Accessor_TeamCrest> team_crest_member;
  engine::Ref<Accessor_TeamCrest> team_crest_team;

  void set_data(const LeaderboardCache::Participant& participant);
  // The looks of a row, in the order they are applied.
  static std::vector<std::string> looks(const LeaderboardCache::Participant& participant, bool is_self);

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

// The controller is itself the data source of its list, so it has to outlive the list's use of it.
class Popup_MainLeaderboard_ScrollerController final : public engine::Component,
                                                       public engine::TemplateBindable,
                                                       public engine::RecyclingListDataSource {
  ENGINE_COMPONENT(Popup_MainLeaderboard_ScrollerController)

 public:
  static constexpr float ROW_SIZE = 200;
  engine::Ref<engine::RecyclingListView> scroller;
  engine::Ref<engine::GameObject> template_leaderboard_player_row;

  // Has to be spelled out: declaring the copy constructor below suppresses the implicit default
  // one.
  Popup_MainLeaderboard_ScrollerController() = default;
  // Written by hand, so a field added to this class must be added to the list too, or a copy
  // starts with that field's default. The two Refs are copied as they are and still name the
  // source's objects until on_cloned remaps them.
  Popup_MainLeaderboard_ScrollerController(const Popup_MainLeaderboard_ScrollerController& other)
      : Component(other),
        TemplateBindable(other),
        RecyclingListDataSource(other),
        scroller(other.scroller),
        template_leaderboard_player_row(other.template_leaderboard_player_row) {}

  // Reloads the list from its start.
  void draw();
  int row_count(engine::RecyclingListView& list) override;
  // Asked with a row number, so the interface leaves room for rows of different sizes.
  float row_size(engine::RecyclingListView& list, int row) override;
  engine::GameObject* row_view(engine::RecyclingListView& list, int row) override;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

 protected:
  void start() override;
  void on_destroy() override;
};

class Accessor_PopupMainLeaderboard final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupMainLeaderboard)

 public:
  engine::Ref<engine::GameObject> template_row_leaderboard_player;
  engine::Ref<engine::Transform> tr_leaderboard_players_root;
  // The popup's way to the list: after the shown data changes, draw() on this controller reloads
  // it from the start.
  engine::Ref<Popup_MainLeaderboard_ScrollerController> scroller_controller;
  engine::Ref<AnimController_ToggleGroup> tgl_grp_global_local;
  engine::Ref<AnimController_ToggleButton> tgl_btn_global;
  engine::Ref<AnimController_ToggleButton> tgl_btn_local;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

void register_leaderboard_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
