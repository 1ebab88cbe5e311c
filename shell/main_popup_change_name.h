#pragma once
// MainPopupChangeName: the player's display name, chosen and changed in
// Change_Name (42). The server's name_change_count (tv_ns.change_times_remote)
// says what is allowed: 1 no name chosen yet (no close button, no confirmation),
// 2 one change left (asked to confirm), 3 changed already. Other counts show no
// layout, and a confirm says the change failed (nothing is sent).
//
// Names are trimmed of every Unicode white space and counted in characters.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupChangeName {
 public:
  static constexpr size_t NAME_MIN_CHARS = 3;
  static constexpr const char* NAME_TOO_SHORT = "Type at least 3 characters for your name.";
  static constexpr const char* NAME_CHANGE_FAILED = "An error occured, please try again.";

  // text without leading and trailing Unicode white space.
  static std::string trim_name(std::string_view text);
  // The number of characters (code points) of a UTF-8 text.
  static size_t name_chars(std::string_view text);
  // The confirmation's message for a trimmed name.
  static std::string change_name_confirm_message(const std::string& name);

  int32_t name_change_count() const;

  void popup_change_name_prepare();
  void on_popup_change_name_confirm_clicked();
  void popup_change_name_confirmed(std::string name);
  void on_popup_change_name_close_clicked();
  void popup_prompt_player_name_submission();
  bool priority_change_name_should_show();
  void priority_change_name_show();
  bool priority_event4_forcename_should_show();
  bool priority_event7_forcename_should_show();
  void priority_event4_forcename_show();
  void priority_event7_forcename_show();

  void register_popup_change_name_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
