// The team chat on its shipped template against the fake game server: rows merged by
// time, notices, peer text shown literally, the chat task's redraw and loading rules,
// sending messages, asking for lives and helping with its reward and take-back.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_components.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_chat.h"
#include "teams/accessor_team_crest.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

// Checks the team chat from its plain text rules up to the running popup. The first cases call
// static functions of MainTeam and need no engine. The others go through the fixture's open(),
// which starts Main, builds the popup and puts messages and help requests straight into the caches
// in tv_ns. A case then draws with popup_team_chat_prepare_helper or starts the chat task, and
// reads the result back as JSON rows. Server answers have to be set before the action that needs
// them, and frames have to be stepped before a reply can show up in the popup or the caches.
TEST(TeamChatRules, TimeTexts) {
  // At most two units are shown and a zero part is dropped. 3725 is 1 h, 2 min and 5 s, so the
  // seconds vanish; 7200 is exactly 2 h, so no "0m" follows; 90061 is 1 day, 1 h, 1 min and 1 s,
  // and stops after the hour. Zero and negative ages give an empty text.
  const struct {
    int64_t secs;
    const char* text;
  } cases[] = {{0, ""}, {59, "59s ago"}, {3725, "1h 2m ago"}, {7200, "2h ago"}, {90061, "1d 1h ago"}, {-5, ""}};
  for (const auto& c : cases) EXPECT_EQ(MainTeam::popup_team_chat_time_text(c.secs), c.text) << c.secs;
}

