#pragma once
// MainPopupUpdate: the app-update request Update (32) and the update-rewards popup
// Update_Rewards (71), offered by the priority items "update" and
// "update_rewards". The server announces the newest build with every event sync;
// the save keeps it in Data.new_version_available_data.
//
// A build without a store page cannot be updated from the game, so there a forced
// announcement (and the server's data-version refusal) is offered like an optional
// one: the non-forced layout with its close button, at most once a UTC day.
//
// The update reward is granted as a pending reward by the priority test itself,
// with the build number recorded first: once per build, shown or not.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace Tovu {

class Main;
namespace data_record {
struct NewVersionAvailableData;
}
template <class Target>
class CallRegistry;

class MainPopupUpdate {
 public:
  static constexpr const char* REWARD_CONFIG_NAME = "economy.reward.app_update";
  static constexpr const char* REWARD_PACK_PATH = "economy.reward.app_update.pack";

  // The running build number: the boot object's, else the device's.
  static int32_t running_build_number();
  // Whether this build has a store page to send the player to.
  static bool store_page_available();
  // Opens the store page (and tells the store layer); false without one (logged).
  bool update_open_store_page();

  // The offer rule of "update" on its own.
  static bool update_offer_rule(const data_record::NewVersionAvailableData& nv, int32_t running_build, int32_t now_ut,
                                bool store_page);
  // Whether the popup shows the forced layout for this announcement and options.
  static bool update_shows_forced(const data_record::NewVersionAvailableData& nv, bool options_forced, bool store_page);

  // options: null, or {"is_forced": bool, "reset_name": clip}.
  void popup_update_prepare(Value options);
  void on_popup_update_update_clicked();
  void on_popup_update_close_clicked();
  bool priority_update_should_show();
  void priority_update_show();
  int32_t priority_update_is_complete();

  void popup_update_rewards_prepare();
  void on_popup_update_rewards_claim_clicked();
  bool priority_update_rewards_should_show_check();
  bool priority_update_rewards_should_show();
  void priority_update_rewards_show();
  int32_t priority_update_rewards_is_complete();

  void register_popup_update_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
