/*
 * Declares components that hold references to the texts, buttons, sliders and animation players of
 * popups, with almost no logic of their own. Binding goes by name: set_reference receives a field
 * name and a target object, and popup code then works through the public members. The download
 * view also takes settings, and the save-progress item also overrides on_cloned, since it is a
 * view that gets copied. References start out unbound, so code that uses a part has to allow for a
 * template that did not supply it. One function at the end introduces the components to the
 * engine's registry and template schema.
 */
#pragma once
// The views of the download, migration, save-progress and friends popups, the
// launch screen's progress view, and views that scene data carries but nothing in
// the game reads yet. Each names its parts by reference from its template.

#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
// Names are enough here, because the registration function takes one by reference and the other by
// pointer.
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

// The views only refer to these two, so a source file that calls into either needs its full
// definition as well.
class AnimController_Button;
class AnimController_ToggleButton;

// The progress of a download: the launch screen's and the Download popup's.
class Accessor_PopupDownload final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupDownload)
  engine::Ref<engine::Text> txt_progress;
  // Bound separately from txt_progress, and no method here ties the two together, so a progress
  // update has to write both or the bar and the number disagree.
  engine::Ref<engine::Slider> slider_progress;
  // Holds "[PROGRESS]" where the percentage goes.
  std::string text = "[PROGRESS]%";
  // Settings arrive here, parts through set_reference. Until something replaces it, text keeps its
  // initial value, with which a progress of 45 reads "45%" once the placeholder is filled in.
  void apply_settings(const nlohmann::ordered_json& settings) override;
  // The result tells the binder whether the field name was accepted; the reward views, which share
  // this interface, answer false for a name they do not know.
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// Three of the amounts come as a pair of root object and text, so a whole row can be switched on
// or off without touching what its text says.
class Accessor_PopupUserMigration final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupUserMigration)
  engine::Ref<engine::GameObject> root_fixed_reward;
  engine::Ref<engine::Text> txt_fixed_reward;
  engine::Ref<engine::GameObject> root_levels_completed_amount;
  engine::Ref<engine::Text> txt_levels_completed_amount;
  engine::Ref<engine::GameObject> root_purchases_made_amount;
  engine::Ref<engine::Text> txt_purchases_made_amount;
  // Unlike the three amounts above it has no root object, so hiding it means going through the
  // text's own object.
  engine::Ref<engine::Text> txt_total_amount;
  engine::Ref<engine::Button> btn_confirm;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// Works as a container and a pattern: the choices are copies of save_progress_item_prefab, and
// both references have to be bound before a list can be built.
class Accessor_PopupSaveProgressSelection final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupSaveProgressSelection)
  engine::Ref<engine::Transform> tr_save_progress_items_root;
  // An inactive child of the popup, copied for each choice.
  engine::Ref<engine::GameObject> save_progress_item_prefab;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The view of one choice. Each copy needs references to its own parts, so cloning matters here in
// a way it does not for a popup that exists once.
class Accessor_PopupSaveProgressSelection_Item final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupSaveProgressSelection_Item)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Text> txt_level;
  engine::Ref<engine::Text> txt_coins;
  engine::Ref<engine::Text> txt_money;
  engine::Ref<engine::Text> txt_gems;
  // Refers to the animation controller rather than to the button itself; code that wants to listen
  // for clicks goes through select_button().
  engine::Ref<AnimController_Button> btn_select;
  // The button of btn_select.
  engine::Button* select_button() const;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
  // Points the references at the copy's own parts. Without this step a copy would keep the
  // source's references, and filling in one choice would write to the texts of another.
  void on_cloned(const engine::CloneMap& map) override;
};

