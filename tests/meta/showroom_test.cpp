// The showroom on its shipped scene data and catalogue: the shop menu's cards and
// sub-category buttons, selecting (placement and preview, the remove card and the
// follow-ups), buying for Money, the table zoom, and bad popup data.

#include <gtest/gtest.h>

#include "engine/anim/tweens.h"
#include "meta/accessor_showroom.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

using Card = Accessor_ScreenShowroom_Menu_Item;

class ShowroomTest : public test::ShippedMain {
 protected:
  // Runs before any test body, so the showroom components are registered before build() makes a
  // Main.
  ShowroomTest() { register_showroom_components(engine.components(), nullptr); }

  // Every category and sub-category unlocked; items as given.
  Main& start(std::vector<int32_t> unlocked_items, std::vector<int32_t> owned, std::vector<int32_t> scene,
              int32_t money) {
    Main& m = build();
    // Both init calls run before the lists below are filled, so they see the state build()
    // produced and not the arguments of this method.
    m.spend_init_once();
    m.showroom_init_once();
    auto& sd = m.ds.data->showroom;
    for (const auto& c : m.ecv_ns.ecd.categories) sd.inventory_data.unlocked_categories.push_back(c.id);
    // Sub-category 0 has no catalogue entry, so the loop below would miss it. Items without a
    // sub-category need it to be visible.
    sd.inventory_data.unlocked_subcategories.push_back(0);
    for (const auto& s : m.ecv_ns.ecd.subcategories) sd.inventory_data.unlocked_subcategories.push_back(s.id);
    // Unlocked, owned and placed items are replaced outright, while the category and sub-category
    // lists above are appended to.
    sd.inventory_data.unlocked_items = std::move(unlocked_items);
    sd.inventory_data.owned_items = std::move(owned);
    sd.scene_items = std::move(scene);
    m.ds.data->currencies[GameCurrency::Money] = money;
    // Records the item id of each buy message, so a test can tell a purchase that was announced
    // from one that was refused. A message without an id is recorded as an empty string.
    m.mhub_sub({MHubMessageType::Button_Clicked, std::string("Showroom_Shop_Item_Buy"), std::nullopt, {}},
               {this, "test", [this](const MHubMessage& msg) { bought.push_back(msg.id.value_or("")); }});
    return m;
  }
  Main& m() { return *main; }
  Data::ShowroomData& sd() { return main->ds.data->showroom; }
  std::vector<int32_t> card_ids() {
    std::vector<int32_t> out;
    // A card that no longer exists shows up as -99, so a stale entry fails the comparison instead
    // of crashing the test.
    for (const auto& c : main->ssv_ns.cards) out.push_back(c ? c->info.item.id : -99);
    return out;
  }
  // Finds a card by its item id, with -1 for the remove card and 0 for the locked placeholder. The
  // reference is good until the menu is rebuilt, so call this again after a rebuild.
  Card& card(int32_t id) {
    for (const auto& c : main->ssv_ns.cards) {
      if (c && c->info.item.id == id) return *c;
    }
    // The exception carries the warnings and errors logged so far, since a missing card often has
    // its cause there.
    std::string errors;
    for (const auto& line : log.lines()) {
      if (line.level >= engine::LogLevel::Warning) errors += "\n" + line.text;
    }
    throw std::runtime_error("no card " + std::to_string(id) + " among " + std::to_string(main->ssv_ns.cards.size()) +
                             errors);
  }
  // A tap on the card's toggle: the items group selects it with notification.
  void tap(int32_t id) { main->ssv_ns.acc_menu->tgl_grp_items->select(*card(id).btn_select, true); }
  // Returns a copy, so a result kept by a test does not change with a later tap.
  std::vector<int32_t> displayed() { return *main->showroom_displayed_items(); }
  bool card_selected(int32_t id) { return card(id).btn_select->selected; }

  std::vector<std::string> bought;
};

