#pragma once
// MainFacebookSdk: the social network SDK's app events, started by the analytics
// services start once the player has consented. The end of its initialisation
// sets the Facebook sign-in's ready flag (MainSocial's fbv_ns.initialization_completed),
// which ends the services start and is what the sign-in start-up waits for.
//
// Called by the analytics services start (fb_start_app_events); the SDK calls
// FBInitCallback and fb_on_hide_game.

namespace Tovu {

class Main;

class MainFacebookSdk {
 public:
  // Reports an app activation to an initialised SDK, else initialises it.
  void fb_start_app_events();
  void FBInitCallback();
  void fb_on_hide_game(bool is_game_shown);

 private:
  Main& main();
};

}  // namespace Tovu