// A type that makes no notice gives an empty result, which is how ordinary chat and the unknown
// "type:party" are told apart from the notices. A valid entry must be an object with text in
// from_id and from and a whole number as its time.
TEST(TeamChatRules, NoticeKindsAndValidEntries) {
  EXPECT_EQ(MainTeam::popup_team_chat_notice_kind("type:leave"), "Left");
  EXPECT_EQ(MainTeam::popup_team_chat_notice_kind("type:promote_auto"), "PromoteAuto");
  EXPECT_EQ(MainTeam::popup_team_chat_notice_kind("type:create"), "Create");
  EXPECT_FALSE(MainTeam::popup_team_chat_notice_kind("type:chat"));
  EXPECT_FALSE(MainTeam::popup_team_chat_notice_kind("type:party"));

  // Each refused case breaks one rule: a fractional time, a time given as text, a numeric from_id,
  // a missing from, and two values that are no object at all.
  const struct {
    const char* json;
    bool valid;
  } cases[] = {
      {R"({"type":"type:chat","from_id":"a","from":"Ann","unix_time_utc":5})", true},
      {R"({"type":"type:chat","from_id":"a","from":"Ann","unix_time_utc":5.5})", false},
      {R"({"type":"type:chat","from_id":"a","from":"Ann","unix_time_utc":"5"})", false},
      {R"({"type":"type:chat","from_id":7,"from":"Ann","unix_time_utc":5})", false},
      {R"({"type":"type:chat","from_id":"a","unix_time_utc":5})", false},
      {R"(["type:chat"])", false},
      {R"("text")", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MainTeam::popup_team_chat_valid_message(Value::parse(c.json)), c.valid) << c.json;
}

// Builds an entry the way the chat cache holds it: the outer object has the id, and its message
// field is a second JSON document stored as text. The popup therefore has to parse twice, which is
// what the "not json" entry further down relies on.
Value chat(const char* id, const char* from_id, const char* from, int64_t t, const std::string& text,
           const char* type = "type:chat") {
  Value obj = Value::object();
  obj["type"] = type;
  obj["from_id"] = from_id;
  obj["from"] = from;
  obj["unix_time_utc"] = t;
  obj["message"] = text;
  Value entry = Value::object();
  entry["id"] = id;
  entry["message"] = obj.dump();
  return entry;
}

// Unlike a chat entry, a help request carries its content twice: parsed in message_obj and as text
// in message. The helping case reads the raised help_count back from message_obj.
Value help(const char* id, const char* from_id, const char* from, int64_t t, int count, bool helped) {
  Value obj = Value::object();
  obj["type"] = "type:help_request";
  obj["from_id"] = from_id;
  obj["from"] = from;
  obj["unix_time_utc"] = t;
  obj["help_count"] = count;
  obj["already_helped"] = helped;
  Value entry = Value::object();
  entry["id"] = id;
  entry["message_obj"] = obj;
  entry["message"] = obj.dump();
  return entry;
}

// Holds one popup at a time. A case that calls open() more than once must destroy the popup and
// set the pointer to null in between, because open() overwrites it without a look at the old one.
class TeamChatTest : public BackendTest {
 protected:
  // The component types are registered here so that they are known before open() builds the
  // template that uses them.
  TeamChatTest() : ui(eng) {
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_team_components(eng.components(), nullptr);
  }
  // This body runs before ui and the base class's members are destroyed, so the popup goes while
  // the engine still exists. The clock override is not part of the fixture and would otherwise
  // leave a frozen time to the next test.
  ~TeamChatTest() override {
    if (popup) engine::GameObject::destroy_now(popup);
    Util::set_clock_override(std::nullopt);
  }
  // Both lists are taken by value and moved into the caches, so no server answer is needed to fill
  // them. Nothing is drawn yet: the case decides whether to draw directly or through the task.
  Main& open(Value messages, Value helps) {
    // The configuration comes from the test's folder again (a case may follow another).
    eng.files().set_resources_dir(dir.path() / "shipped");
    Main& m = start();
    m.backend_teams_init_once();
    m.spend_init_once();
    // The save of an earlier case may still hold its help.
    m.ds.data->team.queued_helps.clear();
    // The switch comes after start(), which needs the test's own folder for the configuration, and
    // before the template is loaded from the shipped data.
    eng.files().set_resources_dir("data");
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Team_Chat", nullptr, {});
    const auto index = static_cast<size_t>(PopupID::Team_Chat);
    // The list is only ever grown here. Taking the larger of both sizes keeps canvases that are
    // already registered behind this index.
    m.main_vars_s.popup_canvases.resize(std::max(m.main_vars_s.popup_canvases.size(), index + 1));
    m.main_vars_s.popup_canvases[index] = popup;
    // The name that messages sent by the player must show; the sending case expects it in the
    // "from" of its new row.
    m.ds.data->settings.name = "Me";
    // Current and previous status start out equal, so a case does not begin with a change of team
    // status between them.
    m.tv_ns.team_status = m.tv_ns.team_status_prev = MainTeam::TeamStatus::In_A_Team;
    m.tv_ns.messages_data = TeamDefinition::TeamMessagesData{std::move(messages)};
    m.tv_ns.help_request_data = TeamDefinition::TeamHelpData{std::move(helps)};
    return m;
  }
  // Needs an open popup: neither the pointer nor the component is checked.
  Accessor_PopupTeamChat& view() { return *popup->get_component<Accessor_PopupTeamChat>(); }
  engine::Transform& rows() { return *view().tr_chat_content_root; }
  // Reads the rows through Main as a JSON array, top row first, with the kind, text and sender
  // that the cases compare.
  Value state() { return main->popup_team_chat_rows_state(); }
  Accessor_PopupTeamChat_RequestFriendRow* request_row(size_t i) {
    return rows().child(i)->game_object().get_component<Accessor_PopupTeamChat_RequestFriendRow>();
  }
  // The wait gives the HTTP side a chance to deliver before each step, while dt alone sets how
  // much game time passes. With the default, 20 frames are one second of game time.
  void run_frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) {
      http->wait_for_activity(1);
      eng.step_frame(dt);
    }
  }
  // Counts over the whole life of the fixture's server. Setting a new answer does not start the
  // count again, so cases compare running totals or subtract an earlier count.
  size_t sent_to(const std::string& path) {
    size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path == path) ++n;
    return n;
  }
  int32_t gems() { return main->ds.data->get_currency_amount(GameCurrency::Gems); }

  engine::UiSystem ui;
  engine::GameObject* popup = nullptr;
  engine::LogCapture log;
};