// Sofas (category 1): items 1 and 3 in sub-category 1, 2 in sub-category 2, 4 in 1.
TEST_F(ShowroomTest, ShopListsCardsInTheirStates) {
  start({1, 2, 3}, {1}, {1}, 5000);
  open(PopupID::Showroom_Shop, Value(1));
  EXPECT_EQ(card_ids(), (std::vector<int32_t>{-1, 1, 2, 3, 0})) << "item 4 is locked: one placeholder";
  EXPECT_EQ(m().ssv_ns.acc_menu->txt_sub_category_name->text(), "Sofas");
  EXPECT_TRUE(card(1).info.is_owned);
  EXPECT_TRUE(card_selected(1)) << "the installed item's card";
  EXPECT_FALSE(card_selected(-1));
  // The price is shown behind an inline sprite tag, and this text must match it exactly.
  EXPECT_EQ(card(2).txt_cost->text(), "<sprite name=\"Money\">2400");
  EXPECT_EQ(card(2).img->sprite, "Showroom/Thumbnails/2");
  EXPECT_TRUE(card(0).info.is_locked);
  // The cards array follows the card order: index 1 is item 1, index 2 is item 2 and index 4 is
  // the placeholder.
  const Value state = m().showroom_state_json();
  EXPECT_EQ(state["shop"], "shop");
  EXPECT_EQ(state["cards"][1]["state"], "Button_Reset_SRItem_Purchased");
  EXPECT_EQ(state["cards"][2]["state"], "Button_Reset_SRItem_Unlocked");
  EXPECT_EQ(state["cards"][4]["state"], "Button_Reset_SRItem_Locked");
  // Opening the shop stores how many items are visible in the category. Items 1, 2 and 3 give 3;
  // the remove card and the placeholder are not counted.
  EXPECT_EQ(sd().inventory_data.category_to_item_preview_count[1], 3);

  // Inventory: owned and unlocked only, with the remove card.
  m().on_screen_showroom_menu_inventory_clicked(1, -1);
  EXPECT_EQ(card_ids(), (std::vector<int32_t>{-1, 1}));
  // A category the player owns nothing of.
  m().on_screen_showroom_menu_inventory_clicked(7, -1);
  EXPECT_TRUE(card_ids().empty());
}

TEST_F(ShowroomTest, SubCategoryButtonsRebuildOnlyWithModeOrCategory) {
  start({1, 2, 3}, {}, {}, 0);
  open(PopupID::Showroom_Shop, Value(1));
  // Opening the shop has already built the buttons, so the steps are measured against this
  // starting number.
  const int32_t builds = m().ssv_ns.sub_category_builds;
  EXPECT_EQ(m().ssv_ns.sub_category_buttons.size(), 3u) << "All and the sofas' two";
  struct Step {
    bool shop;
    int32_t category, sub;
    // Counted from the start of the table, not from the step before.
    int32_t more_builds;
    const char* header;
  };
  // Changing the sub-category leaves the buttons alone. Going from shop to inventory is the first
  // rebuild, and going from category 1 to 2 is the second. The last step changes the sub-category
  // again, so the total stays at 2.
  const Step steps[] = {{true, 1, 2, 0, "Corner sofas"},
                        {true, 1, -1, 0, "Sofas"},
                        {false, 1, -1, 1, "Sofas"},
                        {false, 2, -1, 2, "Tables"},
                        {false, 2, 3, 2, "Coffee tables"}};
  for (const Step& s : steps) {
    m().screen_showroom_populate_menu(s.shop, s.category, s.sub, true);
    EXPECT_EQ(m().ssv_ns.sub_category_builds, builds + s.more_builds) << s.header;
    EXPECT_EQ(m().ssv_ns.acc_menu->txt_sub_category_name->text(), s.header);
  }
}

