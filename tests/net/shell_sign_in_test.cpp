// The shell's sign-in providers and account deletion against the fake game server:
// the link through MainSocial with scripted provider services (and the desktop's,
// which cannot sign in), the notices each outcome opens, the tokens kept out of the
// log, and the deletion's one input lock on every path.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/fake_social_sign_in.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {

namespace {

using namespace std::chrono_literals;
using Provider = SocialLoginData::Provider;
using Script = ::Test::FakeGameServer::Script;

// Popups go to the stand-in (the test answers them); sign-in and sign-out are the
// game's own.
class SocialShell final : public BackendShell {
 public:
  // main_ is a reference to the fixture's pointer, not a copy of it, so sign-in and sign-out go to
  // whichever Main begin() started last. The pointer must be set before the first sign-in and
  // outlive this shell.
  SocialShell(std::shared_ptr<BackendShellStandIn> popups, Main*& main) : popups_(std::move(popups)), main_(main) {}
  void popup_save_progress_selection_open(std::shared_ptr<Data> d) override {
    popups_->popup_save_progress_selection_open(std::move(d));
  }
  std::shared_ptr<Data> popup_save_progress_selection_selected() override {
    return popups_->popup_save_progress_selection_selected();
  }
  void popup_save_progress_selection_clear() override { popups_->popup_save_progress_selection_clear(); }
  void popup_generic_open(PopupGenericOpenOptions o, PopupSubID id) override {
    popups_->popup_generic_open(std::move(o), id);
  }
  void popup_update_open(PopupUpdateOptions o) override { popups_->popup_update_open(std::move(o)); }
  void popup_close_top() override { popups_->popup_close_top(); }
  bool popup_any_open_or_queued() override { return popups_->popup_any_open_or_queued(); }
  // Fixed answers, so no outcome in these tests depends on a screen change being under way.
  bool screen_is_switching() override { return false; }
  ScreenID active_screen_id() override { return ScreenID::Episode_Main; }
  void reload() override { popups_->reload(); }
  void social_login(Provider p, SocialLoginData::LoginCallback cb) override { main_->social_login(p, std::move(cb)); }
  void social_logout(Provider p) override { main_->social_logout(p); }

 private:
  std::shared_ptr<BackendShellStandIn> popups_;
  Main*& main_;
};

class ShellSignInTest : public BackendTest {
 protected:
  // Starts a Main and then replaces its shell and both provider services, so this has to run
  // before anything that signs in. The google and fb services belong to the fixture: a test that
  // calls begin() several times keeps the same two, with the requests they have recorded, and has
  // to set their scripts again where a case needs another outcome.
  Main& begin(const std::string& endpoint) {
    Main& m = start(endpoint);
    current = &m;
    m.bv_ns.shell = std::make_shared<SocialShell>(shell, current);
    m.gv_ns.service = google;
    m.fbv_ns.service = fb;
    return m;
  }
  Main& begin() { return begin(server.endpoint()); }

  // Links with the provider's own sign-in and waits for the operation's end.
  std::shared_ptr<OpResult> link(Provider provider) {
    // Cleared first so that notice() and the popup checks see what this link opened and nothing
    // from an earlier one.
    shell->requests.clear();
    shell->open_popups.clear();
    auto result = op(current->backend_link_co(provider, std::nullopt));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // On a timeout the failure is recorded and the caller still gets the result object.
    EXPECT_TRUE(run_until([&] { return op_done(); }));
    return result;
  }
  // The sub id of the latest popup request. None stands for no request at all, so a missing notice
  // shows up as a failed comparison instead of a read from an empty list.
  PopupSubID notice() const { return shell->requests.empty() ? PopupSubID::None : shell->requests.back().sub_id; }
  // The scripted tokens carry the word SECRET, and that word is what is searched for in each
  // captured line. A new test's tokens need it too, or this check cannot see them.
  void no_secret_in_log() const {
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
  }

  // Collects over the whole test, across repeated begin() calls, so a log check after a loop
  // covers all the loop's cases.
  engine::LogCapture log;
  Main* current = nullptr;
  std::shared_ptr<engine::ScriptedSignIn> google = std::make_shared<engine::ScriptedSignIn>();
  std::shared_ptr<engine::ScriptedSignIn> fb = std::make_shared<engine::ScriptedSignIn>();
};

}  // namespace

