/*
 * Records what the server client asks of the shell instead of showing it. Each popup opener files
 * one OpenRequest both in requests, the lasting history, and in open_popups, the stack that
 * popup_close_top shortens.
 */
#include "net/backend_shell.h"

#include <utility>

#include "engine/core/log.h"

namespace Tovu {

void BackendShellStandIn::popup_save_progress_selection_open(std::shared_ptr<Data> server_data) {
  OpenRequest r;
  r.popup = PopupID::Save_Progress_Selection;
  r.server_data = std::move(server_data);
  // The copy has to come before the move, which leaves r emptied for any later use.
  requests.push_back(r);
  open_popups.push_back(std::move(r));
}

void BackendShellStandIn::popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) {
  OpenRequest r;
  r.popup = PopupID::Generic;
  r.sub_id = sub_id;
  r.generic = std::move(options);
  requests.push_back(r);
  open_popups.push_back(std::move(r));
}

void BackendShellStandIn::popup_update_open(PopupUpdateOptions options) {
  OpenRequest r;
  r.popup = PopupID::Update;
  r.update = std::move(options);
  requests.push_back(r);
  open_popups.push_back(std::move(r));
}

void BackendShellStandIn::popup_close_top() {
  if (!open_popups.empty()) open_popups.pop_back();
}

void BackendShellStandIn::reload() {
  ++reloads;
  engine::Log::info("[backend] reload requested");
}

void BackendShellStandIn::social_login(SocialLoginData::Provider provider, SocialLoginData::LoginCallback cb) {
  logins.push_back(provider);
  if (login_script) {
    login_script(provider, std::move(cb));
    // The script now owns cb; falling through would call a moved-from callback and answer the
    // sign-in a second time.
    return;
  }
  // No provider can sign in on this desktop build.
  cb(false, false, std::nullopt);
}

void BackendShellStandIn::social_logout(SocialLoginData::Provider provider) { logouts.push_back(provider); }

}  // namespace Tovu
