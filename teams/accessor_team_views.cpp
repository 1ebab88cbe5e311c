/*
 * Binds the named objects of the team popup templates to typed references, and registers these
 * view types with the engine. For a field name, set_reference keeps the target object, its
 * transform or a component found on it, and answers false for a name it does not know. After a
 * copy, on_cloned replaces the references with the clone's counterparts, so that a row copied from
 * a template drives its own texts and buttons. A bound field therefore appears in three places
 * that must agree: set_reference, on_cloned and the schema entry made at registration.
 */
#include "teams/accessor_team_views.h"

#include "engine/anim/clip_player.h"
#include "teams/accessor_team_crest.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Tovu {

// The root is kept as a transform and the row template as the object itself, so neither binding
// depends on a particular component being on the target.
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

// True means that the name is known, not that the component was found: a btn_reject target without
// a Button still returns true and leaves the reference empty, so users of the row must test it.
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

// Without this step, a name or button state set through the copied row would land on the row it
// was copied from. team_message is data, not a reference, and takes no part in the remap.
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
  // This button belongs to the popup itself, while the btn_add buttons are bound by the separate
  // life rows.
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

// index is a plain number and is not remapped; the code that fills the row has to set it for the
// entry shown.
void Accessor_PopupTeamLives_LifeRow::on_cloned(const engine::CloneMap& map) {
  txt_player_name = map.remap(txt_player_name.get());
  btn_add = map.remap(btn_add.get());
}

bool Accessor_PopupTeamInfoCommon::set_reference(std::string_view field, engine::GameObject& target) {
  // Takes the member by reference because it has to write it, and returns true so that a text
  // field can be bound and reported as known in one statement below.
  const auto text = [&](engine::Ref<engine::Text>& ref) {
    ref = target.get_component<engine::Text>();
    return true;
  };
  if (field == "anim_id_copied") {
    anim_id_copied = target.get_component<engine::ClipPlayer>();
    return true;
  }
  // The crest is bound as its accessor, not as a raw image, so the panel works through the crest
  // view, which manages its own pooled texture.
  if (field == "acc_team_crest") {
    acc_team_crest = target.get_component<Accessor_TeamCrest>();
    return true;
  }
  if (field == "txt_team_name") return text(txt_team_name);
  if (field == "txt_member_count") return text(txt_member_count);
  if (field == "txt_description") return text(txt_description);
  if (field == "txt_team_id") return text(txt_team_id);
  if (field == "txt_team_type") return text(txt_team_type);
  if (field == "txt_required_level") return text(txt_required_level);
  if (field == "txt_help_points") return text(txt_help_points);
  if (field == "txt_team_score") return text(txt_team_score);
  // Reached only by unknown names, since each match above has already returned.
  return false;
}

void Accessor_PopupTeamInfoCommon::on_cloned(const engine::CloneMap& map) {
  anim_id_copied = map.remap(anim_id_copied.get());
  acc_team_crest = map.remap(acc_team_crest.get());
  // The list holds the addresses of the members, so the assignment changes the fields themselves;
  // a list of Ref values would remap only temporary copies. A new text field has to be added here
  // too, or a clone would keep the original's text.
  for (auto* ref : {&txt_team_name, &txt_member_count, &txt_description, &txt_team_id, &txt_team_type,
                    &txt_required_level, &txt_help_points, &txt_team_score}) {
    *ref = map.remap(ref->get());
  }
}