// Runs one link per case and checks the whole outcome: one result call, no success, the cancelled
// flag, the right notice, no request to the server and no id stored. A cancelled sign-in differs
// from a failed one in the flag and, for Facebook, in the notice.
TEST_F(ShellSignInTest, FailedAndCancelledSignInsOpenTheirNoticeAndSendNothing) {
  struct Case {
    const char* name;
    Provider provider;
    engine::SocialSignIn::Result outcome;
    PopupSubID notice;
    bool cancelled;
  };
  const Case cases[] = {
      {"facebook cancelled", Provider::fb, engine::ScriptedSignIn::cancel(), PopupSubID::Connection_FacebookCanceled,
       true},
      {"facebook error", Provider::fb, engine::ScriptedSignIn::failure("network down"),
       PopupSubID::Connection_FacebookFailed, false},
      {"google failed", Provider::google, engine::ScriptedSignIn::failure("no account"),
       PopupSubID::Connection_GoogleFailed, false},
      // Apple never asks a service: every attempt fails at once.
      {"apple", Provider::apple, engine::ScriptedSignIn::success("a-1", "SECRET-A"), PopupSubID::Connection_AppleFailed,
       false},
  };
  for (const auto& c : cases) {
    Main& m = begin();
    // Both services get the same outcome. In the Apple case that outcome is a success, so the link
    // would succeed if Apple's path asked either of them.
    fb->script = {c.outcome};
    google->script = {c.outcome};
    // Counted after the start, so that anything sent while starting up is left out and the
    // comparison below is about the link alone.
    const size_t before = server.request_count();
    const auto result = link(c.provider);
    EXPECT_EQ(result->calls, 1) << c.name;
    EXPECT_FALSE(result->success) << c.name;
    auto* data = dynamic_cast<MainBackend::BackendLinkResponseData*>(result->data.get());
    // A failed link must still carry its response data, since the cancelled flag travels there.
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(data) << c.name;
    EXPECT_EQ(data->cancelled, c.cancelled) << c.name;
    EXPECT_EQ(notice(), c.notice) << c.name;
    EXPECT_EQ(server.request_count(), before) << c.name;
    EXPECT_EQ(m.ds.data->client_only_data->account.fb_uid, "") << c.name;
  }
  EXPECT_TRUE(log.contains("[apple-signin]         failure: Wrong Platform"));
  // The line is made of the provider's message and then the cancelled flag. A cancel has an empty
  // message, which leaves two spaces before True; the error case below reads "network down False".
  EXPECT_TRUE(log.contains("[fb-signin] login_callback  True"));
  EXPECT_TRUE(log.contains("[fb-signin] login_callback network down False"));
  no_secret_in_log();
}

