// The shop cards' price button against the test store: its price once the store has
// started, an unknown product, the desktop's failed store, and a purchase through it
// to the "Purchase_Success" presentation or the failure popup.

#include <gtest/gtest.h>

#include "economy/accessor_store_button.h"
#include "engine/anim/anim_components.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "shell/hud_builder.h"
#include "shell/shell_components.h"
#include "tests/economy/store_fixture.h"

namespace Tovu {
namespace {

using Outcome = Tovu::Test::TestStoreService::Outcome;

// Runs the price button against a scripted test store over real engine frames. The fixture adds
// the reward texts to the configuration and starts the game but not the store, so a test can watch
// the button before and after start_store(). A purchase needs its outcome pushed onto the store's
// script before the click. Success parks a record that the presentation applies about half a
// second later, whereas a failure queues a popup at once. The wallet, the parked records and the
// input and priority counters show whether every hold was released.
class StoreButtonTest : public StoreTest {
 protected:
  StoreButtonTest() : ui(eng) {
    eng.files().set_resources_dir("data");
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    // The fixture's text is parsed, extended and written back before start(), so that the game
    // starts with the added keys.
    Value cfg = Value::parse(config_text);
    cfg["economy"]["reward"]["generic_reward_header_config_default"] =
        Value{{"text", "Rewards"}, {"font_size", 44}, {"shadow_y", -4}, {"content_y", 0}};
    // Gives the presentation just its header text; the font size and offsets appear only in the
    // default above.
    cfg["economy"]["spend"]["purchase_success"]["generic_reward_info"] =
        Value{{"header", {{"text", "Thank you!"}}}, {"reward_display_type", "Items"}};
    config_text = cfg.dump();
    start();
  }
  ~StoreButtonTest() override {
    // Either pointer may be null here: some tests build no overlay, and one builds no card.
    if (card) engine::GameObject::destroy_now(card);
    if (ui_root) engine::GameObject::destroy_now(ui_root);
  }

  // A card with the price button layout.
  Accessor_StoreButton& make_button(int32_t purchase_id) {
    card = engine::GameObject::create("Card");
    // The card stays inactive until its children and purchase id are in place, so the button
    // component first becomes active on a finished card. It is handed nothing but the id and finds
    // "Loading" and "Text/TxtValue" by itself, so those names and their nesting matter.
    card->set_active(false);
    engine::GameObject* button = engine::GameObject::create("Button", &card->transform());
    button->add_component<engine::Button>();
    engine::GameObject::create("Loading", &button->transform());
    engine::GameObject* text = engine::GameObject::create("Text", &button->transform());
    engine::GameObject::create("TxtValue", &text->transform())->add_component<engine::Text>();
    auto* b = card->add_component<Accessor_StoreButton>();
    b->purchase_id = purchase_id;
    card->set_active(true);
    return *b;
  }
  // The presentation's overlay and start-up, for a purchase that succeeds.
  void with_overlay() {
    // Call it before the purchase, since the presentation needs its overlay scene to exist when
    // the delay ends.
    main->mhub_init_once();
    main->generic_rewards_init_once();
    ui_root = engine::GameObject::create("Ui");
    ASSERT_TRUE(main->generic_rewards_build_scene(&ui_root->transform()));
  }
  void frames(int n) {
    // A frame is 1/60 s, so 25 frames are about 0.42 s and 35 are about 0.58 s, on either side of
    // the half second.
    for (int i = 0; i < n; ++i) eng.step_frame(1.0 / 60);
  }
  // Also false when the button has no loading object at all.
  bool loading_shown(Accessor_StoreButton& b) { return b.loading && b.loading->active_self(); }

