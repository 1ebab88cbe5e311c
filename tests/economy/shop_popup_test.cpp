// The shop popup on its shipped template and the shipped configuration: both pages
// built as columns of cards, the card contents from their packages, and more offers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "economy/accessor_shop.h"
#include "economy/accessor_store_button.h"
#include "economy/shop_popup.h"
#include "engine/anim/anim_components.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "shell/accessor_reward.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "tests/economy/economy_fixture.h"

namespace Tovu {
namespace {

// Builds the shop popup from its template with the shipped configuration and reads the cards back
// from the transform tree. The fixture loads the configuration, restarts the game with it and puts
// the popup into its PopupID slot, where the preparation finds it. popup_shop_prepare then fills a
// fixed and a scroll container with columns of cards, and the tests check their shape, contents,
// scroll position and page switching. The purchase-complete popup is tested in the same way,
// through a slot of its own.
std::string shipped_config() {
  std::ifstream in("data/_GameData/config.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ShopPopupTest : public EconomyTest {
 protected:
  ShopPopupTest() : ui(eng) {
    eng.files().set_resources_dir("data");
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_economy_components(eng.components(), nullptr);
    // Set before restart(), so that the restarted game runs on the shipped configuration and not
    // on the fixture's own text.
    config_text = shipped_config();
    restart();
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Shop", nullptr, {});
    // The slots are indexed by PopupID, so the list must reach one past the shop's number before
    // the popup can be stored.
    main->main_vars_s.popup_canvases.resize(static_cast<size_t>(PopupID::Shop) + 1);
    main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Shop)] = popup;
    shop = popup ? popup->get_component<Accessor_PopupShop>() : nullptr;
  }
  ~ShopPopupTest() override {
    // The popup has no parent to destroy it, so the fixture does, while ui is still there.
    if (popup) engine::GameObject::destroy_now(popup);
  }
  // Cards per column of a page's container: "B" big, "S" small, columns by "|".
  std::string shape(engine::Transform* root) {
    // A card counts as big when it carries the big-item component, and as small otherwise. One big
    // card followed by a column of two small ones gives "B|SS".
    std::string out;
    for (size_t c = 0; c < root->child_count(); ++c) {
      // The bar depends on the column's index and not on the text so far, so even an empty column
      // would show up in the result.
      if (c) out += "|";
      engine::Transform* col = root->child(c);
      for (size_t i = 0; i < col->child_count(); ++i) {
        out += col->child(i)->game_object().get_component<Accessor_PopupShop_BigItem>() ? "B" : "S";
      }
    }
    return out;
  }
  // Both indices count from 0 and must lie within the built page, so call it after a preparation
  // and check the shape first.
  Accessor_PurchasableItem* card(engine::Transform* root, size_t column, size_t row) {
    return root->child(column)->child(row)->game_object().get_component<Accessor_PurchasableItem>();
  }

