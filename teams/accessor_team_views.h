#pragma once
// The view records of the team popups that list rows from the polled data: the join
// requests popup with its request rows, and the lives inbox with its life rows.
// MainTeam fills and drives them.

#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class Button;
class ComponentRegistry;
class TemplateSchema;
class Text;
}  // namespace engine

namespace Tovu {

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

void register_team_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