  engine::UiSystem ui;
  engine::GameObject* card = nullptr;
  engine::GameObject* ui_root = nullptr;
};

TEST_F(StoreButtonTest, ShowsThePriceOnceTheStoreHasStarted) {
  Accessor_StoreButton& b = make_button(30002);
  frames(3);
  EXPECT_TRUE(loading_shown(b));
  EXPECT_EQ(b.txt_store->text(), "");
  EXPECT_FALSE(b.btn_store->is_interactable()) << "enabled before the store is ready";
  start_store();
  // A single frame is enough, because the button looks at the store's state again as frames pass
  // and needs no call from the test.
  frames(1);
  EXPECT_FALSE(loading_shown(b));
  EXPECT_EQ(b.txt_store->text(), "$1.99");
  EXPECT_TRUE(b.btn_store->is_interactable());
}

TEST_F(StoreButtonTest, UnknownProductKeepsLoadingAndFailedStoreSaysNotAvailable) {
  start_store();
  Accessor_StoreButton& unknown = make_button(77777);
  frames(2);
  // A started store that does not know the product leaves the button without a price, so the
  // loading sign stays instead of an error text.
  EXPECT_TRUE(loading_shown(unknown));
  EXPECT_EQ(unknown.txt_store->text(), "");
  EXPECT_TRUE(unknown.btn_store->is_interactable()) << "the store can still take payments";
  // make_button() overwrites the card pointer and the destructor frees only the last one, so the
  // first card has to go here.
  engine::GameObject::destroy_now(card);
  card = nullptr;

  // The argument makes the store's start fail, which the button reports in its text and by
  // refusing clicks.
  start_store(true);
  Accessor_StoreButton& b = make_button(30002);
  frames(2);
  EXPECT_FALSE(loading_shown(b));
  EXPECT_EQ(b.txt_store->text(), Accessor_StoreButton::NOT_AVAILABLE);
  EXPECT_FALSE(b.btn_store->is_interactable());
}

TEST_F(StoreButtonTest, SuccessPresentsPurchaseSuccessHalfASecondLaterAndAppliesThen) {
  start_store();
  with_overlay();
  Accessor_StoreButton& b = make_button(30002);
  frames(1);
  // Both baselines are taken before the click, because the purchase itself changes the input
  // counter.
  const int32_t input_before = main->iv_ns.all_disabled;
  const int32_t gems_before = gems();
  store->script.push_back({Outcome::Complete});
  b.on_click();
  // The record is parked within the click itself, before any frame has run, so the purchase is
  // already on file during the delay.
  EXPECT_EQ(parked(), 1u);
  frames(25);
  EXPECT_FALSE(main->grv_ns.in_progress) << "not before 0.5 s";
  frames(10);
  ASSERT_TRUE(main->grv_ns.in_progress);
  EXPECT_EQ(main->grv_ns.name, "Purchase_Success");
  EXPECT_EQ(gems(), gems_before) << "the wallet changes with the presentation";
  // Taps through the presentation whenever it waits for one. The limit of 1200 frames, 20 seconds
  // of game time, makes a stuck presentation fail the check below instead of hanging the test.
  for (int i = 0; i < 1200 && main->grv_ns.in_progress; ++i) {
    if (main->grv_ns.waiting_for_tap > 0) {
      // Press and release use the same pointer and the same point, so together they count as one
      // tap.
      ui.events().pointer_down(0, {270, 480});
      ui.events().pointer_up(0, {270, 480});
    }
    frames(1);
  }
  EXPECT_FALSE(main->grv_ns.in_progress);
  // The product's 100 gems arrive once, and the parked record is used up with them.
  EXPECT_EQ(gems(), gems_before + 100);
  EXPECT_EQ(parked(), 0u);
  // The popup manager holds input until its queue (the close) is worked off, which
  // no popup processor does here.
  EXPECT_TRUE(main->pv_ns.input_disabled_for_popup_open_close_sequence);
  EXPECT_EQ(main->iv_ns.all_disabled, input_before + 1) << "the input counters end where they started";
}

TEST_F(StoreButtonTest, FailureOpensThePurchaseFailedPopupWithThePurchaseId) {
  start_store();
  Accessor_StoreButton& b = make_button(30002);
  frames(1);
  const int32_t input_before = main->iv_ns.all_disabled;
  // The scripted outcome carries a reason, but the popup request below is given only the purchase
  // id.
  store->script.push_back({Outcome::Fail, engine::StorePurchaseFailureReason::PaymentDeclined});
  b.on_click();
  EXPECT_TRUE(main->pv_ns.input_disabled_for_popup_open_close_sequence);
  EXPECT_EQ(main->iv_ns.all_disabled, input_before + 1) << "only the popup manager's hold for the open";
  ASSERT_FALSE(main->pv_ns.popup_open_close_queue.empty());
  const auto& request = main->pv_ns.popup_open_close_queue.back();
  EXPECT_EQ(request.popup_id, PopupID::Shop_Purchase_Failed);
  EXPECT_EQ(request.data, Value(30002));
  // A failed purchase leaves no record behind, so no later start could grant it.
  EXPECT_EQ(parked(), 0u);
}

TEST_F(StoreButtonTest, AnOfferPurchaseHoldsThePriorityEngineForTheHalfSecond) {
  start_store();
  with_overlay();
  store->script.push_back({Outcome::Complete});
  const int32_t held_before = main->ppv_ns.disabled_counter;
  // Buys without a card, with the flag that marks an offer purchase. The hold begins within the
  // call, so the counter is up before any frame runs.
  store_button_buy(30002, true);
  EXPECT_EQ(main->ppv_ns.disabled_counter, held_before + 1);
  frames(35);
  // 35 frames take the test past the half second: the hold is released exactly once, and the
  // presentation has begun.
  EXPECT_EQ(main->ppv_ns.disabled_counter, held_before);
  EXPECT_EQ(main->grv_ns.name, "Purchase_Success");
}

}  // namespace
}  // namespace Tovu