TEST_F(ShowroomTest, OwnedItemPlacesAndOtherItemOnlyPreviews) {
  // Sofa 1 and rug 11 installed; sofa 3 owned, sofa 2 not.
  start({1, 2, 3, 11}, {1, 3, 11}, {1, 11}, 0);
  open(PopupID::Showroom_Shop, Value(1));
  const std::vector<int32_t> saved = sd().scene_items;
  tap(2);
  EXPECT_EQ(sd().scene_items, saved) << "a preview leaves the saved list";
  // The preview applies the placement rule to a separate list: sofa 1 leaves, rug 11 stays and
  // sofa 2 goes last.
  EXPECT_EQ(displayed(), (std::vector<int32_t>{11, 2}));
  EXPECT_FALSE(m().ssv_ns.displayed_is_scene_items);
  tap(3);
  // Placing starts from the saved {1, 11} and not from the preview, so sofa 2 leaves no trace in
  // the result.
  EXPECT_EQ(sd().scene_items, (std::vector<int32_t>{11, 3})) << "the rug keeps its place, the new sofa last";
  EXPECT_TRUE(m().ssv_ns.displayed_is_scene_items);
  // Item 1 is in the list although it was never tapped; it was the selected card when the shop
  // opened.
  EXPECT_EQ(sd().inventory_data.previewed_items, (std::vector<int32_t>{1, 2, 3}));
  // A tap on the selected card does nothing.
  const int32_t selected = m().ssv_ns.selected_item_id;
  tap(3);
  EXPECT_EQ(m().ssv_ns.selected_item_id, selected);
  EXPECT_EQ(sd().scene_items, (std::vector<int32_t>{11, 3}));
  // The remove card takes the category out and adds nothing.
  tap(-1);
  EXPECT_EQ(sd().scene_items, std::vector<int32_t>{11});
}

TEST_F(ShowroomTest, FollowUpReturnsToTheRemoveCardOrClearsForARival) {
  start({1, 2, 3}, {1}, {}, 0);
  open(PopupID::Showroom_Shop, Value(1));
  EXPECT_TRUE(card_selected(-1)) << "nothing of a removable category placed";
  m().on_screen_showroom_menu_shop_clicked(1, 2);
  tap(2);
  EXPECT_EQ(displayed(), std::vector<int32_t>{2});
  // Another sub-category and back: the build selects no card.
  m().on_screen_showroom_menu_shop_clicked(1, 1);
  m().on_screen_showroom_menu_shop_clicked(1, 2);
  EXPECT_FALSE(card_selected(2));
  tap(2);
  // Two frames let the follow-up of the tap finish before its result is checked.
  frames(2);
  EXPECT_TRUE(card_selected(-1)) << "selecting the previewed card anew returns to the remove card";
  EXPECT_TRUE(m().ssv_ns.displayed_is_scene_items);
  // Dropping the preview must not write to the save: the player does not own item 2.
  EXPECT_TRUE(sd().scene_items.empty());

  // With sofa 1 installed (in sub-category 1), the rival is not listed in
  // sub-category 2 and differs in sub-category: the selection is cleared.
  sd().scene_items = {1};
  // Visiting another sub-category and coming back rebuilds the cards from the changed scene list.
  m().on_screen_showroom_menu_shop_clicked(1, 1);
  m().on_screen_showroom_menu_shop_clicked(1, 2);
  tap(2);
  m().on_screen_showroom_menu_shop_clicked(1, 1);
  m().on_screen_showroom_menu_shop_clicked(1, 2);
  // Makes the next tap a repeat of the item that is already current, which is the case the
  // follow-up handles.
  m().ssv_ns.selected_item_id = 2;
  tap(2);
  frames(2);
  EXPECT_EQ(m().ssv_ns.acc_menu->tgl_grp_items->selected.get(), nullptr);
  EXPECT_EQ(sd().scene_items, std::vector<int32_t>{1});
}

