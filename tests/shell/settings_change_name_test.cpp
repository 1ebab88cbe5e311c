// The settings and change-name popups on the shipped templates: the name button by
// level and allowance, the switches, the id copy, sign-out, and the name rules with
// the confirmation and the server's answer.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/platform/clipboard.h"
#include "engine/ui/rich_text.h"
#include "shell/accessor_popup_generic.h"
#include "shell/accessor_popup_views.h"
#include "shell/anim_controller_toggle_button.h"
#include "shell/main_popup_change_name.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu::test {

namespace {

// Opens the settings popup on a save with a chosen level. The desktop clipboard is shared with
// Main, so a test can read back what the popup copied.
struct SettingsPopup : ShippedMain {
  Main& open_settings(int32_t level, int32_t count) {
    // The save is edited before Main is built, so the level is already there when Main loads it. A
    // fresh save may have no progress entry, and one is added before its index is written.
    save_with([level](Data& d) {
      d.settings.gdpr_permission = true;
      if (d.level_progress.empty()) d.level_progress.emplace_back();
      d.level_progress[0].index = level;
    });
    Main& m = build();
    // The server's count lives in Main and not in the save, so it is set after the build, but
    // before the popup opens and draws the button from it.
    m.tv_ns.change_times_remote.name_change_count = count;
    m.psv_ns.clipboard = clipboard;
    open(PopupID::Settings);
    return m;
  }
  Accessor_PopupSettings& view() {
    // Looked up on each call and not stored, since open_settings can build a new Main with new
    // canvases in the same test.
    auto* v = main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Settings)]
                  ->get_component_in_children<Accessor_PopupSettings>(true);
    EXPECT_TRUE(v);
    return *v;
  }
  engine::GameObject* part(const std::string& path) {
    return main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Settings)]->find_child("Root/Panel/" + path);
  }
  std::shared_ptr<engine::DesktopClipboard> clipboard = std::make_shared<engine::DesktopClipboard>(false);
};

}  // namespace

TEST_F(SettingsPopup, TheNameButtonFollowsTheLevelAndTheAllowance) {
  struct Case {
    int32_t level;
    int32_t count;
    bool interactable;
    bool locked;
    float alpha;
  };
  // Level 19 is locked and level 20 is open, so the limit lies between them. A count of 3 fades
  // the button to 0.45 but leaves it clickable, because the click is what brings up the message
  // that explains the refusal.
  for (const Case c :
       {Case{19, 2, false, true, 0.6f}, Case{20, 2, true, false, 1.0f}, Case{40, 3, true, false, 0.45f}}) {
    open_settings(c.level, c.count);
    EXPECT_EQ(view().btn_change_name->is_interactable(), c.interactable) << c.level << " " << c.count;
    EXPECT_EQ(part("ChangeName/Lock")->active_self(), c.locked) << c.level;
    EXPECT_NEAR(engine::Look::of(*part("ChangeName")).alpha(), c.alpha, 1e-4) << c.level << " " << c.count;
  }
}

TEST_F(SettingsPopup, AThirdChangeIsRefusedWithAMessageAndASecondOpensTheChangePopup) {
  Main& m = open_settings(40, 3);
  m.on_popup_settings_change_name_clicked();
  frames(3);
  EXPECT_TRUE(log.contains(MainPopupSettings::NAME_CHANGED_ONCE));
  EXPECT_TRUE(top_is(PopupID::Settings));
  // Lowering the count in memory is enough: the click reads it again, and the popup needs no
  // reopening.
  m.tv_ns.change_times_remote.name_change_count = 2;
  m.on_popup_settings_change_name_clicked();
  EXPECT_TRUE(run_until([&] { return top_is(PopupID::Change_Name); }));
}

