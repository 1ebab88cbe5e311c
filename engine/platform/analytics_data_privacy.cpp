/*
 * Every switch moves one state shared by the whole process. Off is final for both opt-ins. Only
 * InitStepOne and reset leave it, so an opt-in after an opt-out has no effect until one of them
 * has run.
 */
#include "engine/platform/analytics_data_privacy.h"

namespace engine {

namespace {
AnalyticsDataPrivacy::State& current_state() {
  static AnalyticsDataPrivacy::State state = AnalyticsDataPrivacy::State::Not_Loaded;
  return state;
}
}  // namespace

void AnalyticsDataPrivacy::InitStepOne() { current_state() = State::Held_Back; }

void AnalyticsDataPrivacy::UserHasOptedIntoDataCollection_LetsResumeAnalyticsInitialization() {
  if (current_state() != State::Off) current_state() = State::Running;
}

void AnalyticsDataPrivacy::UserHasOptedIntoLimitedDataCollection_LetsResumeAnalyticsInitialization() {
  EnableAnonymizingData();
  if (current_state() != State::Off) current_state() = State::Running_Limited;
}

void AnalyticsDataPrivacy::EnableAnonymizingData() {
  // Changes only Running: while collection is Held_Back or Off, asking for anonymised data does
  // not start it.
  if (current_state() == State::Running) current_state() = State::Running_Limited;
}

void AnalyticsDataPrivacy::UserHasOptedOutOfAllDataCollection() { DisableAnalyticsCompletely(); }

void AnalyticsDataPrivacy::DisableAnalyticsCompletely() { current_state() = State::Off; }

AnalyticsDataPrivacy::State AnalyticsDataPrivacy::state() { return current_state(); }

void AnalyticsDataPrivacy::reset() { current_state() = State::Not_Loaded; }

}  // namespace engine