TEST_F(ShowroomTest, BuyingTakesMoneyOnceOwnsAndPlaces) {
  start({1, 2, 3}, {1}, {1}, 1500);
  open(PopupID::Showroom_Shop, Value(1));
  tap(3);
  // Fires the button's own click event, so the whole purchase path runs. The tap before it has
  // made item 3 the previewed item.
  card(3).btn_purchase->on_click.invoke();
  EXPECT_EQ(m().ds.data->get_currency_amount(GameCurrency::Money), 0) << "the exact price leaves 0";
  EXPECT_EQ(sd().inventory_data.owned_items, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(sd().scene_items, std::vector<int32_t>{3}) << "the bought, previewed item is placed";
  // One entry shows that the message went out once, with the item id as text.
  EXPECT_EQ(bought, std::vector<std::string>{"3"});
  EXPECT_EQ(m().showroom_state_json()["cards"][3]["state"], "Button_Reset_SRItem_Purchased");
  // After a rebuild the card still shows Purchased; the file has the item.
  m().on_screen_showroom_menu_shop_clicked(1, -1);
  EXPECT_TRUE(card(3).info.is_owned);
  // Makes main anew from the save, so the list checked next has to come from what the purchase
  // wrote.
  build();
  EXPECT_EQ(main->ds.data->showroom.inventory_data.owned_items, (std::vector<int32_t>{1, 3}));
}

TEST_F(ShowroomTest, TooLittleMoneyClosesTheShopForTheMoneyPopup) {
  // One less than the 2400 that item 2 costs, so this is the closest amount that must be refused.
  start({1, 2, 3}, {}, {}, 2399);
  open(PopupID::Showroom_Shop, Value(1));
  card(2).btn_purchase->on_click.invoke();
  // Changing popups takes several frames, so the test steps until the money popup is on top.
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Meta_Not_Enough_Money); }));
  EXPECT_EQ(main->pv_ns.open_popups.size(), 1u) << "the shop closed";
  EXPECT_EQ(main->ds.data->get_currency_amount(GameCurrency::Money), 2399);
  EXPECT_TRUE(bought.empty());
}

TEST_F(ShowroomTest, BadPopupDataClosesTheShop) {
  start({1}, {}, {}, 0);
  // The popup expects a number. A string gets past the opening call and has to be turned down by
  // the shop itself.
  main->popup_open(PopupID::Showroom_Shop, Value("sofas"));
  // Waiting for all_disabled to return to 0 also checks that the failed opening does not leave its
  // hold behind.
  ASSERT_TRUE(run_until([&] { return no_popups() && main->iv_ns.all_disabled == 0; }));
  EXPECT_TRUE(log.contains("the shop popup needs a category id"));
  EXPECT_TRUE(card_ids().empty());
}

TEST_F(ShowroomTest, TableZoomStartsNoTweenWhenAlreadyThereUnlessATutorialRuns) {
  start({}, {}, {}, 0);
  engine::Transform& zoom = *m().ssv_ns.acc->tr_zoom_root;
  // The zoom target depends on the scale of the assets root: with a scale of 2 the target x would
  // be 200.
  const float assets_x = m().ssv_ns.acc->tr_assets_root->local_scale().x;
  struct Case {
    bool at_target, tutorial, tween;
  };
  for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
    // A tween left over from the previous row would share the id and make the check below pass or
    // fail wrongly.
    engine::tweens::kill_all();
    zoom.set_local_scale(c.at_target ? engine::Vec3{1.5f, 1.5f, 1} : engine::Vec3::one());
    zoom.set_local_position(c.at_target ? engine::Vec3{100 * assets_x, 0, 0} : engine::Vec3::zero());
    m().mtv_ns.is_executing = c.tutorial;
    engine::TaskHandle h = engine.scheduler().start(m().screen_showroom_table_edit_opened(), main.get(), "test");
    // No frame has run yet, so the task must reach its tween, or skip it, within start(). At the
    // target no tween is needed, but a running tutorial still gets one.
    EXPECT_EQ(engine::tweens::is_tweening(MainShowroom::TWEEN_ID), c.tween) << c.at_target << c.tutorial;
    ASSERT_TRUE(run_until([&] { return h.done(); }));
    EXPECT_FLOAT_EQ(zoom.local_scale().x, 1.5f);
  }
  // The last row leaves the flag on, so it is cleared before the fixture is torn down.
  m().mtv_ns.is_executing = false;
}

TEST_F(ShowroomTest, UnknownSavedIdsWarnOnceAndStay) {
  save_with([](Data& d) {
    // Id 999 appears three times over two lists but must give a single warning. Both copies stay
    // in the scene list, in their places, so loading loses nothing the player had saved.
    d.showroom.scene_items = {999, 1, 999};
    d.showroom.inventory_data.owned_items = {999};
  });
  // start() is not used here because it would overwrite the lists that were just saved.
  Main& m = build();
  m.showroom_init_once();
  EXPECT_EQ(log.count("saved item id 999 is not in the catalogue"), 1u);
  EXPECT_EQ(m.ds.data->showroom.scene_items, (std::vector<int32_t>{999, 1, 999}));
}

}  // namespace
}  // namespace Tovu
