/*
 * Connects a set of popup views to their templates. Each set_reference compares a name from the
 * template with the view's fields and binds the object passed with it, while
 * register_popup_view_components adds the view types to the registry and declares the same names
 * to the schema. The names are written separately in both places, so a reference added to one must
 * be added to the other. Beyond binding, the code here only reads one text setting, finds a select
 * button and repoints a cloned item's references.
 */
#include "shell/accessor_popup_views.h"

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "shell/anim_controller_button.h"
#include "shell/anim_controller_toggle_button.h"

namespace Tovu {

namespace {

// The field's type decides what is stored: the object itself, its transform, or a component looked
// up on it. The choice has to be if constexpr, because the branches assign different types and a
// plain if would have to compile all of them for each field.
template <class T>
bool bind(engine::Ref<T>& field, engine::GameObject& target) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    field = &target;
  } else if constexpr (std::is_same_v<T, engine::Transform>) {
    field = &target.transform();
  } else {
    field = target.template get_component<T>();
  }
  // True even when the object lacks the component: the name was recognised, and the field is what
  // shows whether anything was found.
  return true;
}

}  // namespace

// One line per reference: its name in the template and the field it fills.
#define QB_REF(name) \
  if (field == #name) return bind(name, target);

void Accessor_PopupDownload::apply_settings(const nlohmann::ordered_json& settings) {
  // A missing key or a value that is not a string keeps the current text. contains comes first
  // because operator[] on a const JSON object must not be given an absent key, and
  // get<std::string> throws on other types.
  if (settings.contains("text") && settings["text"].is_string()) text = settings["text"].get<std::string>();
}

bool Accessor_PopupDownload::set_reference(std::string_view field, engine::GameObject& target) {
  // The macro turns the field's identifier into the string it compares, so renaming the C++ field
  // also changes the name templates must use. A match returns at once; the final false is reached
  // only by unknown names.
  QB_REF(txt_progress)
  QB_REF(slider_progress)
  return false;
}

bool Accessor_PopupUserMigration::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(root_fixed_reward)
  QB_REF(txt_fixed_reward)
  QB_REF(root_levels_completed_amount)
  QB_REF(txt_levels_completed_amount)
  QB_REF(root_purchases_made_amount)
  QB_REF(txt_purchases_made_amount)
  QB_REF(txt_total_amount)
  QB_REF(btn_confirm)
  return false;
}

bool Accessor_PopupSaveProgressSelection::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(tr_save_progress_items_root)
  QB_REF(save_progress_item_prefab)
  return false;
}

engine::Button* Accessor_PopupSaveProgressSelection_Item::select_button() const {
  if (!btn_select) return nullptr;
  // A Button on the wired object itself wins over one found through its children. The search can
  // still come up empty, so callers must check for null.
  if (auto* b = btn_select->game_object().get_component<engine::Button>()) return b;
  return btn_select->game_object().get_component_in_children<engine::Button>();
}

bool Accessor_PopupSaveProgressSelection_Item::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(anim)
  QB_REF(txt_level)
  QB_REF(txt_coins)
  QB_REF(txt_money)
  QB_REF(txt_gems)
  QB_REF(btn_select)
  return false;
}

// A clone's references start out pointing into the item it was copied from; remapping moves them
// to the matching parts of the clone. Without this, filling a cloned row would write into the
// source item's texts. A new field that points inside the item needs its own line here.
void Accessor_PopupSaveProgressSelection_Item::on_cloned(const engine::CloneMap& map) {
  anim = map.remap(anim.get());
  txt_level = map.remap(txt_level.get());
  txt_coins = map.remap(txt_coins.get());
  txt_money = map.remap(txt_money.get());
  txt_gems = map.remap(txt_gems.get());
  btn_select = map.remap(btn_select.get());
}

bool Accessor_PopupFriends::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(anim)
  QB_REF(tr_friend_items_root)
  QB_REF(friend_item_prefab)
  QB_REF(btn_visit_new_player_connected)
  QB_REF(btn_visit_new_player_connected_no_friends)
  QB_REF(btn_visit_new_player_not_connected)
  QB_REF(btn_invite)
  QB_REF(btn_connect_to_fb)
  return false;
}

