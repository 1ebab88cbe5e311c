/*
 * Runs the two settings popups, Settings and Settings_Old, through one shared set of methods. The
 * init call stores which popup is meant in psv_ns.popup_id and connects the buttons; settings_view
 * uses that id each time to find the view, so init has to come first. Prepare redraws everything
 * from the save and subscribes to team data changes, and closing the popup or sending it to the
 * back ends that subscription. Toggle handlers flip a saved setting, save it and then act on the
 * new value. Signing in with a provider runs as a coroutine that keeps input disabled until the
 * link attempt is over.
 */
#include "shell/main_popup_settings.h"

#include <utility>

#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/clipboard.h"
#include "game/main.h"
#include "shell/accessor_popup_views.h"
#include "shell/anim_controller_toggle_button.h"

namespace Tovu {

using engine::Log;
using Provider = SocialLoginData::Provider;

namespace {

// Built once, on first use, and shared by subscribing and unsubscribing so that both always name
// the same message.
const MHubMessage& team_data_changed_key() {
  static const MHubMessage key{MHubMessageType::Team_Data_Changed, std::nullopt, std::nullopt, {}};
  return key;
}

// Identifies the subscription together with its owner. Unsubscribing passes these two with an
// empty function, so the text must be the same in each place.
constexpr const char* EDIT_NAME_LISTENER = "popup_settings_update_edit_name_state";

// A missing player or clip is skipped silently, so a layout without some of the clips can still
// use the same code.
void sample(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

// Selected (the "off" look) when the setting is off; no listener hears it.
void show_toggle(AnimController_ToggleButton* toggle, bool setting_on) {
  if (!toggle) return;
  // The false matters: a click listener inverts the stored setting, so a redraw that notified it
  // would change the very value being shown.
  if (setting_on) {
    toggle->on_unselected(false);
  } else {
    toggle->on_selected(false);
  }
}

}  // namespace

Main& MainPopupSettings::main() { return static_cast<Main&>(*this); }

// Looks the view up afresh on every call, on the canvas first and then among its children. Null
// means the id has no canvas or the canvas has no view, and callers must expect it.
Accessor_PopupSettings* MainPopupSettings::settings_view() {
  Main& m = main();
  const auto index = static_cast<size_t>(psv_ns.popup_id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (auto* view = canvas->get_component<Accessor_PopupSettings>()) return view;
  return canvas->get_component_in_children<Accessor_PopupSettings>(true);
}

namespace {

// Takes the player from the view's own object, not from its children, and passes a missing view on
// as null, which sample accepts.
engine::ClipPlayer* settings_anim(Accessor_PopupSettings* view) {
  return view ? view->game_object().get_component<engine::ClipPlayer>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- popup handlers

void MainPopupSettings::popup_settings_init_once() {
  // Set before the common part, which already looks up the view by this id. The old popup's init
  // writes the same field, so the later of the two decides which view the other methods work on.
  psv_ns.popup_id = PopupID::Settings;
  popup_settings_init_once_common();
}

void MainPopupSettings::popup_settings_old_init_once() {
  psv_ns.popup_id = PopupID::Settings_Old;
  popup_settings_init_once_common();
}

// Meant to run once per view: the click listeners are added without removing earlier ones, so a
// second run would make one click call its handler twice.
void MainPopupSettings::popup_settings_init_once_common() {
  Main& m = main();
  Accessor_PopupSettings* view = settings_view();
  if (!view) return;
  // Absent buttons are skipped, which lets both popups share this wiring even if one lacks some of
  // them. The listeners hold Main by reference, so it must outlive the view.
  const auto toggle = [](engine::Ref<AnimController_ToggleButton>& t, const char* name, std::function<void()> fn) {
    if (t) t->add_runtime_listener(name, std::move(fn));
  };
  toggle(view->btn_music, "on_popup_settings_music_clicked", [&m] { m.on_popup_settings_music_clicked(); });
  toggle(view->btn_sfx, "on_popup_settings_sound_clicked", [&m] { m.on_popup_settings_sound_clicked(); });
  toggle(view->btn_haptic, "on_popup_settings_haptic_clicked", [&m] { m.on_popup_settings_haptic_clicked(); });
  const auto click = [](engine::Ref<engine::Button>& b, const char* name, std::function<void()> fn) {
    if (!b) return;
    b->on_click.add_listener(std::move(fn));
    b->add_runtime_handler(name);
  };
  click(view->btn_info, "on_popup_settings_info_clicked", [&m] { m.on_popup_settings_info_clicked(); });
  click(view->btn_change_name, "on_popup_settings_change_name_clicked",
        [&m] { m.on_popup_settings_change_name_clicked(); });
  click(view->btn_help_support, "on_popup_settings_help_support_clicked",
        [&m] { m.on_popup_settings_help_support_clicked(); });
  // The user id, close and social login buttons get no listener here; their handlers are offered
  // by name in register_popup_settings_calls.
  click(view->btn_language, "on_popup_settings_language_clicked", [&m] { m.on_popup_settings_language_clicked(); });
}

void MainPopupSettings::settings_refresh_toggles() {
  Main& m = main();
  Accessor_PopupSettings* view = settings_view();
  if (!view || !m.ds.data) return;
  const auto& st = m.ds.data->settings;
  show_toggle(view->btn_sfx.get(), st.is_sfx_on);
  show_toggle(view->btn_music.get(), st.is_music_on);
  // The haptic toggle is redrawn only while its object is active. In popup_settings_prepare the
  // HapticOn or HapticOff layout is applied earlier, so this check sees its result.
  if (view->btn_haptic && view->btn_haptic->game_object().active_in_hierarchy()) {
    show_toggle(view->btn_haptic.get(), st.is_haptic_on);
  }
}

// Also runs when the popup returns from the back, so each step must bear repeating and start from
// whatever state the last visit left.
void MainPopupSettings::popup_settings_prepare() {
  Main& m = main();
  Accessor_PopupSettings* view = settings_view();
  if (!view) return;
  engine::ClipPlayer* anim = settings_anim(view);
  sample(anim, std::string("PopupReset_Settings_") + (Util::is_haptic_supported() ? "HapticOn" : "HapticOff"));
  // A click on the user id switches this notice on, so it is hidden again for the new showing.
  if (view->go_id_copied) view->go_id_copied->set_active(false);
  if (view->txt_user_id && m.ds.data) view->txt_user_id->set_text("Your ID: " + m.ds.data->get_client_id());
  MHubCallback cb;
  cb.owner = this;
  cb.name = EDIT_NAME_LISTENER;
  cb.fn = [&m](const MHubMessage&) { m.popup_settings_update_edit_name_state(); };
  // Any subscription from an earlier prepare is dropped before the new one is added, so one team
  // change leads to one refresh however often the popup was prepared.
  m.mhub_unsub(team_data_changed_key(), MHubCallback{this, EDIT_NAME_LISTENER, {}});
  m.mhub_sub(team_data_changed_key(), std::move(cb));
  popup_settings_update_edit_name_state();
  psv_ns.co = {};
  settings_refresh_toggles();
  // Sampled before the social login refresh, so the sign-in and sign-out clips have the last word
  // on whatever both of them touch.
  sample(anim, "PopupReset_SaveProgress_Google");
  m.google_is_logged_in([](bool) {});
  // The buttons follow the ids stored in the save. The replies to the two login queries around
  // this line are ignored, as their callbacks are empty.
  popup_settings_social_login_refresh();
  m.fb_is_logged_in([](bool) {});
}

void MainPopupSettings::popup_settings_old_prepare() { popup_settings_prepare(); }
void MainPopupSettings::popup_settings_front_from_back() { popup_settings_prepare(); }
void MainPopupSettings::popup_settings_old_front_from_back() { popup_settings_prepare(); }

// Counterpart of popup_settings_prepare, shared by closing and sending to the back for both
// popups. While in the back the popup hears no team changes; the prepare on its return catches up.
void MainPopupSettings::settings_stop() {
  psv_ns.co.stop();
  psv_ns.co = {};
  main().mhub_unsub(team_data_changed_key(), MHubCallback{this, EDIT_NAME_LISTENER, {}});
}

void MainPopupSettings::popup_settings_closed() { settings_stop(); }
void MainPopupSettings::popup_settings_sent_to_back() { settings_stop(); }
void MainPopupSettings::popup_settings_old_closed() { settings_stop(); }
void MainPopupSettings::popup_settings_old_sent_to_back() { settings_stop(); }

// ---------------------------------------------------------------- buttons

void MainPopupSettings::on_popup_settings_music_clicked() {
  Main& m = main();
  if (!m.ds.data) return;
  auto& st = m.ds.data->settings;
  // Flipped and saved first, because the sound code below is handed the new value.
  st.is_music_on = !st.is_music_on;
  m.ds.save(false);
  m.main_sound_music_setting_updated(st.is_music_on);
}

void MainPopupSettings::on_popup_settings_sound_clicked() {
  Main& m = main();
  if (!m.ds.data) return;
  auto& st = m.ds.data->settings;
  st.is_sfx_on = !st.is_sfx_on;
  m.ds.save(false);
  m.main_sound_sfx_setting_updated(st.is_sfx_on);
}

void MainPopupSettings::on_popup_settings_haptic_clicked() {
  Main& m = main();
  if (!m.ds.data) return;
  auto& st = m.ds.data->settings;
  st.is_haptic_on = !st.is_haptic_on;
  m.ds.save(false);
  // Built after the flip, so the name tells the new state: switching from off to on reports
  // "meta-haptic-on".
  m.analytics_message_button_click(std::string("meta-haptic-") + (st.is_haptic_on ? "on" : "off"));
  // The pulse comes only on switching on, as a sample of what was enabled; switching off stays
  // still.
  if (st.is_haptic_on) {
    Log::info("[settings] haptic pulse Success");
    Util::haptic(Util::HapticFeedbackType::Success);
  }
}

void MainPopupSettings::on_popup_settings_userid_clicked() {
  Main& m = main();
  Accessor_PopupSettings* view = settings_view();
  if (view && view->go_id_copied) view->go_id_copied->set_active(true);
  if (view && view->anim_id_copied && view->anim_id_copied->has("ID_Copied_Tween")) {
    // Stopping first makes a second click during the animation start it again from the beginning.
    view->anim_id_copied->stop();
    view->anim_id_copied->play("ID_Copied_Tween");
  }
  // The notice above appears even without a loaded save, but there is then no id to put on the
  // clipboard.
  if (!m.ds.data) return;
  // Created on the first copy and kept in psv_ns for later ones, which is also how
  // clipboard_state_json knows whether anything was copied.
  if (!psv_ns.clipboard) psv_ns.clipboard = std::make_shared<engine::DesktopClipboard>(false);
  psv_ns.clipboard->set_text(m.ds.data->get_client_id());
}

void MainPopupSettings::on_popup_settings_info_clicked() { main().popup_open(PopupID::Information); }

void MainPopupSettings::on_popup_settings_change_name_clicked() {
  Main& m = main();
  // At a count of 3 the player gets a message in place of the popup; the button's grey look for
  // this case comes from popup_settings_update_edit_name_state.
  if (m.name_change_count() == 3) {
    Util::show_message(NAME_CHANGED_ONCE);
    return;
  }
  m.popup_open(PopupID::Change_Name);
}

void MainPopupSettings::on_popup_settings_help_support_clicked() { main().helpshift_show_faq(); }

void MainPopupSettings::on_popup_settings_language_clicked() {}

void MainPopupSettings::on_popup_settings_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

void MainPopupSettings::on_popup_settings_social_login_fb_clicked() {
  settings_social_clicked(static_cast<int32_t>(Provider::fb));
}
void MainPopupSettings::on_popup_settings_social_login_apple_clicked() {
  settings_social_clicked(static_cast<int32_t>(Provider::apple));
}
void MainPopupSettings::on_popup_settings_social_login_google_clicked() {
  settings_social_clicked(static_cast<int32_t>(Provider::google));
}

namespace {

// Null means there is no account record at all, which differs from a record whose id is unset. The
// result points into the save, so it should be used at once and not kept. A provider other than fb
// or apple reads the Google id.
const std::optional<std::string>* stored_id(Main& m, Provider p) {
  if (!m.ds.data || !m.ds.data->client_only_data) return nullptr;
  auto& a = m.ds.data->client_only_data->account;
  return p == Provider::fb ? &a.fb_uid : p == Provider::apple ? &a.apple_uid : &a.google_uid;
}

bool has_id(Main& m, Provider p) {
  const auto* id = stored_id(m, p);
  // Signed in means all three: a record exists, the id is set and it is not an empty string.
  return id && *id && !(*id)->empty();
}

}  // namespace

void MainPopupSettings::settings_social_clicked(int32_t provider) {
  Main& m = main();
  const auto p = static_cast<Provider>(provider);
  // Disabled before either path begins, so each path has to enable input again: signing out does
  // it at the end of this method, linking at the end of settings_link_co.
  m.input_disable_all();
  // One button serves both directions: without a stored id the click starts a link, with one it
  // signs out.
  if (!has_id(m, p)) {
    engine::Engine::current().scheduler().start(settings_link_co(provider), &m, "popup_settings_link");
    return;
  }
  if (p == Provider::fb) m.fb_logout();
  if (p == Provider::apple) m.apple_logout();
  if (p == Provider::google) m.google_logout();
  // Comes after the logout call because the button looks are worked out from the ids stored at
  // this moment.
  popup_settings_social_login_refresh();
  m.input_enable_all();
}

engine::Task MainPopupSettings::settings_link_co(int32_t provider) {
  Main& m = main();
  engine::Task body = m.backend_link_co(static_cast<Provider>(provider), std::nullopt);
  // The result callback is empty on purpose of flow: success or failure is not examined here but
  // shows in whether an id is stored when the buttons are refreshed.
  engine::Task op = m.backend_op(
      std::move(body),
      [](bool, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>, BackendHttpStatus) {},
      false);
  // Input stays disabled across this wait, so no second link or logout can be started from the
  // popup meanwhile. The two lines after it run whatever the outcome reported by the operation.
  co_await op;
  popup_settings_social_login_refresh();
  m.input_enable_all();
}

// Each provider is judged alone, so a player with only a Google id sees sign-out there and sign-in
// on the other two.
void MainPopupSettings::popup_settings_social_login_refresh() {
  Main& m = main();
  engine::ClipPlayer* anim = settings_anim(settings_view());
  sample(anim, has_id(m, Provider::fb) ? "Button_SignOutFacebook" : "Button_SignInFacebook");
  sample(anim, has_id(m, Provider::apple) ? "Button_SignOutApple" : "Button_SignInApple");
  sample(anim, has_id(m, Provider::google) ? "Button_SignOutGoogle" : "Button_SignInGoogle");
}

// Runs from prepare and again on each team data change while subscribed, so the button follows a
// name change made while the popup is in front.
void MainPopupSettings::popup_settings_update_edit_name_state() {
  Main& m = main();
  Accessor_PopupSettings* view = settings_view();
  if (!view || !m.ds.data) return;
  engine::ClipPlayer* anim = settings_anim(view);
  // A save with no level entries counts as level 0.
  const int32_t level = m.ds.data->level_progress.empty() ? 0 : m.ds.data->level_progress[0].index;
  if (level < NAME_EDIT_MIN_LEVEL) {
    sample(anim, "PopupReset_Settings_EditNameOff");
    if (view->btn_change_name) view->btn_change_name->set_interactable(false);
  } else if (m.name_change_count() > 2) {
    // Reached from a count of 3 on; 0 to 2 keep the normal look. Interactable is not touched, so
    // an enabled button still takes the click that explains why the name can't be changed.
    sample(anim, "PopupReset_Settings_EditNameOnGrayscale");
  } else {
    sample(anim, "PopupReset_Settings_EditNameOn");
    if (view->btn_change_name) view->btn_change_name->set_interactable(true);
  }
}

// ---------------------------------------------------------------- elsewhere

void MainPopupSettings::on_screen_meta_settings_clicked() { main().popup_open(PopupID::Settings); }

Value MainPopupSettings::clipboard_state_json() {
  // Null means no id has been copied yet, which a reader can tell from a clipboard holding empty
  // text.
  return psv_ns.clipboard ? Value(psv_ns.clipboard->text()) : Value(nullptr);
}

// ---------------------------------------------------------------- calls

namespace {

// The handler's arguments and return type come from the member pointer, so an entry needs only its
// name and method. The pointer is captured by value and called on the Main passed in at call time.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupSettings::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// Callers find handlers by these strings, so they must stay as they are when a method is renamed.
// The old popup has its own names for the lifecycle calls but shares the button handlers.
void MainPopupSettings::register_popup_settings_calls(CallRegistry<Main>& calls) {
  using S = MainPopupSettings;
  add_call(calls, "popup_settings_init_once", &S::popup_settings_init_once);
  add_call(calls, "popup_settings_old_init_once", &S::popup_settings_old_init_once);
  add_call(calls, "popup_settings_prepare", &S::popup_settings_prepare);
  add_call(calls, "popup_settings_old_prepare", &S::popup_settings_old_prepare);
  add_call(calls, "popup_settings_front_from_back", &S::popup_settings_front_from_back);
  add_call(calls, "popup_settings_old_front_from_back", &S::popup_settings_old_front_from_back);
  add_call(calls, "popup_settings_closed", &S::popup_settings_closed);
  add_call(calls, "popup_settings_sent_to_back", &S::popup_settings_sent_to_back);
  add_call(calls, "popup_settings_old_closed", &S::popup_settings_old_closed);
  add_call(calls, "popup_settings_old_sent_to_back", &S::popup_settings_old_sent_to_back);
  add_call(calls, "on_popup_settings_music_clicked", &S::on_popup_settings_music_clicked);
  add_call(calls, "on_popup_settings_sound_clicked", &S::on_popup_settings_sound_clicked);
  add_call(calls, "on_popup_settings_haptic_clicked", &S::on_popup_settings_haptic_clicked);
  add_call(calls, "on_popup_settings_userid_clicked", &S::on_popup_settings_userid_clicked);
  add_call(calls, "on_popup_settings_info_clicked", &S::on_popup_settings_info_clicked);
  add_call(calls, "on_popup_settings_change_name_clicked", &S::on_popup_settings_change_name_clicked);
  add_call(calls, "on_popup_settings_help_support_clicked", &S::on_popup_settings_help_support_clicked);
  add_call(calls, "on_popup_settings_language_clicked", &S::on_popup_settings_language_clicked);
  add_call(calls, "on_popup_settings_close_clicked", &S::on_popup_settings_close_clicked);
  add_call(calls, "on_popup_settings_social_login_fb_clicked", &S::on_popup_settings_social_login_fb_clicked);
  add_call(calls, "on_popup_settings_social_login_apple_clicked", &S::on_popup_settings_social_login_apple_clicked);
  add_call(calls, "on_popup_settings_social_login_google_clicked", &S::on_popup_settings_social_login_google_clicked);
  add_call(calls, "on_screen_meta_settings_clicked", &S::on_screen_meta_settings_clicked);
}

}  // namespace Tovu
