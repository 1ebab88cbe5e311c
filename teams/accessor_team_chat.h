#pragma once
// The view records of the team chat: the popup with its row templates and input, a
// chat row, a notice row and a help request row. MainTeam fills and drives them.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class Button;
class ClipPlayer;
class ComponentRegistry;
class InputField;
class ScrollRect;
class Slider;
class TemplateSchema;
class Text;
}  // namespace engine

namespace Tovu {

class Accessor_PopupTeamChat final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamChat)

  engine::Ref<engine::Transform> tr_chat_content_root;
  engine::Ref<engine::GameObject> template_row_chat_me;
  engine::Ref<engine::GameObject> template_row_chat_friend;
  engine::Ref<engine::GameObject> template_row_notification;
  engine::Ref<engine::GameObject> template_row_request_me;
  engine::Ref<engine::GameObject> template_row_request_friend;
  engine::Ref<engine::Button> btn_message;
  engine::Ref<engine::Button> btn_request;
  engine::Ref<engine::InputField> hidden_message_input;
  // The scroll view of the rows (not a template field: found above the content).
  engine::Ref<engine::ScrollRect> scroll;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamChat_MessageRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamChat_MessageRow)

  engine::Ref<engine::Text> txt_user_name;
  engine::Ref<engine::Text> txt_message_time;
  engine::Ref<engine::Text> txt_content;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamChat_NotificationRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamChat_NotificationRow)

  // Every text under the referenced object; each gets the member's name.
  std::vector<engine::Ref<engine::Text>> txt_notification;
  // The member the notice is about, as shown (for the state dump).
  std::string from;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

class Accessor_PopupTeamChat_RequestFriendRow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_PopupTeamChat_RequestFriendRow)

  engine::Ref<engine::Text> txt_requesting_player;
  engine::Ref<engine::Slider> sl_request;
  engine::Ref<engine::Button> btn_help;
  engine::Ref<engine::ClipPlayer> anim_life;
  // The requester's client id.
  std::string user_id;
  // This player has answered the request.
  bool already_helped = false;
  // The "+N" text that rises after a help (optional in the template).
  engine::Ref<engine::Text> txt_currency_tween;
  // The requester as shown (for the state dump).
  std::string from;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;
};

void register_team_chat_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