bool Accessor_PopupInbox::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(anim)
  QB_REF(tr_inbox_root)
  QB_REF(inbox_item_prefab)
  QB_REF(btn_invite_connected_empty)
  QB_REF(btn_invite_connected_no_friends)
  QB_REF(btn_connect_to_fb)
  return false;
}

bool Accessor_PopupSendRequest::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(anim)
  QB_REF(tr_send_request_items_root)
  QB_REF(send_request_item_prefab)
  QB_REF(btn_send_request)
  QB_REF(btn_select_all)
  QB_REF(btn_invite)
  QB_REF(btn_connect_to_fb)
  return false;
}

bool Accessor_PopupRemoveFriend::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(desc_text)
  return false;
}

bool Accessor_PopupFacebook::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(txt_reward_coins_amount_connect_popup)
  QB_REF(txt_reward_coins_amount_success_popup)
  return false;
}

bool Accessor_PopupAssetBundleDownload::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(txt_desc)
  QB_REF(txt_progress)
  QB_REF(slider_progress)
  return false;
}

bool Accessor_PopupGenericRewards::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(tr_rewards_root)
  if (field == "go_rewards") {
    // go_rewards is a list, which bind cannot take, so it is handled by hand. Each use of the name
    // appends instead of replacing: three references called "go_rewards" give three entries, in
    // the order they arrive. Nothing here empties the list first.
    go_rewards.emplace_back(&target);
    return true;
  }
  return false;
}

bool Accessor_ResourcePanel::set_reference(std::string_view field, engine::GameObject& target) {
  // The comparison is case-sensitive, so the template has to write "txt_Value" with its capital V.
  QB_REF(txt_Value)
  QB_REF(anim)
  QB_REF(star_prefab_for_task_do)
  return false;
}

// btn_close here is this view's own field, separate from the one in Accessor_PopupBase that the
// back key uses; binding one does not fill the other.
bool Accessor_PopupUpdate::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(anim)
  QB_REF(btn_close)
  return false;
}

bool Accessor_PopupUpdateRewards::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(txt_description)
  return false;
}

bool Accessor_PopupSettings::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(txt_user_id)
  QB_REF(go_id_copied)
  QB_REF(anim_id_copied)
  QB_REF(btn_music)
  QB_REF(btn_sfx)
  QB_REF(btn_haptic)
  QB_REF(btn_info)
  QB_REF(btn_change_name)
  QB_REF(btn_save_progress)
  QB_REF(btn_help_support)
  QB_REF(btn_language)
  return false;
}

// Names are compared whole, so "btn" does not catch "btn_close" and the order of the lines does
// not matter.
bool Accessor_PopupChangeName::set_reference(std::string_view field, engine::GameObject& target) {
  QB_REF(name_text)
  QB_REF(name_field)
  QB_REF(btn)
  QB_REF(btn_close)
  return false;
}

#undef QB_REF

