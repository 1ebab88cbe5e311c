#pragma once
// MainPopupSaveProgress: the save-progress popups and the friends family.
// Save_Progress_Selection (50) lets the player pick this computer's progress or
// the server's when a sync finds them in conflict; the server client reads the
// pick from pspsv_ns. Save_Progress_Confirmation (58) asks the player to type "OK"
// and Save_Progress_Social_Login (43) keep their handlers, as do Friends (46),
// Inbox (44), Send_Request (45) and Remove_Friend (47), whose only behaviour is
// closing and switching layouts; nothing in the game opens them yet.

#include <cstdint>
#include <memory>
#include <string>

#include "core/data.h"
#include "core/enum_names.h"
#include "core/value.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupSaveProgress {
 public:
  static constexpr const char* SAVE_PROGRESS_OK_TEXT = "OK";
  static constexpr const char* SAVE_PROGRESS_TYPE_OK_MESSAGE = "You should type OK to approve.";

#define QB_SOCIAL_POPUP_RESET_STATES(X) X(ConnectedEmpty, 0) X(Connected, 1) X(ConnectedNoFriends, 2) X(NotConnected, 3)
  QB_MEMBER_ENUM(SocialPopupResetState, int32_t, QB_SOCIAL_POPUP_RESET_STATES)
#undef QB_SOCIAL_POPUP_RESET_STATES

  struct PopupSaveProgressSelectionVarsNonSerializable {
    // The data the player picked; null until a pick.
    std::shared_ptr<Data> selected_data;
    // The server's data the next opening shows (set by whoever opens the popup).
    std::shared_ptr<Data> server_data;
  };
  PopupSaveProgressSelectionVarsNonSerializable pspsv_ns;
  struct PopupSaveProgressConfirmationVarsNonSerializable {
    bool is_closed = false;
    bool is_approved = false;
    // The confirmation's text field (found at prepare).
    engine::InputField* input = nullptr;
  };
  PopupSaveProgressConfirmationVarsNonSerializable pspcv_ns;
  struct PopupSaveProgressSocialLoginVarsNonSerializable {};
  PopupSaveProgressSocialLoginVarsNonSerializable pspslv_ns;

  void popup_save_progress_selection_init_once() {}
  // The server's data; the local save is Main.ds.data.
  void popup_save_progress_selection_prepare(std::shared_ptr<Data> server_data);
  // Called by name: the server data of pspsv_ns.
  void popup_save_progress_selection_prepare_by_name();
  void popup_save_progress_selection_prepare_item(engine::GameObject& item, std::shared_ptr<Data> data);
  void popup_save_progress_add_data_selection_button_listener(engine::Button& button, std::shared_ptr<Data> data);
  void on_popup_save_progress_selection_item_clicked(std::shared_ptr<Data> data);

  void popup_save_progress_confirmation_init_once() {}
  void popup_save_progress_confirmation_prepare();
  void on_popup_save_progress_confirmation_confirm_clicked();
  void on_popup_save_progress_confirmation_cancel_clicked();
  // The typed text approves: "OK" in any letter case, nothing else.
  static bool popup_save_progress_confirmation_accepts(const std::string& typed);
  void popup_save_progress_social_login_prepare() {}

  void popup_friends_init_once() {}
  void popup_inbox_init_once() {}
  void popup_send_request_init_once() {}
  void popup_remove_friend_init_once() {}
  void popup_remove_friend_prepare() {}
  void popup_friends_prepare() {}
  void popup_inbox_prepare() {}
  void popup_send_request_prepare() {}
  void on_popup_friends_close_clicked();
  void on_popup_inbox_close_clicked();
  void on_popup_send_request_close_clicked();
  void on_popup_remove_friend_close_clicked();
  // The layout of that state ("PopupReset_<popup>_<state>"); none for
  // ConnectedEmpty on Friends and Send_Request.
  static std::string popup_social_reset_clip(PopupID popup, SocialPopupResetState state);
  void popup_friends_reset(SocialPopupResetState state);
  void popup_inbox_reset(SocialPopupResetState state);
  void popup_send_request_reset(SocialPopupResetState state);

  void register_popup_save_progress_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  void popup_social_reset(PopupID popup, SocialPopupResetState state);
};

}  // namespace Tovu