TEST_F(SettingsPopup, SwitchesFlipAndFlipBackMarkingTheSaveEachTime) {
  Main& m = open_settings(30, 2);
  // A copy, not a reference, because the clicks below change the settings it is compared with.
  const Data::SettingsData before = m.ds.data->settings;
  // Shown from the settings: on is the unselected look.
  EXPECT_FALSE(view().btn_music->selected);
  // Round 0 has to turn both switches over and round 1 has to bring them back to the stored
  // values.
  for (int round = 0; round < 2; ++round) {
    // The mark is cleared before each click, so neither switch can pass on the mark left by the
    // other.
    m.ds.is_dirty = false;
    m.on_popup_settings_music_clicked();
    EXPECT_TRUE(m.ds.is_dirty);
    m.ds.is_dirty = false;
    m.on_popup_settings_sound_clicked();
    EXPECT_TRUE(m.ds.is_dirty);
    EXPECT_EQ(m.ds.data->settings.is_music_on, round == 1 ? before.is_music_on : !before.is_music_on);
    EXPECT_EQ(m.ds.data->settings.is_sfx_on, round == 1 ? before.is_sfx_on : !before.is_sfx_on);
  }
  // The desktop has no haptics: its switch is hidden.
  EXPECT_FALSE(part("Toggles/Haptic")->active_self());
}

TEST_F(SettingsPopup, HapticOnPulsesAndReportsOn) {
  Main& m = open_settings(30, 2);
  std::vector<std::string> buttons;
  // Main reports other events too, so just those that carry a button id are kept.
  m.analytics_sink_observer = [&buttons](const std::string& name, const Value& p) {
    if (p.contains("button_clicked_id")) buttons.push_back(p["button_clicked_id"].get<std::string>());
    (void)name;
  };
  // Starting from off makes the first click the one that turns haptics on, which gives the order
  // of the reports below.
  m.ds.data->settings.is_haptic_on = false;
  m.on_popup_settings_haptic_clicked();
  EXPECT_TRUE(m.ds.data->settings.is_haptic_on);
  EXPECT_TRUE(log.contains("[settings] haptic pulse Success"));
  m.on_popup_settings_haptic_clicked();
  EXPECT_FALSE(m.ds.data->settings.is_haptic_on);
  // The reported id names the state after the click: the click that turns haptics on reports "on".
  EXPECT_EQ(buttons, (std::vector<std::string>{"meta-haptic-on", "meta-haptic-off"}));
}

TEST_F(SettingsPopup, TheIdGoesToTheClipboardAndShowsItsBadge) {
  Main& m = open_settings(30, 2);
  EXPECT_EQ(view().txt_user_id->text(), "Your ID: " + m.ds.data->get_client_id());
  EXPECT_FALSE(view().go_id_copied->active_self());
  m.on_popup_settings_userid_clicked();
  EXPECT_TRUE(view().go_id_copied->active_self());
  // The clipboard gets the bare id, without the "Your ID: " shown in front of it.
  EXPECT_EQ(clipboard->text(), m.ds.data->get_client_id());
  EXPECT_EQ(m.clipboard_state_json(), Value(m.ds.data->get_client_id()));
}

TEST_F(SettingsPopup, ASignOutSwitchesItsButtonAtOnce) {
  save_with([](Data& d) {
    // client_only_data is optional and may be missing from a fresh save, so it is created before
    // the account is filled in.
    if (!d.client_only_data) d.client_only_data.emplace();
    d.client_only_data->account.google_uid = "g-1";
  });
  Main& m = build();
  open(PopupID::Settings);
  // An account with a Google id offers sign-out, and Facebook, with no id, offers sign-in.
  EXPECT_TRUE(part("Social/Google/SignOut")->active_self());
  EXPECT_TRUE(part("Social/Facebook/SignIn")->active_self());
  const int32_t input = m.iv_ns.all_disabled;
  m.on_popup_settings_social_login_google_clicked();
  // No frame has run since the click, so the buttons have to be switched inside the click handler
  // itself.
  EXPECT_FALSE(part("Social/Google/SignOut")->active_self());
  EXPECT_TRUE(part("Social/Google/SignIn")->active_self());
  // The number of input locks is back where it was, so the sign-out leaves the popup usable.
  EXPECT_EQ(m.iv_ns.all_disabled, input);
}

