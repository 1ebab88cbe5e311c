/*
 * Brings up the SDK's app events. The first start goes through init and its callback, while a
 * later one finds the SDK initialised and sets the ready flag at once.
 */
#include "analytics/main_facebook_sdk.h"

#include "engine/core/log.h"
#include "engine/platform/social_sdk.h"
#include "game/main.h"

namespace Tovu {

Main& MainFacebookSdk::main() { return static_cast<Main&>(*this); }

void MainFacebookSdk::fb_start_app_events() {
  engine::SocialSdk& sdk = engine::SocialSdk::current();
  if (sdk.is_initialized()) {
    // Initialised in an earlier load of the main scene: ready already.
    main().fbv_ns.initialization_completed = true;
    sdk.activate_app();
    return;
  }
  sdk.init([this] { FBInitCallback(); }, [this](bool shown) { fb_on_hide_game(shown); });
}

void MainFacebookSdk::FBInitCallback() {
  // Set before the check, so the flag means that the attempt has ended, not that it succeeded;
  // code waiting on it goes on after a failure too.
  main().fbv_ns.initialization_completed = true;
  engine::SocialSdk& sdk = engine::SocialSdk::current();
  if (!sdk.is_initialized()) {
    engine::Log::error("Failed to Initialize the Facebook SDK");
    return;
  }
  sdk.activate_app();
  sdk.set_auto_log_app_events_enabled(true);
  sdk.set_advertiser_id_collection_enabled(true);
  sdk.set_advertiser_tracking_enabled(true);
}

void MainFacebookSdk::fb_on_hide_game(bool) {}

}  // namespace Tovu
