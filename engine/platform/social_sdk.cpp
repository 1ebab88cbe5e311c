/*
 * Holds the installed SDK as a raw, unowned pointer beside a desktop instance built the first time
 * current() finds that pointer null.
 */
#include "engine/platform/social_sdk.h"

namespace engine {

namespace {
DesktopSocialSdk& desktop_sdk() {
  static DesktopSocialSdk sdk;
  return sdk;
}
SocialSdk*& installed() {
  static SocialSdk* sdk = nullptr;
  return sdk;
}
}  // namespace

SocialSdk& SocialSdk::current() { return installed() ? *installed() : desktop_sdk(); }

SocialSdk* SocialSdk::install(SocialSdk* sdk) {
  SocialSdk* previous = installed();
  installed() = sdk;
  return previous;
}

}  // namespace engine
