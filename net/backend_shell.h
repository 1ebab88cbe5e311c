#pragma once
// BackendShell: what the server client asks of the shell: the popups it opens (one
// small function per popup), the screen and popup state its waits look at, the
// reload and the social sign-in. The popup and screen managers and the sign-in
// services provide it; until they are wired in, BackendShellStandIn records every
// request and holds the popups open until someone answers them (tests drive whole
// flows that way; the game shows nothing and a flow waiting for a screen waits).
//
// All calls come from the game thread, inside the server client's frame tasks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/popup_id.h"
#include "core/popup_sub_id.h"
#include "core/screen_id.h"
#include "core/social_login.h"

namespace Tovu {

struct Data;

#define QB_POPUP_GENERIC_TYPES(X) X(None, 0) X(Custom, 1) X(Custom_OkCancel, 2)
QB_ENUM(PopupGenericType, int32_t, QB_POPUP_GENERIC_TYPES)
#undef QB_POPUP_GENERIC_TYPES

// Main::PopupGenericOpenOptions: the data of popup Generic.
struct PopupGenericOpenOptions {
  PopupGenericType pgt = PopupGenericType::None;
  std::function<void()> confirm_func;
  std::function<void()> decline_func;
  std::string custom_message;
  std::string custom_header;
  std::string custom_ok_button_name;
  std::string custom_cancel_button_name;
};

// Main::PopupUpdateOptions: the data of popup Update.
struct PopupUpdateOptions {
  bool is_forced = false;
  std::string reset_name;
};

class BackendShell {
 public:
  virtual ~BackendShell() = default;

  // Popup Save_Progress_Selection (50) with the server's save data; the player's tap
  // sets the selected data, and the popup stays open.
  virtual void popup_save_progress_selection_open(std::shared_ptr<Data> server_data) = 0;
  // The data the player tapped in that popup, or null.
  virtual std::shared_ptr<Data> popup_save_progress_selection_selected() = 0;
  virtual void popup_save_progress_selection_clear() = 0;
  // Popup Generic (69) with its options and sub id.
  virtual void popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) = 0;
  // Popup Update (32).
  virtual void popup_update_open(PopupUpdateOptions options) = 0;
  // Queues the closing of the top popup (button 0).
  virtual void popup_close_top() = 0;

  // A popup is open or an open or close request is queued.
  virtual bool popup_any_open_or_queued() = 0;
  virtual bool screen_is_switching() = 0;
  // ScreenID::None while no screen is active.
  virtual ScreenID active_screen_id() = 0;

  // Stops the frame tasks of the main object and starts the game again.
  virtual void reload() = 0;

  // The provider's sign-in; the callback is called once, on the game thread.
  virtual void social_login(SocialLoginData::Provider provider, SocialLoginData::LoginCallback cb) = 0;
  virtual void social_logout(SocialLoginData::Provider provider) = 0;
};

// Records each request; popups stay open until closed through close_top() or
// answered by the test. No provider can sign in (the desktop has none), unless a
// test scripts the sign-in.
class BackendShellStandIn final : public BackendShell {
 public:
  struct OpenRequest {
    PopupID popup = PopupID::None;
    PopupSubID sub_id = PopupSubID::None;
    PopupGenericOpenOptions generic;
    PopupUpdateOptions update;
    std::shared_ptr<Data> server_data;
  };

  void popup_save_progress_selection_open(std::shared_ptr<Data> server_data) override;
  std::shared_ptr<Data> popup_save_progress_selection_selected() override { return selected_data; }
  void popup_save_progress_selection_clear() override { selected_data.reset(); }
  void popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) override;
  void popup_update_open(PopupUpdateOptions options) override;
  void popup_close_top() override;
  bool popup_any_open_or_queued() override { return !open_popups.empty(); }
  bool screen_is_switching() override { return is_screen_switching; }
  ScreenID active_screen_id() override { return screen; }
  void reload() override;
  void social_login(SocialLoginData::Provider provider, SocialLoginData::LoginCallback cb) override;
  void social_logout(SocialLoginData::Provider provider) override;

  // Every open request, oldest first; the open ones as a stack, top last.
  std::vector<OpenRequest> requests;
  std::vector<OpenRequest> open_popups;
  std::shared_ptr<Data> selected_data;
  ScreenID screen = ScreenID::None;
  bool is_screen_switching = false;
  int reloads = 0;
  std::vector<SocialLoginData::Provider> logins;
  std::vector<SocialLoginData::Provider> logouts;
  // A test's sign-in: answers the request (at once or later, through the callback).
  std::function<void(SocialLoginData::Provider, SocialLoginData::LoginCallback)> login_script;
};

}  // namespace Tovu
