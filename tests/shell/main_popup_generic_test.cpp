// The Generic, Information and GDPR popups on the shipped templates and clips: the
// layouts each opening poses, the buttons' texts and actions, the consent saved at
// once, and the pages handed to the address opener.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/accessor_popup_generic.h"
#include "shell/hud_builder.h"
#include "shell/hud_item.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "shell/web_pages.h"
#include "tests/support/temp_dir.h"

namespace Tovu::test {

namespace {

// Fixture that brings up a whole headless game for each test: engine folders, component types,
// saved data, HUD, screens and popups, in that order. Tests open popups on the real Main, let
// frames run until the popups rest, press buttons by invoking their click events and then read the
// result from the popup state or the open popup list.
struct GenericPopups : ::testing::Test {
  GenericPopups() {
    // The folders come first because the steps below load through them. The persistent folder is a
    // temporary one, so the save file a test writes stays out of other runs.
    engine.files().set_resources_dir("data");
    engine.files().set_persistent_dir(dir.path());
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    engine::register_anim_components(engine.components());
    register_shell_components(engine.components(), nullptr);
    register_hud_components(engine.components(), nullptr);
    register_screen_components(engine.components(), nullptr);
    main.remote_config_init_once_at_awake();
    // The environment must be complete before load() runs below, and its integer config is routed
    // through this Main, whose remote config was initialised the line before.
    DatastoreEnv env = DatastoreEnv::from_engine();
    env.config_int = [this](std::string_view path) { return main.ci(path); };
    main.ds.env() = std::move(env);
    main.ds.load();
    // The recording opener takes the place of the real one before any popup is built, so a pressed
    // link leaves an entry in opener->opened that a test can compare.
    main.pgv_ns.url_opener = opener;
    hud_build(main, nullptr);
    screens_build_scene(main, nullptr);
    main.mhub_init_once();
    main.popup_init_once();
  }
  // HudItem::screens is static and outlives the fixture. Emptying it here, before the members are
  // destroyed, keeps the next test from finding screens of an engine that is gone.
  ~GenericPopups() override { HudItem::screens = {}; }

  // Steps at 60 frames per second for at most 600 frames, ten seconds of game time, until no open
  // or close request is queued and nothing holds input disabled. At least one frame runs before
  // the first look. FAIL only leaves this helper, so the calling test carries on to its own
  // checks.
  void until_idle() {
    for (int i = 0; i < 600; ++i) {
      engine.run_frames(1, 1.0 / 60.0);
      if (main.pv_ns.popup_open_close_queue.empty() && main.iv_ns.all_disabled == 0) return;
    }
    FAIL() << "the popups never came to rest";
  }
  Value generic() const { return main.popup_generic_state_json()["generic"]; }
  // Looks up the Generic canvas by its enum value and dereferences the component without a test,
  // so popup_init_once() must have run first.
  Accessor_PopupGeneric& view() {
    return *main.main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Generic)]
                ->get_component<Accessor_PopupGeneric>();
  }
  // Presses whichever confirm button the current layout shows, so a test need not know if that is
  // Ok or Delete. The click event is invoked directly, without passing through input handling; an
  // assertion fails when no confirm button is active.
  void press_confirm() {
    engine::Button* b = Accessor_PopupGeneric::first_active_button(view().tr_confirm_buttons.get());
    ASSERT_TRUE(b);
    b->on_click.invoke();
  }
  void press_decline() {
    engine::Button* b = Accessor_PopupGeneric::first_active_button(view().tr_decline_buttons.get());
    ASSERT_TRUE(b);
    b->on_click.invoke();
  }
  // A named control of the shown popup, pressed as a player would.
  void press(const std::string& popup, const std::string& path) {
    // The name is parsed and dereferenced at once, so it must be the exact spelling of a PopupID
    // value.
    engine::GameObject* canvas =
        main.main_vars_s.popup_canvases[static_cast<size_t>(*enum_parse<PopupID>(popup))].get();
    engine::GameObject* control = canvas->find_child(path);
    // The check covers the parents too: a control that is itself on but sits under a hidden panel
    // fails here, with its path in the message.
    ASSERT_TRUE(control && control->active_in_hierarchy()) << path;
    control->get_component<engine::Button>()->on_click.invoke();
  }
  // Names of the popups in open_popups, in the order the manager keeps them; an empty result means
  // nothing is open.
  std::vector<std::string> popups() const {
    std::vector<std::string> out;
    for (const auto& info : main.pv_ns.open_popups) out.emplace_back(enum_name(info.popup_id));
    return out;
  }

  // Declared first, so it exists before the engine and Main are constructed and is destroyed after
  // them.
  engine::LogCapture log;
  Tovu::Test::TempDir dir;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Main main{1, 2};
  // Shared with main.pgv_ns.url_opener, which lets a test read the recorded addresses after the
  // popup has used them.
  std::shared_ptr<engine::RecordingUrlOpener> opener = std::make_shared<engine::RecordingUrlOpener>();
};

}  // namespace

