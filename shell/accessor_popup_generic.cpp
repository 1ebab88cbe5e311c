/*
 * Drives the message dialog through prepared clips instead of code for each message. layout_clips
 * builds the clip names, and register_popup_generic_components declares them to the schema and
 * ties the event names to set_header and set_message. sample_layout then poses one clip and runs
 * its time-0 events, which puts the texts in place. The event table therefore has to be defined
 * before a layout is sampled, or its texts find no handler.
 */
#include "shell/accessor_popup_generic.h"

#include "core/enum_names.h"
#include "core/popup_sub_id.h"
#include "core/util_anim.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/render/template_schema.h"
#include "net/backend_shell.h"

namespace Tovu {

namespace {

// The sub ids the game opens the Generic popup with, each with its layout.
constexpr PopupSubID LAYOUT_SUB_IDS[] = {
    PopupSubID::Team_Demote,
    PopupSubID::Team_KickOut,
    PopupSubID::Team_Leave1,
    PopupSubID::Team_Leave2,
    PopupSubID::Team_Leave3,
    PopupSubID::Team_Promote,
    PopupSubID::Connection_AppleCanceled,
    PopupSubID::Connection_AppleFailed,
    PopupSubID::Connection_AppleSuccess,
    PopupSubID::Connection_FacebookCanceled,
    PopupSubID::Connection_FacebookFailed,
    PopupSubID::Connection_FacebookSuccess,
    PopupSubID::Connection_GoogleCanceled,
    PopupSubID::Connection_GoogleFailed,
    PopupSubID::Connection_GoogleSuccess,
    PopupSubID::AccountDeletion,
    PopupSubID::AccountDeletionSuccess,
    PopupSubID::AccountDeletionFail,
};

}  // namespace

const std::vector<std::string>& Accessor_PopupGeneric::layout_clips() {
  static const std::vector<std::string> clips = [] {
    std::vector<std::string> out{"PopupReset"};
    // The clip name is built from the enum's own name, so Team_Leave1 needs a clip called
    // "PopupReset_Generic_Team_Leave1"; renaming the enum value changes which clip the popup must
    // hold.
    for (PopupSubID id : LAYOUT_SUB_IDS) out.push_back("PopupReset_Generic_" + std::string(enum_name(id)));
    for (const auto& type : enum_entries<PopupGenericType>()) {
      out.push_back("PopupReset_Generic_" + std::string(type.name));
    }
    return out;
  }();
  return clips;
}

void Accessor_PopupGeneric::set_header(const std::string& text) {
  if (txt_header) txt_header->set_text(text);
}

void Accessor_PopupGeneric::set_message(const std::string& text) {
  if (txt_desc) txt_desc->set_text(text);
}

engine::Button* Accessor_PopupGeneric::first_active_button(engine::Transform* container) {
  if (!container || !container->game_object().active_in_hierarchy()) return nullptr;
  // The hierarchy check also covers parents, so a button that is on inside a switched-off group is
  // passed over.
  for (engine::Button* button : container->game_object().get_components_in_children<engine::Button>()) {
    if (button->game_object().active_in_hierarchy()) return button;
  }
  return nullptr;
}

bool Accessor_PopupGeneric::sample_layout(engine::ClipPlayer& player, const std::string& clip) {
  engine::ClipState* state = player.state(clip);
  if (!state) return false;
  Util::anim_sample_zero(player, *state);
  // Sampling poses without events; a layout's texts are its events at time 0.
  const engine::ClipPtr held = state->clip_ptr();
  // held keeps the clip alive through the loop even if a handler makes the player drop it.
  // Breaking at the first later event relies on events being sorted by time: with times 0, 0 and
  // 0.5 the first two run.
  for (const engine::ClipEvent& event : held->events()) {
    if (event.time > 0) break;
    // Each event is offered to every component on the player's own object, and those without a
    // table or a matching method are skipped. The popup view must sit on that same object to
    // receive its texts.
    for (engine::Component* component : player.game_object().get_components<engine::Component>()) {
      const engine::ClipEventTable* table = engine::ClipEventTable::find_table(*component);
      if (!table) continue;
      if (const auto* handler = table->find(event.method)) (*handler)(*component, event.text ? &*event.text : nullptr);
    }
  }
  return true;
}

bool Accessor_PopupGeneric::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "txt_desc") {
    txt_desc = target.get_component<engine::Text>();
    return true;
  }
  if (field == "txt_header") {
    txt_header = target.get_component<engine::Text>();
    return true;
  }
  if (field == "tr_confirm_buttons") {
    tr_confirm_buttons = &target.transform();
    return true;
  }
  if (field == "tr_decline_buttons") {
    tr_decline_buttons = &target.transform();
    return true;
  }
  if (field == "btn_ok") {
    btn_ok = target.get_component<engine::Button>();
    return true;
  }
  if (field == "anim") {
    anim = target.get_component<engine::ClipPlayer>();
    return true;
  }
  return false;
}

void register_popup_generic_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupGeneric>();
  engine::ClipEventTable::define<Accessor_PopupGeneric>()
      .on("set_header", &Accessor_PopupGeneric::set_header)
      .on("set_message", &Accessor_PopupGeneric::set_message);
  // The runtime registration above is complete without a schema; the clip list only serves the
  // template declaration.
  if (!schema) return;
  std::vector<engine::RequiredClip> clips;
  for (const std::string& clip : Accessor_PopupGeneric::layout_clips()) {
    // Every layout names its texts, so a layout never shows the last one's.
    if (clip == "PopupReset") {
      clips.push_back({clip, {"set_header", "set_message"}});
    } else {
      clips.push_back({clip, {}});
    }
  }
  // These reference names must stay the same as the strings compared in set_reference, which
  // returns false for a name it does not know.
  schema->declare({"Accessor_PopupGeneric",
                   {},
                   {"txt_desc", "txt_header", "tr_confirm_buttons", "tr_decline_buttons", "btn_ok", "anim"},
                   {},
                   std::move(clips)});
}

}  // namespace Tovu