TEST(ChangeNameRules, TrimsUnicodeSpaceAndCountsCharacters) {
  struct Case {
    const char* typed;
    const char* trimmed;
    size_t chars;
  };
  // Characters are counted, not bytes, and a space inside the name counts as one: "Jo Ann" has
  // six. The no-break literal is split in two because a hex escape takes in every hex digit that
  // follows, so the A of Ann would become part of the escape before it.
  const Case cases[] = {
      {"  ab  ", "ab", 2},
      {"  B\xc3\xb8  ", "B\xc3\xb8", 2},  // "  Bø  ": three bytes, two letters
      {"abc", "abc", 3},
      {"\xc2\xa0\xc2\xa0"
       "Ann\xc2\xa0",
       "Ann", 3},                               // no-break spaces around
      {"\xe3\x80\x80Mo\xe2\x80\x83", "Mo", 2},  // ideographic and em spaces
      {"Jo Ann", "Jo Ann", 6},
      {"   ", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainPopupChangeName::trim_name(c.typed), c.trimmed) << c.typed;
    EXPECT_EQ(MainPopupChangeName::name_chars(MainPopupChangeName::trim_name(c.typed)), c.chars) << c.typed;
  }
  EXPECT_EQ(MainPopupChangeName::change_name_confirm_message("<b>Al</b>"),
            "Your name will be:\n<size=120%>" + engine::escape_rich_text("<b>Al</b>"));
  // Just the name is escaped. The size tag of the message itself has to stay intact, or it would
  // be shown as text.
  EXPECT_NE(MainPopupChangeName::change_name_confirm_message("<b>Al</b>").find("<size=120%>"), std::string::npos);
}

struct ChangeName : ShippedMain {
  // Opens the change-name popup with a given change count. Here 1 means the first name is still to
  // be chosen, 2 means a later change that asks for confirmation, and 0 means the count is not
  // known.
  Main& open_change_name(int32_t count) {
    // With consent: the server client answers.
    save_with([](Data& d) { d.settings.gdpr_permission = true; });
    Main& m = build();
    m.tv_ns.change_times_remote.name_change_count = count;
    open(PopupID::Change_Name);
    return m;
  }
  Accessor_PopupChangeName& view() {
    auto* v = main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Change_Name)]
                  ->get_component_in_children<Accessor_PopupChangeName>(true);
    EXPECT_TRUE(v);
    return *v;
  }
  void type(const std::string& text) { view().name_field->set_text(text, false); }
};

TEST_F(ChangeName, ShortNamesAreRefusedAndTheSecondChangeAsksFirst) {
  Main& m = open_change_name(2);
  EXPECT_TRUE(view().btn_close->game_object().active_self());
  // Four characters are typed but two remain after trimming, so the length rule has to work on the
  // trimmed name.
  type(" ab ");
  m.on_popup_change_name_confirm_clicked();
  frames(2);
  EXPECT_TRUE(log.contains(MainPopupChangeName::NAME_TOO_SHORT));
  EXPECT_TRUE(top_is(PopupID::Change_Name));

  type("  Robin  ");
  m.on_popup_change_name_confirm_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Generic); }));
  EXPECT_EQ(m.pgv_ns.pgt, PopupGenericType::Custom_OkCancel);
  auto* generic = m.main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Generic)]
                      ->get_component_in_children<Accessor_PopupGeneric>(true);
  ASSERT_TRUE(generic && generic->txt_desc && generic->txt_header);
  // The question shows the trimmed name, while the field keeps its spaces, as the check after the
  // cancel shows.
  EXPECT_EQ(generic->txt_desc->text(), "Your name will be:\n<size=120%>Robin");
  EXPECT_EQ(generic->txt_header->text(), "Are you sure?");
  // Cancel goes back to the change popup with the name as typed.
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Change_Name); }));
  EXPECT_EQ(view().name_field->text(), "  Robin  ");
}