// Only the type, header and message are set, so both button texts must come from the defaults. The
// missing second argument of the opening shows up as sub id None.
TEST_F(GenericPopups, EmptyButtonNamesShowOkAndNo) {
  PopupGenericOpenOptions options;
  options.pgt = PopupGenericType::Custom;
  options.custom_header = "Leave?";
  options.custom_message = "Your progress in this level is lost.";
  main.popup_generic_open(std::move(options));
  until_idle();
  const Value g = generic();
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["type"], "Custom");
  EXPECT_EQ(g["sub_id"], "None");
  EXPECT_EQ(g["header"], "Leave?");
  EXPECT_EQ(g["message"], "Your progress in this level is lost.");
  EXPECT_EQ(g["ok"], "OK");
  EXPECT_EQ(g["cancel"], "No");
}

// Opens the same popup three times with different actions. The counters are kept apart so that an
// action left over from an earlier opening would show as an extra count in the wrong one.
TEST_F(GenericPopups, ASecondOpeningRunsOnlyItsOwnActions) {
  int first = 0, second = 0, second_declined = 0;
  PopupGenericOpenOptions a;
  a.pgt = PopupGenericType::Custom_OkCancel;
  a.confirm_func = [&] {
    ++first;
    // The action closes the popup itself. A press alone does not, as the last opening below shows,
    // so without this line the popup would still be open at the next check.
    main.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  };
  // Counts into the same variable as the confirm, so either action of the first opening would be
  // noticed if it ran later.
  a.decline_func = [&] { ++first; };
  main.popup_generic_open(std::move(a));
  until_idle();
  press_confirm();
  until_idle();
  ASSERT_EQ(first, 1);
  ASSERT_TRUE(popups().empty());

  // The plain layout: one button, whose only action is this opening's.
  PopupGenericOpenOptions b;
  b.confirm_func = [&] {
    ++second;
    main.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  };
  main.popup_generic_open(std::move(b), PopupSubID::AccountDeletionFail);
  until_idle();
  // Null stands for no decline button at all, as opposed to a button with a text.
  EXPECT_EQ(generic()["cancel"], nullptr);
  press_confirm();
  until_idle();
  // Had the first opening's confirm stayed attached, this press would have raised first to 2.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // Two buttons again, the decline without an action: it does nothing.
  PopupGenericOpenOptions c;
  c.pgt = PopupGenericType::Custom_OkCancel;
  c.confirm_func = [&] { ++second_declined; };
  main.popup_generic_open(std::move(c));
  until_idle();
  press_decline();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(second_declined, 0);
  // The popup is still there: a decline without an action neither runs the confirm nor closes
  // anything.
  EXPECT_EQ(popups(), std::vector<std::string>{"Generic"});
}

TEST_F(GenericPopups, TheBackKeyAnswersAsTheDecline) {
  int confirmed = 0, declined = 0;
  PopupGenericOpenOptions options;
  options.pgt = PopupGenericType::Custom_OkCancel;
  options.confirm_func = [&] { ++confirmed; };
  options.decline_func = [&] {
    ++declined;
    main.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  };
  main.popup_generic_open(std::move(options));
  until_idle();
  main.main_process_back_button();
  // until_idle() may return after its first frame if the queue is still empty then, so two frames
  // are run beforehand to let the key take effect.
  engine.run_frames(2, 1.0 / 60.0);
  until_idle();
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(declined, 1);
  EXPECT_TRUE(popups().empty());
}