// Seven entries go in and five rows come out: the unknown type m5 and the unreadable m7 are
// dropped. The input is out of order on purpose. By age in seconds the rows must be 3725 (m1), 100
// (h1), 50 (m4), 30 (m6) and 10 (m3), which also puts the help request between the messages.
TEST_F(TeamChatTest, RowsMergeByTimeAndShowPeerTextLiterally) {
  const int64_t now = Util::time_unix();
  Value messages = Value::array();
  messages.push_back(chat("m3", "ann", "Ann", now - 10, "<b>hi</b> [x]"));
  messages.push_back(chat("m1", "client-42", "Me", now - 3725, "first"));
  messages.push_back(chat("m4", "bob", "<color=red>Bob</color>", now - 50, "", "type:join"));
  messages.push_back(chat("m5", "cid", "Cid", now - 40, "", "type:party"));
  messages.push_back(chat("m6", "dan", "Dan", now - 30, "", "type:leave"));
  Value bad = Value::object();
  bad["id"] = "m7";
  bad["message"] = "not json";
  messages.push_back(bad);
  Value helps = Value::array();
  helps.push_back(help("h1", "ann", "Ann", now - 100, 2, false));
  Main& m = open(std::move(messages), std::move(helps));
  m.popup_team_chat_prepare_helper();
  // The second draw shows that rows are replaced instead of added, and that the bad entry is not
  // reported again.
  m.popup_team_chat_prepare_helper();

  const Value shown = state();
  // Asserted, not just expected, because the checks below index into the rows.
  ASSERT_EQ(shown.size(), 5u) << shown.dump();
  EXPECT_EQ(shown[0]["kind"], "chat");
  EXPECT_EQ(shown[0]["text"], "first");
  EXPECT_EQ(shown[1]["kind"], "request");
  EXPECT_EQ(shown[1]["text"], "Ann needs a life!");
  EXPECT_EQ(shown[2]["kind"], "notice");
  EXPECT_EQ(shown[2]["text"], "&lt;color=red&gt;Bob&lt;/color&gt; joined the team.") << "a name is shown literally";
  EXPECT_EQ(shown[3]["text"], "Dan left the team.");
  EXPECT_EQ(shown[4]["from"], "Ann");
  EXPECT_EQ(shown[4]["text"], "&lt;b&gt;hi&lt;/b&gt; [x]") << "markup in a message is shown literally";
  EXPECT_EQ(log.count("[team] Chat entry m7 is no valid message"), 1u) << "logged once over two redraws";

  auto* first = rows().child(0)->game_object().get_component<Accessor_PopupTeamChat_MessageRow>();
  ASSERT_NE(first, nullptr);
  // The row is 3725 seconds old when the case begins. The text stays the same up to 3779 seconds,
  // so a slow run does not change it.
  EXPECT_EQ(first->txt_message_time->text(), "1h 2m ago");
  auto* req = request_row(1);
  ASSERT_NE(req, nullptr);
  // The bar's label holds the helps received so far out of the five that complete a request.
  EXPECT_EQ(req->sl_request->game_object().get_component_in_children<engine::Text>(true)->text(), "2/5");
}

// The letter takes one byte, so size() equals the number of characters: 700 go in and 500 are
// left.
TEST_F(TeamChatTest, LongMessagesAreCutAt500Characters) {
  Value messages = Value::array();
  messages.push_back(chat("m1", "ann", "Ann", Util::time_unix(), std::string(700, 'a')));
  Main& m = open(std::move(messages), Value::array());
  m.popup_team_chat_prepare_helper();
  EXPECT_EQ(state()[0]["text"].get<std::string>().size(), 500u);
}

// Here the task does the drawing, so the case changes caches, stamps and the clock and then only
// steps frames. chat_redraws tells a real redraw from a frame in which the task found nothing to
// do.
TEST_F(TeamChatTest, TheTaskRedrawsOnlyWhenTheStampsMoveAndShowsLoadingAfterItsTimeOut) {
  Main& m = open(Value::array(), Value::array());
  m.tv_ns.cur_open_team_popup = PopupID::Team_Chat;
  handles.push_back(eng.scheduler().start(m.popup_team_chat_co(), &m, "chat"));
  run_frames(3);
  EXPECT_EQ(m.tv_ns.chat_redraws, 1) << "the first draw";
  EXPECT_TRUE(m.tv_ns.popup_team_messages_drawn_initial);
  run_frames(3);
  EXPECT_EQ(m.tv_ns.chat_redraws, 1) << "nothing new";

  m.tv_ns.messages_data->data.push_back(chat("m1", "ann", "Ann", Util::time_unix(), "new"));
  // The task goes by the stamp, so the added message is paired with a new value. After the redraw
  // the same 5 is found in change_times_for_display, which marks this state as drawn.
  m.tv_ns.change_times_local.messages = 5;
  run_frames(2);
  EXPECT_EQ(m.tv_ns.chat_redraws, 2);
  EXPECT_EQ(state().size(), 1u);
  EXPECT_EQ(m.ds.data->team.change_times_for_display.messages, 5);

  // No data: the rows stay until the time-out, then the loading look replaces them.
  const int64_t t0 = Util::time_unix();
  // The override is in milliseconds, hence the factor. Freezing the clock at t0 makes the time-out
  // depend on the values set here and not on how fast the frames run.
  Util::set_clock_override(Util::ClockOverride{t0 * 1000, 0});
  m.tv_ns.messages_data.reset();
  m.tv_ns.TEAM_DATA_LOADING_TIMEOUT_NO_DATA = 1;
  run_frames(4);
  // With a time-out of 1 second, a wait of exactly 1 second is still within it. The loading look
  // comes at t0 + 2, when the wait is longer than the limit.
  Util::set_clock_override(Util::ClockOverride{(t0 + 1) * 1000, 0});
  run_frames(4);
  EXPECT_EQ(state().size(), 1u) << "not past the time-out yet";
  EXPECT_FALSE(popup->find_child("Root/Panel/Loading")->active_self());
  Util::set_clock_override(Util::ClockOverride{(t0 + 2) * 1000, 0});
  run_frames(10);
  EXPECT_EQ(state().size(), 0u);
  EXPECT_TRUE(popup->find_child("Root/Panel/Loading")->active_self());

  // Data again: the look goes and the help requests are asked for again.
  m.tv_ns.messages_data = TeamDefinition::TeamMessagesData{Value::array()};
  // The 9 is a local stamp that differs from what the remote side will hold. That both end at 1
  // shows that the requests were marked for fetching and then fetched.
  m.tv_ns.change_times_local.help_requests = 9;
  run_frames(10);
  EXPECT_EQ(m.tv_ns.change_times_remote.help_requests, 1);
  EXPECT_EQ(m.tv_ns.change_times_local.help_requests, 1);
}