  engine::UiSystem ui;
  engine::GameObject* popup = nullptr;
  Accessor_PopupShop* shop = nullptr;
};

TEST_F(ShopPopupTest, PreparingBuildsBothPagesAndFillsTheCards) {
  ASSERT_TRUE(shop);
  popup_shop_prepare(*main, Value());
  EXPECT_EQ(shape(shop->container_fixed.get()), "B|SS|SS");
  EXPECT_EQ(shape(shop->container_scroll.get()), "B|B|SS|B|B|SS") << "scroll layout 1 below a spend of 199";
  // Both pages are built up front, but the popup opens with the fixed page active and the scroll
  // page hidden.
  EXPECT_TRUE(shop->content_fixed->active_self());
  EXPECT_FALSE(shop->content_scroll->active_self());

  Accessor_PurchasableItem* starter = card(shop->container_fixed.get(), 0, 0);
  EXPECT_EQ(starter->txt_item_name->text(), "Starter Pack");
  EXPECT_EQ(starter->img_package->sprite, "Shop/shop_starter");
  EXPECT_EQ(starter->data["fixed_column_index"], 0);
  EXPECT_TRUE(starter->go_diamond->active_self());
  EXPECT_TRUE(starter->go_preboosters->active_self());
  // The starter pack has pre-boosters but no in-boosters, so this group stays hidden while its
  // neighbours show.
  EXPECT_FALSE(starter->go_inboosters->active_self());
  EXPECT_TRUE(starter->go_life->active_self());
  EXPECT_EQ(starter->go_life->get_component_in_children<engine::Text>(true)->text(), "Unlimited lives 1h");
  EXPECT_EQ(starter->go_preboosters->get_components_in_children<Accessor_Reward>(true).size(), 2u);
  auto* price = starter->game_object().get_component_in_children<Accessor_StoreButton>(true);
  ASSERT_TRUE(price);
  // The price button takes its product from the package, so this id decides what a click on the
  // card buys.
  EXPECT_EQ(price->purchase_id, 20101);

  // Column 1, row 1 is the lower small card of the second column, and the indices in its data must
  // agree.
  Accessor_PurchasableItem* gems_2 = card(shop->container_fixed.get(), 1, 1);
  EXPECT_EQ(gems_2->data["fixed_row_index"], 1);
  EXPECT_EQ(gems_2->data["fixed_column_index"], 1);
  EXPECT_EQ(gems_2->go_diamond->get_component_in_children<engine::Text>(true)->text(), "110 gems");

  // A second preparation starts over.
  popup_shop_prepare(*main, Value());
  // Without clearing, the second round would append its columns and give "B|SS|SS|B|SS|SS".
  EXPECT_EQ(shape(shop->container_fixed.get()), "B|SS|SS");
}

TEST_F(ShopPopupTest, SpendFrom199ShowsTheSecondScrollLayoutAndMoreOffersSwapsPages) {
  ASSERT_TRUE(shop);
  // Written before the preparation, because the scroll layout is chosen there from the amount
  // spent. 199 is the lowest spend that gets the second layout.
  Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Realcurrency).amount_spent =
      199;
  popup_shop_prepare(*main, Value());
  EXPECT_EQ(shape(shop->container_scroll.get()), "B|B|SS|B|SS");
  // Only swaps which page is active; the scroll page's cards were already built by the
  // preparation.
  on_popup_shop_more_offers_clicked(*main);
  EXPECT_FALSE(shop->content_fixed->active_self());
  EXPECT_TRUE(shop->content_scroll->active_self());
}

TEST_F(ShopPopupTest, TheScrollPageSpansItsColumnsAndStartsAtItsLeftEnd) {
  ASSERT_TRUE(shop);
  popup_shop_prepare(*main, Value());
  on_popup_shop_more_offers_clicked(*main);
  auto* content = shop->container_scroll->game_object().get_component<engine::RectTransform>();
  auto* view = shop->content_scroll->get_component<engine::ScrollRect>();
  ASSERT_TRUE(content && view);
  // 30 for the two margins plus 1020 for the columns makes a width of 1050.
  EXPECT_FLOAT_EQ(content->size_delta().x, 2 * 15 + 6 * 170) << "six columns and the margins";
  EXPECT_FLOAT_EQ(content->anchored_position().x, 0);
  EXPECT_FLOAT_EQ(view->normalized_position().x, 0);

  // A normalized x of 1 is the right end, which pulls the content to the left and so makes its
  // anchored x negative.
  view->set_normalized_position({1, 0.5f});
  const float right_end = content->anchored_position().x;
  EXPECT_LT(right_end, 0) << "the content is wider than the screen";
  // The last column's right edge meets the screen's right edge.
  auto* screen = popup->get_component<engine::RectTransform>();
  engine::Vec3 corners[4];
  // Child 5 is the last of the six columns.
  shop->container_scroll->child(5)->game_object().get_component<engine::RectTransform>()->world_corners(corners);
  // The corner is a world point, so it is first brought into the popup's own space, where its rect
  // is given. Adding the right margin of 15 then gives the end of the content.
  EXPECT_NEAR(screen->transform().inverse_transform_point(corners[3]).x + 15, screen->rect().x + screen->rect().w,
              0.01);

  // The page is now at its right end and still moving, so the next preparation has to reset both.
  // A velocity left over would carry the new opening away from its left end.
  view->set_velocity({-500, 0});
  popup_shop_prepare(*main, Value());
  EXPECT_FLOAT_EQ(content->anchored_position().x, 0) << "a new opening starts at the left end";
  EXPECT_EQ(view->velocity().x, 0);
}