// The cases run one after another on the same popup, and their order matters. AccountDeletion
// leaves a No button and the Warning icon behind; AccountDeletionFail then expects no decline and
// the Error icon, which holds only if each opening starts from the reset.
TEST_F(GenericPopups, LayoutsAreSampledInOrderAndMissingOnesSkipped) {
  struct Case {
    PopupSubID sub_id;
    PopupGenericType type;
    const char* header;
    const char* ok;
    // A Value and not a string, because layouts without a decline button report null.
    Value cancel;
    const char* icon;
  };
  const Case cases[] = {
      // The reset alone: no layout for this sub id.
      {PopupSubID::Team_Leave4, PopupGenericType::None, "Notice", "OK", nullptr, "Info"},
      // The sub id's layout over the reset.
      {PopupSubID::AccountDeletion, PopupGenericType::None, "Delete Account", "OK", "No", "Warning"},
      {PopupSubID::AccountDeletionFail, PopupGenericType::None, "Deletion Failed", "OK", nullptr, "Error"},
      // The type's layout last: its buttons over the sub id's, its texts kept.
      {PopupSubID::Connection_GoogleFailed, PopupGenericType::Custom_OkCancel, "Google", "OK", "No", "Error"},
  };
  for (const auto& c : cases) {
    PopupGenericOpenOptions options;
    options.pgt = c.type;
    options.confirm_func = [this] { main.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    main.popup_generic_open(std::move(options), c.sub_id);
    until_idle();
    const Value g = generic();
    EXPECT_EQ(g["sub_id"], std::string(enum_name(c.sub_id)));
    EXPECT_EQ(g["header"], c.header) << enum_name(c.sub_id);
    EXPECT_EQ(g["ok"], c.ok) << enum_name(c.sub_id);
    EXPECT_EQ(g["cancel"], c.cancel) << enum_name(c.sub_id);
    // Exactly one of the five icons may be on. Checking the expected icon alone would miss one
    // left showing by the previous case.
    int icons_shown = 0;
    for (const char* icon : {"Info", "Warning", "Success", "Error", "Team"}) {
      icons_shown += view().game_object().find_child(std::string("Root/Panel/Icons/") + icon)->active_self() ? 1 : 0;
    }
    EXPECT_EQ(icons_shown, 1);
    EXPECT_TRUE(view().game_object().find_child(std::string("Root/Panel/Icons/") + c.icon)->active_self())
        << enum_name(c.sub_id);
    // The confirm action closes the popup, so the next case opens from an empty stack.
    press_confirm();
    until_idle();
    ASSERT_TRUE(popups().empty());
  }
  // The deletion's own layout shows its red button.
  main.popup_generic_open({}, PopupSubID::AccountDeletion);
  until_idle();
  // Both objects read the same own active flag, so this tells the two confirm buttons apart where
  // the text, OK in the case above, can not.
  EXPECT_TRUE(view().game_object().find_child("Root/Panel/Confirm/Delete")->active_self());
  EXPECT_FALSE(view().game_object().find_child("Root/Panel/Confirm/Ok")->active_self());
  EXPECT_NE(generic()["message"].get<std::string>().find("cannot be undone"), std::string::npos);
}

TEST_F(GenericPopups, ConsentIsWrittenAtOnce) {
  main.popup_open(PopupID::GDPR);
  until_idle();
  ASSERT_EQ(popups(), std::vector<std::string>{"GDPR"});
  ASSERT_FALSE(main.ds.data->settings.gdpr_permission);
  const auto file = dir.path() / "data.json.encrypted";
  std::error_code ec;
  // Any save written earlier is removed, so the file found after the press must come from the
  // press. The error code overload keeps a missing file from throwing.
  std::filesystem::remove(file, ec);
  press("GDPR", "Root/Panel/Ok");
  // No frame runs between the press and these checks: the save has to happen inside the click, not
  // on a later frame.
  EXPECT_TRUE(main.ds.data->settings.gdpr_permission);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string error;
  const auto text = Datastore::read_save_text(dir.path(), error);
  ASSERT_TRUE(text) << error;
  // Reads the value back from the file's decoded text, so a save holding the old setting would
  // fail even though the file exists.
  EXPECT_TRUE(Value::parse(*text)["settings"]["gdpr_permission"].get<bool>());
  until_idle();
  EXPECT_TRUE(popups().empty());
}

TEST_F(GenericPopups, PrivacyAndTermsOpenTheShippedPages) {
  main.popup_open(PopupID::Information);
  until_idle();
  press("Information", "Root/Panel/PrivacyPolicy");
  press("Information", "Root/Panel/TermsOfService");
  const Value opened = main.popup_generic_state_json()["urls_opened"];
  // Both presses must be listed in the popup state and have reached the opener, in the order they
  // were made.
  ASSERT_EQ(opened.size(), 2u);
  ASSERT_EQ(opener->opened.size(), 2u);
  const std::string privacy = opened[0].get<std::string>();
  // rfind with start 0 can match only at the beginning, which makes it a prefix test.
  EXPECT_EQ(privacy.rfind("file:///", 0), 0u) << privacy;
  EXPECT_TRUE(privacy.ends_with("/web/privacy.html")) << privacy;
  EXPECT_TRUE(opened[1].get<std::string>().ends_with("/web/terms.html"));
  press("Information", "Root/Panel/Close");
  until_idle();
  EXPECT_TRUE(popups().empty());
}

TEST(WebPages, SiteOrShippedCopy) {
  engine::Files files;
  files.set_resources_dir("data");
  EXPECT_EQ(web_page_url("privacy.html", "https://quenbarrow.example", files),
            "https://quenbarrow.example/privacy.html");
  EXPECT_TRUE(web_page_url("terms.html", "", files).ends_with("/data/web/terms.html"));
  EXPECT_EQ(web_page_url("missing.html", "", files), "");
  // Slashes stay as separators while the other special characters are escaped: a space becomes
  // %20, the two UTF-8 bytes of the umlaut become %C3%A4, and the hash becomes %23, since a bare
  // one would start a fragment and cut the file name short.
  EXPECT_EQ(file_url("/home/a b/Spiel\xc3\xa4/x#1.html"), "file:///home/a%20b/Spiel%C3%A4/x%231.html");
}

}  // namespace Tovu::test