// Leaving the input field is what sends the text, so each attempt is an activate followed by a
// deactivate. The server's answer then decides whether the text returns to the field or becomes a
// row.
TEST_F(TeamChatTest, SendingAMessage) {
  Main& m = open(Value::array(), Value::array());
  m.popup_team_chat_prepare_helper();
  engine::InputField& field = *view().hidden_message_input;

  server.answer("/v2/team/message", R"({"success":false,"err":"no"})");
  field.set_text("hello <b>", false);
  field.activate();
  field.deactivate();
  // Waits for the log line as well as the request, since the request reaches the server before its
  // answer has been handled.
  ASSERT_TRUE(run_until([&] { return sent_to("/v2/team/message") == 1 && log.contains("An error occured"); }));
  run_frames(2);
  EXPECT_EQ(field.text(), "hello <b>") << "a failed send puts the text back";
  EXPECT_EQ(state().size(), 0u);

  server.answer("/v2/team/message", R"({"success":true,"data":{}})");
  // Nothing is typed again: this attempt sends the text that the failed one put back.
  field.activate();
  field.deactivate();
  ASSERT_TRUE(run_until([&] { return state().size() == 1; }));
  // The markup goes out unchanged. Escaping belongs to the display, so the server gets exactly
  // what was typed.
  EXPECT_EQ(Value::parse(server.requests().back().body)["t_message"], "hello <b>");
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(state()[0]["from"], "Me");
  ASSERT_EQ(m.tv_ns.messages_data->data.size(), 1u);
  // The row comes from an entry added locally after the answer, with a placeholder id.
  EXPECT_EQ(m.tv_ns.messages_data->data[0]["id"], "dummy");

  // Nothing typed: nothing sent.
  field.activate();
  field.deactivate();
  run_frames(5);
  // One failed and one accepted send make two; the empty attempt adds none.
  EXPECT_EQ(sent_to("/v2/team/message"), 2u);
}

// The limit is inclusive: with 10 gifts in the inbox the player may still ask, with 11 the request
// is stopped before it reaches the server.
TEST_F(TeamChatTest, AskingForLivesObeysTheInboxLimit) {
  const struct {
    size_t inbox;
    bool asks;
  } cases[] = {{10, true}, {11, false}};
  for (const auto& c : cases) {
    Main& m = open(Value::array(), Value::array());
    m.popup_team_chat_prepare_helper();
    m.ds.data->team.life_gifts.assign(c.inbox, "Ann");
    server.answer("/v2/team/request_help", R"({"success":true,"data":{"time_to_new_help_request_in_secs":3600}})");
    // Taken before the click, so that the request of an earlier round is not counted for this one.
    const size_t before = sent_to("/v2/team/request_help");
    m.on_popup_team_chat_request_button_clicked();
    run_frames(20);
    EXPECT_EQ(sent_to("/v2/team/request_help") - before, c.asks ? 1u : 0u) << c.inbox;
    if (c.asks) {
      // The cooldown is taken over from the server's answer.
      EXPECT_EQ(m.tv_ns.change_times_remote.time_to_new_help_request_in_secs, 3600);
      ASSERT_EQ(state().size(), 1u);
      EXPECT_EQ(state()[0]["kind"], "request");
      EXPECT_TRUE(view().btn_request->is_interactable());
    } else {
      EXPECT_TRUE(log.contains("Your inbox is full. You already have more than 10 lives."));
    }
    // Ends the round's popup before open() builds the next. The null also keeps the destructor
    // from destroying it a second time after the last round.
    engine::GameObject::destroy_now(popup);
    popup = nullptr;
  }
}

