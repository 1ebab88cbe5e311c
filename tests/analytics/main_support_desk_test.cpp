/*
 * Checks the support desk from both sides. With a recording client installed, the game has to wait
 * for consent before installing and logging in, and has to turn the desk's notices into popup
 * analytics. The local desktop client is then used on its own to see when it reports window
 * sessions. The last tests cover how the help articles document becomes the text shown to the
 * player.
 */
#include "analytics/main_support_desk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/util_version.h"
#include "engine/core/files.h"
#include "engine/platform/fake_support_desk.h"
#include "engine/platform/support_desk.h"
#include "tests/analytics/analytics_fixture.h"

namespace Tovu {
namespace {

class SupportDesk : public AnalyticsTest {
 protected:
  SupportDesk() { previous_ = engine::SupportDesk::install_client(&desk); }
  ~SupportDesk() override {
    // The game object belongs to the base class and would otherwise be destroyed after desk, a
    // member of this class. It is released first, while the recording client is still alive and
    // installed.
    main.reset();
    engine::SupportDesk::install_client(previous_);
  }
  // Searches from the newest event backwards, so after a window has opened and closed it finds the
  // closing event. Returns null if that popup was never reported.
  const SentEvent* popup_event(PopupID id) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->name == "popup" && it->properties["popup_id"] == static_cast<int32_t>(id)) return &*it;
    }
    return nullptr;
  }

  engine::RecordingSupportDesk desk;

 private:
  engine::SupportDesk* previous_ = nullptr;
};

TEST_F(SupportDesk, InstallsAndLogsInOnlyBehindTheNetworkGate) {
  main->helpshift_init_once();
  frames(30);
  // The request was made once, before consent, and is not repeated below. It has to stay pending
  // and be carried out within two frames after consent is given.
  EXPECT_TRUE(desk.calls.empty()) << "no consent: never installed, never logged in";
  data().settings.gdpr_permission = true;
  frames(2);
  ASSERT_EQ(desk.call_names(), (std::vector<std::string>{"register_listener", "install", "log_in"}));
  EXPECT_EQ(desk.calls[1].argument["config"], Value::object());
  const std::string id = data().get_client_id();
  // The client id serves as both user id and user name, so the desk receives no other name for the
  // player.
  EXPECT_EQ(desk.calls[2].argument, (Value{{"userId", id}, {"userName", id}}));
  EXPECT_FALSE(log.contains(id)) << "the client id is not logged";
}

TEST_F(SupportDesk, NoticesCountTheSupportWindowsAsPopups) {
  data().settings.gdpr_permission = true;
  main->helpshift_init_once();
  frames(2);
  // The conversation opens inside the window's session, and the two are counted as separate
  // popups. The window is open for 7 + 2 = 9 seconds, which is the time expected in its closing
  // event.
  desk.deliver("helpshiftSessionStarted");
  advance(7);
  desk.deliver("conversationStart");
  advance(2);
  desk.deliver("conversationEnd");
  desk.deliver("helpshiftSessionEnded");
  const auto* window = popup_event(PopupID::Helpshift_Window_ONLY_FOR_ANALYTICS);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->properties["type"], false);
  EXPECT_EQ(window->properties["time_spent_secs"], 9);
  EXPECT_EQ(data().analytics.get_visits_for_popup(PopupID::Helpshift_Window_ONLY_FOR_ANALYTICS), 1);
  EXPECT_EQ(data().analytics.get_visits_for_popup(PopupID::Helpshift_Conversation_ONLY_FOR_ANALYTICS), 1);
  const size_t before = sent.size();
  desk.deliver("someOtherNotice");
  main->helpshift_on_auth_failed(3);
  EXPECT_EQ(sent.size(), before) << "unknown notices change nothing";
}