// The views below only hold their parts: nothing opens their popups yet.
class Accessor_PopupFriends final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupFriends)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Transform> tr_friend_items_root;
  engine::Ref<engine::GameObject> friend_item_prefab;
  // The three visit buttons are separate objects, so a click handler has to be attached to each of
  // them.
  engine::Ref<engine::Button> btn_visit_new_player_connected;
  engine::Ref<engine::Button> btn_visit_new_player_connected_no_friends;
  engine::Ref<engine::Button> btn_visit_new_player_not_connected;
  engine::Ref<engine::Button> btn_invite;
  engine::Ref<engine::Button> btn_connect_to_fb;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupInbox final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupInbox)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Transform> tr_inbox_root;
  engine::Ref<engine::GameObject> inbox_item_prefab;
  engine::Ref<engine::Button> btn_invite_connected_empty;
  engine::Ref<engine::Button> btn_invite_connected_no_friends;
  engine::Ref<engine::Button> btn_connect_to_fb;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupSendRequest final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupSendRequest)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Transform> tr_send_request_items_root;
  engine::Ref<engine::GameObject> send_request_item_prefab;
  engine::Ref<engine::Button> btn_send_request;
  engine::Ref<engine::Button> btn_select_all;
  engine::Ref<engine::Button> btn_invite;
  engine::Ref<engine::Button> btn_connect_to_fb;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupRemoveFriend final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupRemoveFriend)
  engine::Ref<engine::Text> desc_text;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupFacebook final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupFacebook)
  engine::Ref<engine::Text> txt_reward_coins_amount_connect_popup;
  engine::Ref<engine::Text> txt_reward_coins_amount_success_popup;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupAssetBundleDownload final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupAssetBundleDownload)
  engine::Ref<engine::Text> txt_desc;
  engine::Ref<engine::Text> txt_progress;
  engine::Ref<engine::Slider> slider_progress;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupGenericRewards final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupGenericRewards)
  engine::Ref<engine::Transform> tr_rewards_root;
  // A list whose length this class does not fix, so check the size before indexing; it is empty
  // until something is bound.
  std::vector<engine::Ref<engine::GameObject>> go_rewards;
  void dummy() {}
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_ResourcePanel final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_ResourcePanel)
  engine::Ref<engine::Text> txt_Value;
  engine::Ref<engine::ClipPlayer> anim;
  // An object kept as a pattern or extra part, held apart from txt_Value and anim, so the panel
  // can be used without it being bound.
  engine::Ref<engine::GameObject> star_prefab_for_task_do;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The update popup: its layouts are clips of anim ("Reset_A_*" forced or not,
// "Reset_B_*" what the update brings); the close button goes with the forced layout.
class Accessor_PopupUpdate final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupUpdate)
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::Button> btn_close;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

class Accessor_PopupUpdateRewards final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupUpdateRewards)
  engine::Ref<engine::Text> txt_description;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The settings popup. The root also carries the popup's clip player with its layouts.
class Accessor_PopupSettings final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupSettings)
  engine::Ref<engine::Text> txt_user_id;
  engine::Ref<engine::GameObject> go_id_copied;
  // Not the player of the popup's layouts: that one sits on the root and has no member here, so
  // take it from the root object.
  engine::Ref<engine::ClipPlayer> anim_id_copied;
  // These three are toggle controllers, while the entries below are plain buttons, so the two
  // groups have different types to work with.
  engine::Ref<AnimController_ToggleButton> btn_music;
  engine::Ref<AnimController_ToggleButton> btn_sfx;
  engine::Ref<AnimController_ToggleButton> btn_haptic;
  engine::Ref<engine::Button> btn_info;
  engine::Ref<engine::Button> btn_change_name;
  engine::Ref<engine::Button> btn_save_progress;
  engine::Ref<engine::Button> btn_help_support;
  engine::Ref<engine::Button> btn_language;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The change-name popup: the text inside the name field, confirm and close.
class Accessor_PopupChangeName final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupChangeName)
  engine::Ref<engine::Text> name_text;
  engine::Ref<engine::InputField> name_field;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Button> btn_close;
  bool set_reference(std::string_view field, engine::GameObject& target) override;
};

// The registry is required, while the schema is a pointer; the matching function for the reward
// views takes a null schema to mean that just the components are registered.
void register_popup_view_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