// "client-42" is the player's own id here, so h1 is an own request from two hours ago.
TEST_F(TeamChatTest, AskingAgainReplacesTheOwnRowAndAWaitKeepsIt) {
  Value helps = Value::array();
  helps.push_back(help("h1", "client-42", "Me", Util::time_unix() - 7200, 1, false));
  Main& m = open(Value::array(), std::move(helps));
  m.popup_team_chat_prepare_helper();
  ASSERT_EQ(state().size(), 1u);

  // The answer counts as a success but its status refuses the request. The cooldown of 120 seconds
  // is still taken over, while the old row must stay.
  server.answer("/v2/team/request_help",
                R"({"success":true,"data":{"status":"ALREADY_REQUESTED","time_to_new_help_request_in_secs":120}})");
  m.on_popup_team_chat_request_button_clicked();
  ASSERT_TRUE(run_until([&] { return log.contains("You have to wait for requesting lives again."); }));
  EXPECT_EQ(m.tv_ns.change_times_remote.time_to_new_help_request_in_secs, 120);
  EXPECT_EQ(state().size(), 1u);

  server.answer("/v2/team/request_help", R"({"success":true,"data":{"time_to_new_help_request_in_secs":3600}})");
  m.on_popup_team_chat_request_button_clicked();
  // 40 frames are two seconds of game time, enough for the old row to leave and the new one to
  // take its place.
  run_frames(40);
  ASSERT_EQ(state().size(), 1u) << "the older own row left";
  ASSERT_EQ(m.tv_ns.help_request_data->data.size(), 1u);
  EXPECT_EQ(m.tv_ns.help_request_data->data[0]["id"], "dummy");
}

// The reward of 2 gems is given at the press, before the server has spoken, and the answer then
// confirms it or takes it back. Accepted: 10, 12, 12. Already helped: 10, 12, 10. With the gems
// spent: 0, 2, then 1 left, and taking 2 back stops at 0 instead of going to -1. An invalid
// request also takes the reward back and removes the row.
TEST_F(TeamChatTest, HelpingGrantsOnceAndTheServerSettlesIt) {
  const struct {
    const char* name;
    const char* answer;
    int32_t gems_before;
    int32_t gems_after;
    bool rows_removed;
    // The player spends all but one gem before the answer comes.
    bool spent = false;
  } cases[] = {
      {"accepted", R"({"success":true,"data":{}})", 10, 12, false},
      {"already helped", R"({"success":true,"data":{"status":"ALREADY_HELPED"}})", 10, 10, false},
      {"already helped, gems spent", R"({"success":true,"data":{"status":"ALREADY_HELPED"}})", 0, 0, false, true},
      {"invalid request", R"({"success":false,"err":"INVALID_HELP_REQUEST"})", 10, 10, true},
  };
  for (const auto& c : cases) {
    Value helps = Value::array();
    helps.push_back(help("h1", "ann", "Ann", Util::time_unix(), 1, false));
    Main& m = open(Value::array(), std::move(helps));
    m.popup_team_chat_prepare_helper();
    m.ds.data->currencies[GameCurrency::Gems] = c.gems_before;
    server.answer("/v2/team/help", c.answer);
    auto* row = request_row(0);
    ASSERT_NE(row, nullptr) << c.name;
    row->btn_help->on_click.invoke();
    EXPECT_EQ(gems(), c.gems_before + 2) << c.name << ": granted at the press";
    if (c.spent) m.ds.data->currencies[GameCurrency::Gems] = 1;
    EXPECT_TRUE(row->already_helped);
    // The count in the cache rises from 1 to 2 at the press as well, so a redraw before the answer
    // shows the help.
    EXPECT_EQ(m.tv_ns.help_request_data->data[0]["message_obj"]["help_count"], 2);
    // The queue holds a help until the server has settled it, so an empty queue means the answer
    // was handled, whether it was a yes or a no.
    ASSERT_TRUE(run_until([&] { return m.ds.data->team.queued_helps.empty(); })) << c.name;
    run_frames(30);
    EXPECT_EQ(gems(), c.gems_after) << c.name;
    EXPECT_EQ(Value::parse(server.requests().back().body)["t_client_id"], "ann");
    EXPECT_EQ(m.tv_ns.change_times_local.help_requests, 1) << c.name << ": the requests are fetched again";
    EXPECT_EQ(state().size(), c.rows_removed ? 0u : 1u) << c.name;

    // A second press grants nothing.
    row = c.rows_removed ? nullptr : request_row(0);
    if (row) {
      row->btn_help->on_click.invoke();
      EXPECT_TRUE(log.contains("You have already responded to this help request."));
      EXPECT_EQ(gems(), c.gems_after) << c.name;
    }
    engine::GameObject::destroy_now(popup);
    popup = nullptr;
  }
}

