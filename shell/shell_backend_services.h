#pragma once
// ShellBackendServices: what the server client asks of the shell, answered by the
// game's own popup and screen managers, its reload and its sign-in (MainSocial).
// Installed as the server client's shell at start-up, in place of its stand-in.
// The save-progress choice and the update popup open their popups by id; the
// choice is read from the popup's state (Main::pspsv_ns), which a pick sets.

#include <memory>

#include "net/backend_shell.h"

namespace Tovu {

class Main;

class ShellBackendServices final : public BackendShell {
 public:
  explicit ShellBackendServices(Main& main) : main_(main) {}

  void popup_save_progress_selection_open(std::shared_ptr<Data> server_data) override;
  std::shared_ptr<Data> popup_save_progress_selection_selected() override;
  void popup_save_progress_selection_clear() override;
  void popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) override;
  void popup_update_open(PopupUpdateOptions options) override;
  void popup_close_top() override;
  bool popup_any_open_or_queued() override;
  bool screen_is_switching() override;
  ScreenID active_screen_id() override;
  void reload() override;
  void social_login(SocialLoginData::Provider provider, SocialLoginData::LoginCallback cb) override;
  void social_logout(SocialLoginData::Provider provider) override;

 private:
  Main& main_;
  bool update_refusal_logged_ = false;
};

}  // namespace Tovu
