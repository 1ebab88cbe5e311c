#pragma once
// AnalyticsDataPrivacy: the switches of the platform's built-in usage analytics. On
// a phone they hold the platform's collection back until the player consents; the
// desktop has no such collection, so each switch only records the state it asks for
// (tests read it). Called once when the application loads (InitStepOne) and by the
// game's services start once the player has consented.

namespace engine {

class AnalyticsDataPrivacy {
 public:
  enum class State { Not_Loaded, Held_Back, Running, Running_Limited, Off };

  // Do not initialise the platform analytics at start-up.
  static void InitStepOne();
  // Resume the held-back initialisation.
  static void UserHasOptedIntoDataCollection_LetsResumeAnalyticsInitialization();
  // Limit user tracking, then resume the initialisation.
  static void UserHasOptedIntoLimitedDataCollection_LetsResumeAnalyticsInitialization();
  // Limit user tracking.
  static void EnableAnonymizingData();
  static void UserHasOptedOutOfAllDataCollection();
  // Analytics, device statistics and performance reporting off.
  static void DisableAnalyticsCompletely();

  static State state();
  // Back to Not_Loaded, for tests.
  static void reset();
};

}  // namespace engine