// A help left in the queue by an earlier session is sent when the chat task starts. It was
// rewarded when the button was pressed, so sending it again must not change the gems.
TEST_F(TeamChatTest, AFailedHelpIsRetriedAndAQueuedOneResentAtStart) {
  Main& m = open(Value::array(), Value::array());
  m.ds.data->team.queued_helps = {"ann"};
  m.ds.data->currencies[GameCurrency::Gems] = 10;
  server.answer("/v2/team/help", R"({"success":false,"err":"busy"})");
  handles.push_back(eng.scheduler().start(m.popup_team_chat_co(), &m, "chat"));
  ASSERT_TRUE(run_until([&] { return sent_to("/v2/team/help") == 1; }));
  // 20 frames are one second of game time, well inside the retry's wait of 5 seconds.
  run_frames(20);
  EXPECT_EQ(sent_to("/v2/team/help"), 1u) << "the retry waits 5 seconds";
  server.answer("/v2/team/help", R"({"success":true,"data":{}})");
  ASSERT_TRUE(run_until([&] { return m.ds.data->team.queued_helps.empty(); }, 0.25));
  EXPECT_EQ(sent_to("/v2/team/help"), 2u);
  EXPECT_EQ(gems(), 10) << "a resent help is not rewarded again";
}

// The request starts at 4 of 5, so this press completes it.
TEST_F(TeamChatTest, TheFifthHelpClosesTheRow) {
  Value helps = Value::array();
  helps.push_back(help("h1", "ann", "Ann", Util::time_unix(), 4, false));
  Main& m = open(Value::array(), std::move(helps));
  m.popup_team_chat_prepare_helper();
  server.answer("/v2/team/help", R"({"success":true,"data":{}})");
  request_row(0)->btn_help->on_click.invoke();
  // Five frames are 0.25 seconds, half of the row's wait, so it must still be there.
  run_frames(5);
  EXPECT_EQ(rows().child_count(), 1u) << "the row waits half a second";
  ASSERT_TRUE(run_until([&] { return rows().child_count() == 0; }));
  EXPECT_TRUE(m.tv_ns.help_request_data->data.empty());
}

// Players cannot help themselves: the row has no button at all, but its bar still shows the 3
// helps received.
TEST_F(TeamChatTest, TheOwnRequestHasNoHelpButton) {
  Value helps = Value::array();
  helps.push_back(help("h1", "client-42", "Me", Util::time_unix(), 3, false));
  Main& m = open(Value::array(), std::move(helps));
  m.popup_team_chat_prepare_helper();
  auto* row = request_row(0);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->btn_help);
  EXPECT_EQ(row->sl_request->value(), 3);
}

TEST_F(TeamChatTest, TheCooldownCountsDown) {
  Main& m = open(Value::array(), Value::array());
  m.tv_ns.change_times_remote.time_to_new_help_request_in_secs = 2;
  handles.push_back(eng.scheduler().start(m.team_help_request_timer_co(), &m, "cooldown"));
  // 25 frames of 0.1 are 2.5 seconds, enough to use up the 2 seconds. The 1.5 seconds that follow
  // would take a counter without a floor below zero.
  run_frames(25, 0.1);
  EXPECT_EQ(m.tv_ns.change_times_remote.time_to_new_help_request_in_secs, 0);
  run_frames(15, 0.1);
  EXPECT_EQ(m.tv_ns.change_times_remote.time_to_new_help_request_in_secs, 0) << "never below 0";
}

}  // namespace
}  // namespace Tovu