TEST_F(ShellSignInTest, DesktopProvidersAreNotAvailable) {
  Main& m = begin();
  // begin() has just installed the scripted services. Taking them out again leaves null services,
  // the state in which a provider has to report failure by itself.
  m.gv_ns.service.reset();
  m.fbv_ns.service.reset();
  EXPECT_EQ(link(Provider::google)->success, false);
  EXPECT_EQ(notice(), PopupSubID::Connection_GoogleFailed);
  // Google makes both attempts even without a service: first the silent one, then the one with a
  // prompt. Each is logged before it fails, hence the two lines that differ in is_silent.
  EXPECT_TRUE(log.contains("[google-signin] login_helper is_silent: True enable_server_auth: True"));
  EXPECT_TRUE(log.contains("[google-signin] login_helper is_silent: False enable_server_auth: True"));
  EXPECT_EQ(link(Provider::fb)->success, false);
  EXPECT_EQ(notice(), PopupSubID::Connection_FacebookFailed);
  EXPECT_TRUE(log.contains("[fb-signin] login_callback not available on this platform False"));
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(ShellSignInTest, GoogleSignsInSilentlyAfterAnEarlierSignInAndPromptsOnceWithout) {
  Main& m = begin();
  server.answer("/v2/link", R"({"success":true,"data":{"status":"OK"}})");
  google->script = {engine::ScriptedSignIn::success("g-1", "SECRET-ACCESS", "SECRET-ID", "code-1")};
  const auto first = link(Provider::google);
  EXPECT_TRUE(first->success);
  // No earlier sign-in: the silent attempt failed and one prompt followed.
  ASSERT_EQ(google->requests.size(), 2u);
  EXPECT_TRUE(google->requests[0].silent);
  EXPECT_FALSE(google->requests[1].silent);
  EXPECT_EQ(notice(), PopupSubID::Connection_GoogleSuccess);
  EXPECT_EQ(m.ds.data->client_only_data->account.google_uid, "g-1");
  const Value body = Value::parse(server.requests().back().body);
  EXPECT_EQ(body["linked_type"], "google");
  EXPECT_EQ(body["linked_id"], "g-1");
  // The server gets the id token here, not the access token. The scripted success takes the uid,
  // access token, id token and server auth code in that order, as the fields below show.
  EXPECT_EQ(body["linked_token"], "SECRET-ID");
  // linked_auth_data is JSON text inside the JSON body, so it needs a second parse. Comparing
  // parsed values keeps the check free of key order and spacing.
  EXPECT_EQ(Value::parse(body["linked_auth_data"].get<std::string>()), (Value{{"uid", "g-1"},
                                                                              {"access_token", "SECRET-ACCESS"},
                                                                              {"server_auth_code", "code-1"},
                                                                              {"user_token", "SECRET-ID"}}));

  // Signed in before: silently, without a prompt.
  const auto second = link(Provider::google);
  EXPECT_TRUE(second->success);
  // The prompt count stays at 1 while the total goes from 2 to 3, so the second link added exactly
  // one silent request.
  EXPECT_EQ(google->interactive_requests(), 1);
  EXPECT_EQ(google->requests.size(), 3u);
  no_secret_in_log();
}

TEST_F(ShellSignInTest, TheLaunchScreensLinkShowsPlayOnlyOnceItsNoticeClosesAfterASuccess) {
  Main& m = begin();
  server.answer("/v2/link", R"({"success":true,"data":{"status":"OK"}})");
  google->script = {engine::ScriptedSignIn::success("g-3", "SECRET-ACCESS", "SECRET-ID")};
  m.screen_applaunch_sample_layout("Google");
  // all_disabled is a count of locks, so the test compares with the value before the click and
  // does not expect zero.
  const int32_t input = m.iv_ns.all_disabled;
  m.on_screen_applaunch_google_clicked();
  // Checked before a frame has run: the click itself takes the lock, which leaves no gap for a
  // second click.
  EXPECT_EQ(m.iv_ns.all_disabled, input + 1);
  ASSERT_TRUE(run_until([&] { return m.iv_ns.all_disabled == input; }));
  // The save was kept: no reload, no Play; the buttons wait for the notice.
  EXPECT_FALSE(m.salv_ns.is_play_clicked);
  EXPECT_EQ(m.salv_ns.layout, "None");
  EXPECT_EQ(notice(), PopupSubID::Connection_GoogleSuccess);
  m.mhub_send(MHubMessage{MHubMessageType::Popup_Closed, std::nullopt, std::string("Generic"), {}});
  EXPECT_EQ(m.salv_ns.layout, "None_WithPlay");
  // Its listener went with it.
  m.screen_applaunch_sample_layout("Google");
  // The layout was put back to "Google" by hand. A listener that was still subscribed would turn
  // it into "None_WithPlay" again on this second message.
  m.mhub_send(MHubMessage{MHubMessageType::Popup_Closed, std::nullopt, std::string("Generic"), {}});
  EXPECT_EQ(m.salv_ns.layout, "Google");
  no_secret_in_log();
}

TEST_F(ShellSignInTest, AnAcceptedNameIsKeptAndTheHubHearsOfIt) {
  Main& m = begin();
  m.tv_ns.change_times_remote.name_change_count = 1;
  server.answer("/v2/team/change_name", R"({"success":true,"data":{"status":"OK","name_change_count":2}})");
  int ok_messages = 0;
  m.mhub_sub(MHubMessage{MHubMessageType::Button_Clicked, std::nullopt, std::string("ChangeName_OK"), {}},
             {this, "count", [&ok_messages](const MHubMessage&) { ++ok_messages; }});
  m.popup_change_name_confirmed("Robin");
  // The hub message is the signal to stop waiting, so the new count and the new name have to be
  // stored by the time it is seen here.
  ASSERT_TRUE(run_until([&] { return ok_messages == 1; }));
  EXPECT_EQ(m.tv_ns.change_times_remote.name_change_count, 2);
  EXPECT_EQ(m.ds.data->settings.name, "Robin");
  EXPECT_FALSE(log.contains(MainPopupChangeName::NAME_CHANGE_FAILED));
  EXPECT_EQ(Value::parse(server.requests().back().body)["t_name"], "Robin");
}

TEST_F(ShellSignInTest, ClientSwitchedAfterGoogleLeavesOnlyGoogleAndSavesAtOnce) {
  Main& m = begin();
  // This reference is used again after the link, which works only as long as the switch changes
  // the account in place and does not replace client_only_data with a new object.
  auto& account = m.ds.data->client_only_data->account;
  account.fb_uid = "fb-old";
  account.apple_uid = "apple-old";
  // Puts the old ids on disk first, so the file checks at the end can pass only if the link has
  // written the save again.
  m.ds.save(true);
  server.answer("/v2/link", R"({"success":true,"data":{"status":"CLIENT_SWITCHED","data_version":3}})");
  google->script = {engine::ScriptedSignIn::success("g-7", "SECRET-ACCESS", "SECRET-ID")};
  const auto result = link(Provider::google);
  EXPECT_TRUE(result->success);
  EXPECT_EQ(account.google_uid, "g-7");
  EXPECT_EQ(account.fb_uid, "");
  // The Facebook service itself was told to sign out; clearing the stored id alone would not pass.
  EXPECT_EQ(fb->sign_outs, 1);
  // Apple's sign-out only logs on this platform.
  EXPECT_TRUE(log.contains("[apple-signin] logout"));
  std::string error;
  // Read straight after the link ends, with no save call and no extra frames in between, because
  // the new identity has to be on disk by then.
  const auto saved = Datastore::read_save_text(dir.path() / "persistent", error);
  ASSERT_TRUE(saved) << error;
  const Value file = Value::parse(*saved);
  EXPECT_EQ(file["client_only_data"]["account"]["google_uid"], "g-7");
  EXPECT_EQ(file["client_only_data"]["account"]["fb_uid"], "");
  // Searches the raw text instead of parsed fields, so a token under any key would be found.
  EXPECT_EQ(saved->find("SECRET"), std::string::npos);
  no_secret_in_log();
}

TEST_F(ShellSignInTest, SignOutWritesTheSaveFormatsValues) {
  Main& m = begin();
  auto& account = m.ds.data->client_only_data->account;
  account.google_uid = "g-1";
  account.google_uid_sent = true;
  account.fb_uid = "f-1";
  m.google_logout();
  m.fb_logout();
  // The two providers mark "signed out" differently: Google's id becomes null, Facebook's an empty
  // string. Code that tests for a signed-in player has to use the form of its provider.
  EXPECT_EQ(account.google_uid, std::nullopt);
  EXPECT_FALSE(account.google_uid_sent);
  EXPECT_EQ(account.fb_uid, "");
  // Starts at the opposite of the expected answer, so a callback that never ran would fail the
  // check. For Apple the value is inverted for the same reason: answer is false by then and has to
  // become true. Both callbacks must run before the call returns, since no frame passes.
  bool answer = true;
  m.google_is_logged_in([&](bool in) { answer = in; });
  EXPECT_FALSE(answer);
  m.apple_is_logged_in([&](bool in) { answer = !in; });
  EXPECT_TRUE(answer);
  EXPECT_FALSE(m.apple_is_supported());
}

TEST_F(ShellSignInTest, FacebookStartUpClearsAStaleIdOnceTheServiceHasStarted) {
  Main& m = begin();
  m.ds.data->client_only_data->account.fb_uid = "f-stale";
  m.fb_init_once();
  // Three frames with the service not yet started: the start-up task has to wait and may not judge
  // the stored id before the service can tell who is signed in.
  eng.run_frames(3);
  EXPECT_EQ(m.ds.data->client_only_data->account.fb_uid, "f-stale");
  // Starting the service lets the waiting task go on. Nobody has signed in there, so the stored id
  // counts as stale and is cleared within the next two frames.
  m.fb_service_start();
  eng.run_frames(2);
  EXPECT_EQ(m.ds.data->client_only_data->account.fb_uid, "");
  EXPECT_TRUE(log.contains("[fb-signin] init_once_co fbv_ns.initialization_completed(a): True"));
}

// ---- Account deletion from the information popup ----

TEST_F(ShellSignInTest, DeletionKeepsEveryInputCounterBalanced) {
  struct Case {
    const char* name;
    const char* answer;  // "": the network is down; null: another operation runs
    bool success;
  };
  const Case cases[] = {
      {"deleted", R"({"success":true,"data":{"status":"OK"}})", true},
      {"network down", "", false},
      {"refused by the server", R"({"success":false,"err":"no"})", false},
      {"another operation runs", nullptr, false},
  };
  for (const auto& c : cases) {
    // The pointer is tested before it is read, since null is one of the cases. An empty answer
    // selects the endpoint that drops connections; null and real answers use the normal server.
    Main& m = c.answer && !*c.answer ? begin(server.drop_endpoint()) : begin();
    if (c.answer && *c.answer) server.answer("/v2/delete_account", c.answer);
    std::shared_ptr<OpResult> blocker;
    if (!c.answer) {
      Script slow;
      // The delay keeps the sync running while the player confirms the deletion, so the deletion
      // finds the backend busy.
      slow.delay = 300ms;
      server.script("/v2/sync", {slow});
      blocker = op(m.backend_sync());
    }
    shell->requests.clear();
    shell->open_popups.clear();
    m.on_popup_information_delete_account_clicked();
    // No popup processor runs here: the queue's own lock on input stays as it is.
    const auto counters_before = m.iv_ns.input_state_counters;
    const int all_before = m.iv_ns.all_disabled;
    ASSERT_FALSE(m.pgv_ns.pending.empty()) << c.name;
    ASSERT_EQ(m.pv_ns.popup_open_close_queue.back().popup_sub_id, PopupSubID::AccountDeletion) << c.name;
    // The player confirms.
    PopupGenericOpenOptions confirmation = std::move(m.pgv_ns.pending.rbegin()->second);
    // Emptied so that a new entry can only be the failure notice, which is what the wait further
    // down looks for.
    m.pgv_ns.pending.clear();
    confirmation.confirm_func();
    // Locked until the server answers; a refusal releases at once.
    if (c.answer) {
      EXPECT_EQ(m.iv_ns.all_disabled, all_before + 1) << c.name;
    }
    if (c.success) {
      ASSERT_TRUE(run_until([&] { return !shell->requests.empty(); })) << c.name;
      EXPECT_EQ(shell->requests[0].sub_id, PopupSubID::AccountDeletionSuccess) << c.name;
      shell->requests[0].generic.confirm_func();
    }
    ASSERT_TRUE(run_until([&] {
      // Both halves are needed: the outcome alone could be seen while a call is still running.
      // With the blocker, this also waits for the slow sync to end.
      return !m.bv_ns.api_call_in_progress && (c.success ? shell->reloads > 0 : !m.pgv_ns.pending.empty());
    })) << c.name;
    if (blocker) {
      ASSERT_TRUE(run_until([&] { return blocker->calls == 1; })) << c.name;
    }
    // Extra frames before the comparison, so that a late second release of the lock would still be
    // caught.
    eng.run_frames(2);
    EXPECT_EQ(m.iv_ns.all_disabled, all_before) << c.name;
    EXPECT_EQ(m.iv_ns.input_state_counters, counters_before) << c.name;
    if (c.success) {
      EXPECT_NE(m.ds.data->account.client_id, "client-42") << c.name;
    } else {
      EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().popup_sub_id, PopupSubID::AccountDeletionFail) << c.name;
      EXPECT_EQ(m.ds.data->account.client_id, "client-42") << c.name;
    }
    shell->reloads = 0;
  }
}

TEST_F(ShellSignInTest, WithNoServerDeletionFailsAndChangesNothing) {
  Main& m = begin("");
  m.on_popup_information_delete_account_clicked();
  // Taken after the click, as in the test above, so it describes the state with the confirmation
  // already queued.
  const int all_before = m.iv_ns.all_disabled;
  PopupGenericOpenOptions confirmation = std::move(m.pgv_ns.pending.rbegin()->second);
  m.pgv_ns.pending.clear();
  const std::string file_before = save_file();
  confirmation.confirm_func();
  ASSERT_TRUE(run_until([&] { return !m.pgv_ns.pending.empty(); }));
  EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().popup_sub_id, PopupSubID::AccountDeletionFail);
  EXPECT_EQ(m.iv_ns.all_disabled, all_before);
  // Compares the whole save text, so a failed deletion may not change or rewrite any value in it.
  EXPECT_EQ(save_file(), file_before);
}

}  // namespace Tovu
