#pragma once
// MainFacebookSdk: the social network SDK's app events, started by the analytics
// services start once the player has consented. Its ready flag
// (fbv_ns.initialization_completed) ends the services start and is what the
// Facebook sign-in start-up waits for.
//
// Called by the analytics services start (fb_start_app_events); the SDK calls
// FBInitCallback and fb_on_hide_game.

namespace Tovu {

class Main;

class MainFacebookSdk {
 public:
  struct FacebookVarsNonSerializable {
    // Set once the SDK's initialisation ended, successful or not.
    bool initialization_completed = false;
  };
  FacebookVarsNonSerializable fbv_ns;

  // Reports an app activation to an initialised SDK, else initialises it.
  void fb_start_app_events();
  void FBInitCallback();
  void fb_on_hide_game(bool is_game_shown);
};

}  // namespace Tovu