TEST_F(ChangeName, TheFirstNameHasNoCloseButtonAndAnUnknownCountSendsNothing) {
  open_change_name(1);
  // The first name has to be chosen, so there is no way to close the popup without one.
  EXPECT_FALSE(view().btn_close->game_object().active_self());
  // This builds a second Main, so a reference kept from the first call would no longer be valid.
  Main& other = open_change_name(0);
  type("Robin");
  other.on_popup_change_name_confirm_clicked();
  frames(2);
  EXPECT_TRUE(log.contains(MainPopupChangeName::NAME_CHANGE_FAILED));
  EXPECT_TRUE(top_is(PopupID::Change_Name));
}

TEST_F(ChangeName, AFailedChangeKeepsThePopupsAndTellsTheHub) {
  // Another server operation runs: the change answers as a failure.
  Main& m = open_change_name(1);
  m.bv_ns.api_call_in_progress = true;
  int ok_messages = 0;
  // Subscribes to the click message of one named button. It arrives when the request is over, even
  // a failed one, so it serves as the signal that the answer is in.
  m.mhub_sub(MHubMessage{MHubMessageType::Button_Clicked, std::nullopt, std::string("ChangeName_OK"), {}},
             {this, "count", [&ok_messages](const MHubMessage&) { ++ok_messages; }});
  type("Robin");
  m.on_popup_change_name_confirm_clicked();
  // A first name asks for no confirmation, so the request goes out directly from the button.
  ASSERT_TRUE(run_until([&] { return ok_messages == 1; }));
  EXPECT_TRUE(log.contains(MainPopupChangeName::NAME_CHANGE_FAILED));
  EXPECT_TRUE(top_is(PopupID::Change_Name));
  // A failed change must not use up the player's allowance.
  EXPECT_EQ(m.tv_ns.change_times_remote.name_change_count, 1);
  // The busy flag was raised by hand with no operation behind it, so nothing else would lower it.
  m.bv_ns.api_call_in_progress = false;
}

TEST_F(ChangeName, ThePriorityItemFollowsOnlyAMatchingLeaderboard) {
  Main& m = build();
  using State = Data::EventParticipationData::State;
  struct Case {
    int32_t event_type;
    PopupID previous;
    State state;
    int32_t count;
    bool shown;
  };
  // Events 4, 7 and 8 have leaderboards of their own, while 5 and 6 use the main one. The item
  // follows when the popup just closed is the one that belongs to the event, the event is Active
  // or waiting for its entry popup, and the count is still 1.
  const Case cases[] = {
      {4, PopupID::Event4_Endless_Loop_Leaderboard, State::Active, 1, true},
      {5, PopupID::Main_Leaderboard, State::Active, 1, true},
      {6, PopupID::Main_Leaderboard, State::Waiting_Entry_Popup, 1, true},
      {7, PopupID::Event7_Player_Tournament_Leaderboard, State::Active, 1, true},
      {8, PopupID::Event8_Team_Tournament_Leaderboard, State::Active, 1, true},
      {7, PopupID::Main_Leaderboard, State::Active, 1, false},                     // another event's leaderboard
      {5, PopupID::Main_Leaderboard, State::Waiting_Final_Leaderboard, 1, false},  // the event is over
      {5, PopupID::Main_Leaderboard, State::Active, 2, false},                     // a name was chosen
      {5, PopupID::Shop, State::Active, 1, false},
  };
  for (const Case& c : cases) {
    // One Main serves all the rows, so the entry of the previous row has to go, or its event could
    // still match.
    m.ds.data->event_participations.clear();
    Data::EventParticipationData epd;
    epd.event_type_id = c.event_type;
    epd.state = c.state;
    m.ds.data->event_participations.push_back(epd);
    m.tv_ns.change_times_remote.name_change_count = c.count;
    m.pv_ns.prev_popup_id = c.previous;
    EXPECT_EQ(m.priority_change_name_should_show(), c.shown) << c.event_type << " " << enum_name(c.previous);
    // Both priority items give the same answer in each row, including the rows about events other
    // than 4.
    EXPECT_EQ(m.priority_event4_forcename_should_show(), c.shown);
  }
}

}  // namespace Tovu::test
