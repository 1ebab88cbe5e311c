/*
 * Connects the team chat popup and its rows to the objects that their templates name. Each named
 * field arrives in a set_reference, which stores the target or a component taken from it; after a
 * copy, on_cloned passes the stored references through the clone map. The accessors hold
 * references and no chat logic. Field names appear both in the set_reference chains and in the
 * schema declarations at the end, and the two must agree.
 */
#include "teams/accessor_team_chat.h"

#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Tovu {

namespace {

// The texts of an object and its children, depth first.
void collect_texts(engine::GameObject& go, std::vector<engine::Ref<engine::Text>>& out) {
  if (auto* t = go.get_component<engine::Text>()) out.emplace_back(t);
  for (size_t i = 0; i < go.child_count(); ++i) collect_texts(*go.child(i), out);
}

}  // namespace

bool Accessor_PopupTeamChat::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "tr_chat_content_root") {
    // This field also yields the scroll view, which has no field name of its own. The walk starts
    // at the parent and stops at the nearest ScrollRect: with the content inside a viewport inside
    // the scroll view, it ends at the second ancestor. A scroll view found earlier is kept, and
    // with none above, scroll stays null.
    tr_chat_content_root = &target.transform();
    // The content's scroll view stands above it (the viewport may lie between).
    for (engine::Transform* t = target.transform().parent(); t && !scroll; t = t->parent()) {
      scroll = t->game_object().get_component<engine::ScrollRect>();
    }
  } else if (field == "template_row_chat_me") {
    template_row_chat_me = &target;
  } else if (field == "template_row_chat_friend") {
    template_row_chat_friend = &target;
  } else if (field == "template_row_notification") {
    template_row_notification = &target;
  } else if (field == "template_row_request_me") {
    template_row_request_me = &target;
  } else if (field == "template_row_request_friend") {
    template_row_request_friend = &target;
  } else if (field == "btn_message") {
    // If the target lacks the component, the reference is null and the call still returns true:
    // true says only that the field name is known.
    btn_message = target.get_component<engine::Button>();
  } else if (field == "btn_request") {
    btn_request = target.get_component<engine::Button>();
  } else if (field == "hidden_message_input") {
    hidden_message_input = target.get_component<engine::InputField>();
  } else {
    return false;
  }
  return true;
}

// Makes a copied popup refer to its own objects instead of those it was copied from. A new
// reference member needs a line here as well as a branch in set_reference.
void Accessor_PopupTeamChat::on_cloned(const engine::CloneMap& map) {
  tr_chat_content_root = map.remap(tr_chat_content_root.get());
  template_row_chat_me = map.remap(template_row_chat_me.get());
  template_row_chat_friend = map.remap(template_row_chat_friend.get());
  template_row_notification = map.remap(template_row_notification.get());
  template_row_request_me = map.remap(template_row_request_me.get());
  template_row_request_friend = map.remap(template_row_request_friend.get());
  btn_message = map.remap(btn_message.get());
  btn_request = map.remap(btn_request.get());
  hidden_message_input = map.remap(hidden_message_input.get());
  // Needs remapping like the named fields, because set_reference stored it while handling the
  // content root.
  scroll = map.remap(scroll.get());
}

bool Accessor_PopupTeamChat_MessageRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_user_name") {
    txt_user_name = target.get_component<engine::Text>();
  } else if (field == "txt_message_time") {
    txt_message_time = target.get_component<engine::Text>();
  } else if (field == "txt_content") {
    txt_content = target.get_component<engine::Text>();
  } else {
    return false;
  }
  return true;
}

// Without this, a copied row could go on writing into the texts of the row it was copied from.
void Accessor_PopupTeamChat_MessageRow::on_cloned(const engine::CloneMap& map) {
  txt_user_name = map.remap(txt_user_name.get());
  txt_message_time = map.remap(txt_message_time.get());
  txt_content = map.remap(txt_content.get());
}

// One field fills a whole list: the texts of the target and its descendants are appended, a parent
// before its children. A target with a text and two text children gives three entries; one with no
// texts at or below it gives none and still returns true.
bool Accessor_PopupTeamChat_NotificationRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "txt_notification") return false;
  collect_texts(target, txt_notification);
  return true;
}

void Accessor_PopupTeamChat_NotificationRow::on_cloned(const engine::CloneMap& map) {
  // Replaced in place, so the number and order of the texts stay as collected.
  for (auto& t : txt_notification) t = map.remap(t.get());
}

// The field name decides which component type is looked for, and a target without that type leaves
// the reference null.
bool Accessor_PopupTeamChat_RequestFriendRow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_requesting_player") {
    txt_requesting_player = target.get_component<engine::Text>();
  } else if (field == "sl_request") {
    sl_request = target.get_component<engine::Slider>();
  } else if (field == "btn_help") {
    btn_help = target.get_component<engine::Button>();
  } else if (field == "anim_life") {
    anim_life = target.get_component<engine::ClipPlayer>();
  } else if (field == "txt_currency_tween") {
    txt_currency_tween = target.get_component<engine::Text>();
  } else {
    return false;
  }
  return true;
}

void Accessor_PopupTeamChat_RequestFriendRow::on_cloned(const engine::CloneMap& map) {
  txt_requesting_player = map.remap(txt_requesting_player.get());
  sl_request = map.remap(sl_request.get());
  btn_help = map.remap(btn_help.get());
  anim_life = map.remap(anim_life.get());
  txt_currency_tween = map.remap(txt_currency_tween.get());
}

void register_team_chat_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupTeamChat>();
  registry.add<Accessor_PopupTeamChat_MessageRow>();
  registry.add<Accessor_PopupTeamChat_NotificationRow>();
  registry.add<Accessor_PopupTeamChat_RequestFriendRow>();
  // Registration does not depend on the schema; without one, only the declarations are left out.
  if (!schema) return;
  // The names here are those that set_reference accepts; a name added in one place only would be
  // declared but refused, or accepted but undeclared. scroll is not listed because it is found,
  // not named.
  schema->declare(
      {"Accessor_PopupTeamChat",
       {},
       {"tr_chat_content_root", "template_row_chat_me", "template_row_chat_friend", "template_row_notification",
        "template_row_request_me", "template_row_request_friend", "btn_message", "btn_request", "hidden_message_input"},
       {},
       {}});
  schema->declare(
      {"Accessor_PopupTeamChat_MessageRow", {}, {"txt_user_name", "txt_message_time", "txt_content"}, {}, {}});
  // A single reference is declared although the member is a list, since the one target stands for
  // the texts at and below it.
  schema->declare({"Accessor_PopupTeamChat_NotificationRow", {}, {"txt_notification"}, {}, {}});
  schema->declare({"Accessor_PopupTeamChat_RequestFriendRow",
                   {},
                   {"txt_requesting_player", "sl_request", "btn_help", "anim_life", "txt_currency_tween"},
                   {},
                   {}});
}

}  // namespace Tovu