TEST_F(SupportDesk, HelpArticlesCarryTheAppVersion) {
  main->helpshift_show_faq();
  // No consent is given in this test, and the only recorded call is the one that shows the
  // articles. Opening them does not depend on installing or logging in.
  ASSERT_EQ(desk.call_names(), std::vector<std::string>{"show_help_articles"});
  EXPECT_EQ(desk.calls[0].argument, (Value{{"HSCUSTOMMETADATAKEY", {{"app_version", Util::get_app_version()}}}}));
}

// The desktop's client: local install and log-in, the game's window for the articles.
TEST(LocalSupportDesk, WindowSessionsAreReportedOnlyOnceInstalled) {
  struct Notices : engine::SupportDesk::Listener {
    std::vector<std::string> names;
    void on_support_desk_event(const std::string& name, const engine::SupportDesk::Map&) override {
      names.push_back(name);
    }
    void on_support_desk_auth_failed(int) override {}
  } notices;
  engine::LogCapture log;
  engine::LocalSupportDesk client;
  std::function<void()> close;
  int shown = 0;
  // Stands in for the game's window. It keeps the callback it receives, so the test decides when
  // the window closes.
  client.set_article_window([&](const engine::SupportDesk::Map&, std::function<void()> closed) {
    ++shown;
    close = std::move(closed);
  });
  client.register_listener(&notices);
  client.show_help_articles({});
  close();
  EXPECT_EQ(shown, 1) << "the articles are local: they open before install";
  // Opening and closing before the install must not produce notices, or the game would count a
  // session the desk never had.
  EXPECT_TRUE(notices.names.empty());

  client.install("", "", engine::SupportDesk::Map::object());
  client.log_in({{"userId", "PLAYER-ID-1"}, {"userName", "PLAYER-ID-1"}});
  EXPECT_TRUE(client.logged_in());
  EXPECT_TRUE(log.contains("[support-desk] installed"));
  EXPECT_TRUE(log.contains("[support-desk] logged in"));
  EXPECT_FALSE(log.contains("PLAYER-ID-1"));
  client.show_help_articles({});
  EXPECT_TRUE(client.window_open());
  close();
  // The second call repeats a close that has already been reported. It must be ignored, so one
  // session gives exactly one start and one end.
  close();
  EXPECT_EQ(notices.names, (std::vector<std::string>{"helpshiftSessionStarted", "helpshiftSessionEnded"}));
}

TEST(HelpArticles, TextFromTheArticlesDocument) {
  struct Case {
    const char* doc;
    const char* text;
  };
  // Article text is escaped because the result carries its own bold tags, so a literal < would be
  // read as markup. An entry without text is skipped whole, title included: A and C remain, parted
  // by one blank line. A document of the wrong shape gives an empty text.
  const Case cases[] = {
      {R"({"articles": [{"title": "Lives", "text": "Five <at most>."}]})", "<b>Lives</b>\nFive &lt;at most&gt;."},
      {R"({"articles": [{"title": "A", "text": "x"}, {"title": "B"}, {"title": "C", "text": "y"}]})",
       "<b>A</b>\nx\n\n<b>C</b>\ny"},
      {R"({"articles": 3})", ""},
      {"not json", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MainPopupGeneric::popup_information_help_text(c.doc), c.text) << c.doc;
}

TEST(HelpArticles, ShippedArticlesAreComplete) {
  // The path is relative to the working directory, so the tests have to be run from the folder
  // that contains data.
  const auto text = engine::Files::read_file_text(std::filesystem::current_path() / "data/help/articles.json");
  ASSERT_TRUE(text);
  engine::LogCapture log;
  const std::string shown = MainPopupGeneric::popup_information_help_text(*text);
  // The capture begins after the file has been read, so an empty log means the conversion itself
  // had nothing to report.
  EXPECT_TRUE(log.lines().empty());
  for (const char* topic : {"Playing a level", "Boosters", "Lives", "Events", "Teams", "kept"}) {
    EXPECT_NE(shown.find(topic), std::string::npos) << topic;
  }
}

}  // namespace
}  // namespace Tovu
