#pragma once
// MainPopupSettings: the settings popup Settings (36) and its second layout
// Settings_Old (68, same handlers, nothing opens it). Music, sound-effect and
// haptic switches apply at once; the player's id with a copy button; information,
// name change, the support desk's FAQ; one sign-in/sign-out button per provider.
//
// A toggle shows its selected look when its setting is off. Setting a toggle from
// code never calls its listeners. The desktop has no haptics, so the
// "PopupReset_Settings_HapticOff" layout hides that switch.

#include <cstdint>
#include <memory>
#include <string>

#include "core/popup_id.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace engine {
class Clipboard;
}

namespace Tovu {

class Main;
class Accessor_PopupSettings;
template <class Target>
class CallRegistry;

class MainPopupSettings {
 public:
  static constexpr int32_t NAME_EDIT_MIN_LEVEL = 20;
  static constexpr const char* NAME_CHANGED_ONCE = "You have already changed your name once!";

  struct PopupSettingsVarsNonSerializable {
    // A task of the popup that stops when it closes (none is started yet).
    engine::TaskHandle co;
    // The popup whose first set-up ran last: the one the shared handlers address.
    PopupID popup_id = PopupID::Settings;
    // The system clipboard (the window's, or one in memory headless).
    std::shared_ptr<engine::Clipboard> clipboard;
  };
  PopupSettingsVarsNonSerializable psv_ns;

  void popup_settings_init_once();
  void popup_settings_old_init_once();
  void popup_settings_init_once_common();
  void popup_settings_prepare();
  void popup_settings_old_prepare();
  void popup_settings_front_from_back();
  void popup_settings_old_front_from_back();
  void popup_settings_closed();
  void popup_settings_sent_to_back();
  void popup_settings_old_closed();
  void popup_settings_old_sent_to_back();

  void on_popup_settings_music_clicked();
  void on_popup_settings_sound_clicked();
  void on_popup_settings_haptic_clicked();
  void on_popup_settings_userid_clicked();
  void on_popup_settings_info_clicked();
  void on_popup_settings_change_name_clicked();
  void on_popup_settings_help_support_clicked();
  void on_popup_settings_language_clicked();
  void on_popup_settings_close_clicked();
  void on_popup_settings_social_login_fb_clicked();
  void on_popup_settings_social_login_apple_clicked();
  void on_popup_settings_social_login_google_clicked();

  void popup_settings_social_login_refresh();
  void popup_settings_update_edit_name_state();

  // The meta screens' settings button.
  void on_screen_meta_settings_clicked();

  // The "--state" key "clipboard": the clipboard's text.
  Value clipboard_state_json();

  void register_popup_settings_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  Accessor_PopupSettings* settings_view();
  void settings_refresh_toggles();
  void settings_stop();
  void settings_social_clicked(int32_t provider);
  engine::Task settings_link_co(int32_t provider);
};

}  // namespace Tovu
