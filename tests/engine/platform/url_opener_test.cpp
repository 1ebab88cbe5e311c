/*
 * Tests which addresses may be opened and how sign-in services answer. open passes an address on
 * only if it is allowed, and otherwise logs a warning and returns false; the recording opener
 * shows what got through. The sign-in tests cover a service that refuses every request and a
 * scripted one that plays back prepared outcomes, and they rely on callbacks arriving before the
 * call returns.
 */
#include "engine/platform/url_opener.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/fake_social_sign_in.h"

namespace {

TEST(UrlOpener, OnlyWebAndFileAddressesPass) {
  struct Case {
    // A std::string, because one case holds a zero byte that would end a C string; its length of
    // 22 is the 20 characters of the address plus the zero byte and the x.
    std::string url;
    bool allowed;
  };
  // The scheme is compared without regard to case, and something must follow it. A file address
  // needs an empty host, hence three slashes. The long case is 20 characters over MAX_URL_LENGTH,
  // since the limit is filled after the address itself.
  const Case cases[] = {
      {"https://example.org/privacy.html", true},
      {"HTTPS://Example.org/terms.html", true},
      {"http://example.org", true},
      {"file:///usr/share/quenbarrow/web/privacy.html", true},
      {"https://", false},
      {"file://host/share/x.html", false},  // another machine's file
      {"javascript:alert(1)", false},
      {"steam://run/1", false},
      {"--help", false},
      {"/etc/passwd", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {std::string("https://example.org/\0x", 22), false},
      {"https://example.org/" + std::string(engine::UrlOpener::MAX_URL_LENGTH, 'a'), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::UrlOpener::is_allowed(c.url), c.allowed) << c.url;
}

TEST(UrlOpener, RefusedAddressesAreWarnedAndNeverHandedOn) {
  engine::LogCapture log;
  engine::RecordingUrlOpener opener;
  EXPECT_FALSE(opener.open("ftp://example.org/x"));
  EXPECT_TRUE(opener.open("https://example.org/privacy.html"));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/privacy.html"});
  EXPECT_TRUE(log.contains("[platform] open url refused (only https, http and file addresses): ftp://example.org/x"));
}

TEST(UrlOpener, HeadlessDesktopOpenerLogsAndOpensNothing) {
  engine::LogCapture log;
  // false keeps the opener from starting anything, yet open still reports success for an allowed
  // address.
  engine::DesktopUrlOpener opener(false);
  EXPECT_TRUE(opener.open("https://example.org/terms.html"));
  EXPECT_TRUE(log.contains("[platform] open url https://example.org/terms.html"));
}

TEST(SocialSignIn, DesktopServiceIsNotAvailable) {
  engine::UnavailableSignIn service;
  bool started = false;
  service.start([&] { started = true; });
  EXPECT_TRUE(started);
  int answers = 0;
  for (const bool silent : {true, false}) {
    service.sign_in({.silent = silent, .server_auth = true}, [&](const engine::SocialSignIn::Result& r) {
      ++answers;
      EXPECT_FALSE(r.success);
      EXPECT_FALSE(r.cancelled);
      EXPECT_EQ(r.error, "not available on this platform");
    });
  }
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(service.signed_in());
}

TEST(SocialSignIn, ScriptedServiceSignsInSilentlyOnlyAfterAnInteractiveSuccess) {
  engine::ScriptedSignIn service;
  service.script = {engine::ScriptedSignIn::success("u-1", "tok")};
  std::vector<bool> outcomes;
  const auto record = [&](const engine::SocialSignIn::Result& r) { outcomes.push_back(r.success); };
  // Nobody has signed in yet, so this silent try fails and leaves the single scripted success for
  // the interactive one. The third call then succeeds without a script entry, until sign_out ends
  // that.
  service.sign_in({.silent = true}, record);
  service.sign_in({.silent = false}, record);
  service.sign_in({.silent = true}, record);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(service.current_user_id(), "u-1");
  service.sign_out();
  service.sign_in({.silent = true}, record);
  service.sign_in({.silent = false}, record);  // nothing scripted is left
  EXPECT_EQ(outcomes.back(), false);
  EXPECT_EQ(outcomes[3], false);
}

}  // namespace
