#pragma once
// The view records of the team popups that list rows from the polled data: the join
// requests popup with its request rows, the lives inbox with its life rows, the team
// information panel with the about and info popups and their member rows. MainTeam
// fills and drives them.

#include <vector>

#include "core/team_definition.h"
#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class Button;
class ClipPlayer;
class ComponentRegistry;
class TemplateSchema;
class Text;
}  // namespace engine

namespace Tovu {

class Accessor_TeamCrest;

class Accessor_PopupTeamRequests final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamRequests)

  engine::Ref<engine::Transform> tr_content_requests_root;
  engine::Ref<engine::GameObject> template_row_requests;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamRequests_RequestRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamRequests_RequestRow)

  engine::Ref<engine::Text> txt_requesting_player;
  engine::Ref<engine::Button> btn_reject;
  engine::Ref<engine::Button> btn_confirm;
  // The request entry the row shows ({"id", "name"}).
  Value team_message;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamLives final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamLives)

  engine::Ref<engine::Transform> tr_content_lives_root;
  engine::Ref<engine::GameObject> template_row_lives;
  engine::Ref<engine::Button> btn_fill_lives;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamLives_LifeRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamLives_LifeRow)

  engine::Ref<engine::Text> txt_player_name;
  engine::Ref<engine::Button> btn_add;
  // The row's position in the saved inbox.
  int32_t index = 0;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

// The team information panel shared by the about and info popups.
class Accessor_PopupTeamInfoCommon final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamInfoCommon)

  engine::Ref<engine::ClipPlayer> anim_id_copied;
  engine::Ref<engine::Text> txt_team_name;
  engine::Ref<engine::Text> txt_member_count;
  engine::Ref<engine::Text> txt_description;
  engine::Ref<Accessor_TeamCrest> acc_team_crest;
  engine::Ref<engine::Text> txt_team_id;
  engine::Ref<engine::Text> txt_team_type;
  engine::Ref<engine::Text> txt_required_level;
  engine::Ref<engine::Text> txt_help_points;
  engine::Ref<engine::Text> txt_team_score;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamAbout final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamAbout)

  engine::Ref<Accessor_PopupTeamInfoCommon> acc_info;
  engine::Ref<engine::Button> btn_leave;
  engine::Ref<engine::Button> btn_edit;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamInfo final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamInfo)

  engine::Ref<Accessor_PopupTeamInfoCommon> acc_info;
  engine::Ref<engine::Transform> tr_members_root;
  engine::Ref<engine::GameObject> template_row_member;
  engine::Ref<engine::Button> btn_join;
  // The team shown, as it was when the popup opened.
  TeamDefinition::TeamData team_data;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeam_MemberRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeam_MemberRow)

  // Every text under the referenced object shows the rank.
  std::vector<engine::Ref<engine::Text>> txt_rank;
  engine::Ref<engine::Text> txt_member_name;
  engine::Ref<engine::Text> txt_help_count;
  engine::Ref<engine::Text> txt_level;
  TeamDefinition::Member member;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

void register_team_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
