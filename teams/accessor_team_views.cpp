#include "teams/accessor_team_views.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Tovu {

bool Accessor_PopupTeamRequests::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "tr_content_requests_root") {
    tr_content_requests_root = &target.transform();
  } else if (field == "template_row_requests") {
    template_row_requests = &target;
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamRequests::on_cloned(const engine::CloneMap& map) {
  tr_content_requests_root = map.remap(tr_content_requests_root.get());
  template_row_requests = map.remap(template_row_requests.get());
}

bool Accessor_PopupTeamRequests_RequestRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_requesting_player") {
    txt_requesting_player = target.get_component<engine::Text>();
  } else if (field == "btn_reject") {
    btn_reject = target.get_component<engine::Button>();
  } else if (field == "btn_confirm") {
    btn_confirm = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamRequests_RequestRow::on_cloned(const engine::CloneMap& map) {
  txt_requesting_player = map.remap(txt_requesting_player.get());
  btn_reject = map.remap(btn_reject.get());
  btn_confirm = map.remap(btn_confirm.get());
}

bool Accessor_PopupTeamLives::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "tr_content_lives_root") {
    tr_content_lives_root = &target.transform();
  } else if (field == "template_row_lives") {
    template_row_lives = &target;
  } else if (field == "btn_fill_lives") {
    btn_fill_lives = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamLives::on_cloned(const engine::CloneMap& map) {
  tr_content_lives_root = map.remap(tr_content_lives_root.get());
  template_row_lives = map.remap(template_row_lives.get());
  btn_fill_lives = map.remap(btn_fill_lives.get());
}

bool Accessor_PopupTeamLives_LifeRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_player_name") {
    txt_player_name = target.get_component<engine::Text>();
  } else if (field == "btn_add") {
    btn_add = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamLives_LifeRow::on_cloned(const engine::CloneMap& map) {
  txt_player_name = map.remap(txt_player_name.get());
  btn_add = map.remap(btn_add.get());
}

void register_team_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupTeamRequests>();
  registry.add<Accessor_PopupTeamRequests_RequestRow>();
  registry.add<Accessor_PopupTeamLives>();
  registry.add<Accessor_PopupTeamLives_LifeRow>();
  if (!schema) return;
  schema->declare({"Accessor_PopupTeamRequests", {}, {"tr_content_requests_root", "template_row_requests"}, {}, {}});
  schema->declare(
      {"Accessor_PopupTeamRequests_RequestRow", {}, {"txt_requesting_player", "btn_reject", "btn_confirm"}, {}, {}});
  schema->declare(
      {"Accessor_PopupTeamLives", {}, {"tr_content_lives_root", "template_row_lives", "btn_fill_lives"}, {}, {}});
  schema->declare({"Accessor_PopupTeamLives_LifeRow", {}, {"txt_player_name", "btn_add"}, {}, {}});
}

}  // namespace Tovu