void register_popup_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupDownload>();
  registry.add<Accessor_PopupUserMigration>();
  registry.add<Accessor_PopupSaveProgressSelection>();
  registry.add<Accessor_PopupSaveProgressSelection_Item>();
  registry.add<Accessor_PopupFriends>();
  registry.add<Accessor_PopupInbox>();
  registry.add<Accessor_PopupSendRequest>();
  registry.add<Accessor_PopupRemoveFriend>();
  registry.add<Accessor_PopupFacebook>();
  registry.add<Accessor_PopupAssetBundleDownload>();
  registry.add<Accessor_PopupGenericRewards>();
  registry.add<Accessor_ResourcePanel>();
  registry.add<Accessor_PopupUpdate>();
  registry.add<Accessor_PopupUpdateRewards>();
  registry.add<Accessor_PopupSettings>();
  registry.add<Accessor_PopupChangeName>();
  // Without a schema the types are still registered and usable; only the declarations below are
  // skipped.
  if (!schema) return;
  using K = engine::PropertyKind;
  // The lists go by position: settings first, references second, required clips last. This is the
  // one declaration here with a setting, "text", matching the key that
  // Accessor_PopupDownload::apply_settings reads.
  schema->declare({"Accessor_PopupDownload", {{"text", K::Text}}, {"txt_progress", "slider_progress"}, {}, {}});
  // The eight references match the eight QB_REF lines of this view's set_reference. A name listed
  // only here would be declared but never bound, since set_reference would answer false for it.
  schema->declare(
      {"Accessor_PopupUserMigration",
       {},
       {"root_fixed_reward", "txt_fixed_reward", "root_levels_completed_amount", "txt_levels_completed_amount",
        "root_purchases_made_amount", "txt_purchases_made_amount", "txt_total_amount", "btn_confirm"},
       {},
       {}});
  schema->declare({"Accessor_PopupSaveProgressSelection",
                   {},
                   {"tr_save_progress_items_root", "save_progress_item_prefab"},
                   {},
                   {}});
  // The last list names the clips the item must come with; the empty braces beside each name
  // require no events in it.
  schema->declare({"Accessor_PopupSaveProgressSelection_Item",
                   {},
                   {"anim", "txt_level", "txt_coins", "txt_money", "txt_gems", "btn_select"},
                   {},
                   {{"ProgressItem_Reset_Device", {}}, {"ProgressItem_Reset_Cloud", {}}}});
  schema->declare({"Accessor_PopupFriends",
                   {},
                   {"anim", "tr_friend_items_root", "friend_item_prefab", "btn_visit_new_player_connected",
                    "btn_visit_new_player_connected_no_friends", "btn_visit_new_player_not_connected", "btn_invite",
                    "btn_connect_to_fb"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupInbox",
                   {},
                   {"anim", "tr_inbox_root", "inbox_item_prefab", "btn_invite_connected_empty",
                    "btn_invite_connected_no_friends", "btn_connect_to_fb"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupSendRequest",
                   {},
                   {"anim", "tr_send_request_items_root", "send_request_item_prefab", "btn_send_request",
                    "btn_select_all", "btn_invite", "btn_connect_to_fb"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupRemoveFriend", {}, {"desc_text"}, {}, {}});
  schema->declare({"Accessor_PopupFacebook",
                   {},
                   {"txt_reward_coins_amount_connect_popup", "txt_reward_coins_amount_success_popup"},
                   {},
                   {}});
  schema->declare({"Accessor_PopupAssetBundleDownload", {}, {"txt_desc", "txt_progress", "slider_progress"}, {}, {}});
  // "go_rewards" is listed once although a template may bind it several times, because the list
  // holds names and not counts.
  schema->declare({"Accessor_PopupGenericRewards", {}, {"tr_rewards_root", "go_rewards"}, {}, {}});
  schema->declare({"Accessor_PopupUpdate",
                   {},
                   {"anim", "btn_close"},
                   {},
                   {{"Reset_A_Forced", {}},
                    {"Reset_A_NonForced", {}},
                    {"Reset_B_Rewarded", {}},
                    {"Reset_B_NonRewarded", {}},
                    {"Reset_B_DataVersionMismatch", {}}}});
  schema->declare({"Accessor_PopupUpdateRewards", {}, {"txt_description"}, {}, {}});
  schema->declare({"Accessor_PopupSettings",
                   {},
                   {"txt_user_id", "go_id_copied", "anim_id_copied", "btn_music", "btn_sfx", "btn_haptic", "btn_info",
                    "btn_change_name", "btn_save_progress", "btn_help_support", "btn_language"},
                   {},
                   {{"PopupReset_Settings_HapticOn", {}},
                    {"PopupReset_Settings_HapticOff", {}},
                    {"PopupReset_Settings_EditNameOff", {}},
                    {"PopupReset_Settings_EditNameOn", {}},
                    {"PopupReset_Settings_EditNameOnGrayscale", {}},
                    {"PopupReset_SaveProgress_Google", {}},
                    {"Button_SignInFacebook", {}},
                    {"Button_SignOutFacebook", {}},
                    {"Button_SignInApple", {}},
                    {"Button_SignOutApple", {}},
                    {"Button_SignInGoogle", {}},
                    {"Button_SignOutGoogle", {}}}});
  schema->declare({"Accessor_PopupChangeName",
                   {},
                   {"name_text", "name_field", "btn", "btn_close"},
                   {},
                   {{"PopupReset_ChangeName_A1_EnterYourName", {}}, {"PopupReset_ChangeName_A2_EditYourName", {}}}});
  schema->declare({"Accessor_ResourcePanel", {}, {"txt_Value", "anim", "star_prefab_for_task_do"}, {}, {}});
}

}  // namespace Tovu