bool Accessor_PopupTeamAbout::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "acc_info") {
    // The panel must sit on the target object itself, as its children are not searched here. Its
    // texts are bound through the panel's own set_reference.
    acc_info = target.get_component<Accessor_PopupTeamInfoCommon>();
  } else if (field == "btn_leave") {
    btn_leave = target.get_component<engine::Button>();
  } else if (field == "btn_edit") {
    btn_edit = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamAbout::on_cloned(const engine::CloneMap& map) {
  // Redirects only the link to the panel; the panel's texts and crest are remapped by its own
  // on_cloned.
  acc_info = map.remap(acc_info.get());
  btn_leave = map.remap(btn_leave.get());
  btn_edit = map.remap(btn_edit.get());
}

bool Accessor_PopupTeamInfo::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "acc_info") {
    acc_info = target.get_component<Accessor_PopupTeamInfoCommon>();
  } else if (field == "tr_members_root") {
    tr_members_root = &target.transform();
  } else if (field == "template_row_member") {
    template_row_member = &target;
  } else if (field == "btn_join") {
    btn_join = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

// The row template is remapped along with the root, so a cloned popup does not go on using the
// original's member row. team_data holds the team's values and is left as it is.
void Accessor_PopupTeamInfo::on_cloned(const engine::CloneMap& map) {
  acc_info = map.remap(acc_info.get());
  tr_members_root = map.remap(tr_members_root.get());
  template_row_member = map.remap(template_row_member.get());
  btn_join = map.remap(btn_join.get());
}

namespace {

// Walks depth first, an object before its children and the children in order, taking at most one
// Text per object. A labelled object with two labelled children adds three entries, the parent's
// first. Entries are appended and out is not cleared.
void collect_texts(engine::GameObject& go, std::vector<engine::Ref<engine::Text>>& out) {
  if (auto* t = go.get_component<engine::Text>()) out.emplace_back(t);
  for (size_t i = 0; i < go.child_count(); ++i) collect_texts(*go.child(i), out);
}

}  // namespace

bool Accessor_PopupTeam_MemberRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_rank") {
    // Unlike the other fields, the rank gathers the texts of the whole subtree, and the name still
    // counts as known when none is found.
    collect_texts(target, txt_rank);
  } else if (field == "txt_member_name") {
    txt_member_name = target.get_component<engine::Text>();
  } else if (field == "txt_help_count") {
    txt_help_count = target.get_component<engine::Text>();
  } else if (field == "txt_level") {
    txt_level = target.get_component<engine::Text>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeam_MemberRow::on_cloned(const engine::CloneMap& map) {
  // The loop variable must be a reference, or the vector would keep pointing at the original row's
  // texts.
  for (auto& t : txt_rank) t = map.remap(t.get());
  txt_member_name = map.remap(txt_member_name.get());
  txt_help_count = map.remap(txt_help_count.get());
  txt_level = map.remap(txt_level.get());
}

void register_team_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupTeamRequests>();
  registry.add<Accessor_PopupTeamRequests_RequestRow>();
  registry.add<Accessor_PopupTeamLives>();
  registry.add<Accessor_PopupTeamLives_LifeRow>();
  registry.add<Accessor_PopupTeamInfoCommon>();
  registry.add<Accessor_PopupTeamAbout>();
  registry.add<Accessor_PopupTeamInfo>();
  registry.add<Accessor_PopupTeam_MemberRow>();
  // Without a schema the types above are still registered and can be used; only the field
  // declarations are left out.
  if (!schema) return;
  // The strings repeat the names tested in the matching set_reference; a name changed on one side
  // only would no longer reach its field.
  schema->declare({"Accessor_PopupTeamInfoCommon",
                   {},
                   {"anim_id_copied", "txt_team_name", "txt_member_count", "txt_description", "acc_team_crest",
                    "txt_team_id", "txt_team_type", "txt_required_level", "txt_help_points", "txt_team_score"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupTeamAbout", {}, {"acc_info", "btn_leave", "btn_edit"}, {}, {}});
  schema->declare(
      {"Accessor_PopupTeamInfo", {}, {"acc_info", "tr_members_root", "template_row_member", "btn_join"}, {}, {}});
  // txt_rank is declared as one reference although it fills a vector: the template names a single
  // object, and collect_texts expands it.
  schema->declare(
      {"Accessor_PopupTeam_MemberRow", {}, {"txt_rank", "txt_member_name", "txt_help_count", "txt_level"}, {}, {}});
  schema->declare({"Accessor_PopupTeamRequests", {}, {"tr_content_requests_root", "template_row_requests"}, {}, {}});
  schema->declare(
      {"Accessor_PopupTeamRequests_RequestRow", {}, {"txt_requesting_player", "btn_reject", "btn_confirm"}, {}, {}});
  schema->declare(
      {"Accessor_PopupTeamLives", {}, {"tr_content_lives_root", "template_row_lives", "btn_fill_lives"}, {}, {}});
  schema->declare({"Accessor_PopupTeamLives_LifeRow", {}, {"txt_player_name", "btn_add"}, {}, {}});
}

}  // namespace Tovu