// Every real-money package the shop sells has its result view, and a second purchase
// replaces the first one's.
TEST_F(ShopPopupTest, ThePurchaseCompletePopupShowsThePackageBought) {
  engine::TemplateLibrary templates(eng.files());
  engine::GameObject* result = templates.instantiate("Popups/Shop_Purchase_Complete", nullptr, {});
  ASSERT_TRUE(result);
  const size_t index = static_cast<size_t>(PopupID::Shop_Purchase_Complete);
  // Takes the larger of the two sizes, because a plain resize to index + 1 could cut off the
  // shop's slot, which the fixture has already filled.
  main->main_vars_s.popup_canvases.resize(std::max(main->main_vars_s.popup_canvases.size(), index + 1));
  main->main_vars_s.popup_canvases[index] = result;
  auto* view = result->get_component<Accessor_PopupShopPurchaseResult>();
  ASSERT_TRUE(view && view->tr_package_root);

  // Copies the packages out of the parsed document, which is a temporary and is gone after this
  // line.
  const Value packages = Value::parse(shipped_config())["economy"]["spend"]["shop"]["packages"];
  for (const auto& [name, package] : packages.items()) {
    const Value& version = package["variants"]["1"]["versions"]["1"];
    const int64_t id = version["purchase_id"].get<int64_t>();
    popup_shop_purchase_complete_prepare(*main, Value(id));
    // One child in every round shows that the view of the previous package was removed before the
    // new one was added.
    ASSERT_EQ(view->tr_package_root->child_count(), 1u) << name;
    engine::Transform* shown = view->tr_package_root->child(0);
    EXPECT_EQ(shown->game_object().name(), "Package_" + std::to_string(id));
    // A package whose fixed list holds three items must show three pictures, so a view that lags
    // behind the configuration fails here.
    EXPECT_EQ(shown->child_count(), version["pack"]["fixed"].size()) << name << ": one picture per item";
  }
  // A string in place of the numeric id is refused before anything is cleared, so the last
  // package's view remains.
  popup_shop_purchase_complete_prepare(*main, Value("not an id"));
  EXPECT_EQ(view->tr_package_root->child_count(), 1u) << "bad data leaves the popup as it was";
  engine::GameObject::destroy_now(result);
  // The fixture knows nothing of this second popup, so the test destroys it and empties the slot,
  // leaving main no pointer to a dead object.
  main->main_vars_s.popup_canvases[index] = nullptr;
}

TEST_F(ShopPopupTest, ContentsOfUnknownKindsShowNoGroupAndBadPictureNamesAreKept) {
  ASSERT_TRUE(shop);
  popup_shop_prepare(*main, Value());
  Accessor_PurchasableItem* item = card(shop->container_fixed.get(), 1, 0);
  // The card was filled by the preparation above, so this is a real picture name that the refused
  // one must not replace.
  const std::string before = item->img_package->sprite;
  // The image name climbs out of its folder with "..", and neither item is of a kind that has a
  // group on the card.
  spend_prepare_purchasable_item(*item, Value::parse(R"({"image_name": "../secret", "pack": {"fixed": [
                                     {"type": "virtual_item", "virtual_item_type": "crown", "amount": 1},
                                     {"type": "badge", "amount": 2}]}})"),
                                 5, true);
  EXPECT_EQ(item->img_package->sprite, before);
  for (auto* g : {item->go_diamond.get(), item->go_preboosters.get(), item->go_inboosters.get(), item->go_life.get()}) {
    EXPECT_FALSE(g->active_self()) << g->name();
  }
}

}  // namespace
}  // namespace Tovu
