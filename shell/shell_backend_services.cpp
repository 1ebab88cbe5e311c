/*
 * Forwards the server client's requests to Main, mostly one call each, and answers its questions
 * from the popup and screen state in pv_ns and pspsv_ns. The save-progress choice spans three
 * calls: open hands over the server's data, selected is polled until it is non-null, and clear
 * drops the choice.
 */
#include "shell/shell_backend_services.h"

#include <utility>

#include "core/util_time.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

void ShellBackendServices::popup_save_progress_selection_open(std::shared_ptr<Data> data) {
  // Stored before the popup is requested, so the data is in place whenever the popup opens.
  main_.pspsv_ns.server_data = std::move(data);
  main_.popup_open(PopupID::Save_Progress_Selection);
}

std::shared_ptr<Data> ShellBackendServices::popup_save_progress_selection_selected() {
  return main_.pspsv_ns.selected_data;
}

void ShellBackendServices::popup_save_progress_selection_clear() { main_.pspsv_ns.selected_data.reset(); }

void ShellBackendServices::popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) {
  main_.popup_generic_open(std::move(options), sub_id);
}

void ShellBackendServices::popup_update_open(PopupUpdateOptions options) {
  // Without a store page the refusal cannot be acted on: it is shown like an
  // optional update, at most once a UTC day, and said once a session.
  if (!MainPopupUpdate::store_page_available() && main_.ds.data &&
      MainPopupRateUs::utc_days_between(main_.ds.data->new_version_available_data.last_shown_at_ut,
                                        Util::time_unix()) == 0) {
    if (!update_refusal_logged_) {
      update_refusal_logged_ = true;
      engine::Log::warning("[update] the server asks for a newer build; shown once today already, no store page");
    }
    return;
  }
  main_.popup_open(PopupID::Update, Value{{"is_forced", options.is_forced}, {"reset_name", options.reset_name}});
}

void ShellBackendServices::popup_close_top() { main_.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

bool ShellBackendServices::popup_any_open_or_queued() {
  // Queued requests count as well, so a popup just asked for is reported before it is on screen.
  return !main_.pv_ns.open_popups.empty() || !main_.pv_ns.popup_open_close_queue.empty();
}

bool ShellBackendServices::screen_is_switching() { return main_.pv_ns.is_screen_switching; }

ScreenID ShellBackendServices::active_screen_id() { return main_.pv_ns.active_screen_id; }

void ShellBackendServices::reload() { main_.reload(); }

void ShellBackendServices::social_login(SocialLoginData::Provider provider, SocialLoginData::LoginCallback cb) {
  main_.social_login(provider, std::move(cb));
}

void ShellBackendServices::social_logout(SocialLoginData::Provider provider) { main_.social_logout(provider); }

}  // namespace Tovu
