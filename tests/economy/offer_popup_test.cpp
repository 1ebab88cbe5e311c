// The special-offer popups on their shipped templates with the test store's prices:
// one bundle and three bundles (templates and poses), the discount badge, and an
// offer without bundles.

#include <gtest/gtest.h>

#include "economy/accessor_shop.h"
#include "economy/accessor_store_button.h"
#include "economy/shop_popup.h"
#include "engine/anim/anim_components.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "tests/economy/store_fixture.h"

namespace Tovu {
namespace {

using Def = MainSpecialOffers::SpecialOfferDefinition;

// Drives the special-offer popup's preparation directly and reads the outcome from the
// instantiated template and the popup queue. The fixture registers the components, starts the test
// store and puts the popup into its PopupID slot in main, because the preparation is given only
// main and an offer id. Each test then makes one offer with id 11 the active one and prepares the
// popup with that id. With bundles, a card per bundle appears beneath the content root; without
// them, a close request is queued.
Value bundle(int purchase_id, bool with_old) {
  Value b = Value::parse(R"({"name": "Bundle", "currency_type": "realcurrency", "cost": 199,
      "popup_image_name": "shop_starter", "discount_amount": 40,
      "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 25}]}})");
  b["purchase_id"] = purchase_id;
  // The tests pass 30002 as purchase_id too, so both prices are $1.99 and the badge comes to 0%,
  // although discount_amount says 40.
  if (with_old) b["old_purchase_id"] = 30002;
  return b;
}

class OfferPopupTest : public StoreTest {
 protected:
  OfferPopupTest() : ui(eng) {
    // The resources folder and the component types must be in place before the template is
    // instantiated below, since its objects are built from both.
    eng.files().set_resources_dir("data");
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_economy_components(eng.components(), nullptr);
    start_store();
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Special_Offer1", nullptr, {});
    // The slots are indexed by PopupID, so the list needs at least the id's number plus one
    // entries.
    main->main_vars_s.popup_canvases.resize(static_cast<size_t>(PopupID::Special_Offer1) + 1);
    main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Special_Offer1)] = popup;
    // If the template cannot be loaded, view stays null and the ASSERT_TRUE at the head of each
    // test stops it.
    view = popup ? popup->get_component<Accessor_PopupSpecialOffer>() : nullptr;
  }
  ~OfferPopupTest() override {
    // A destructor's body runs before the members go, so the popup is destroyed while ui still
    // exists.
    if (popup) engine::GameObject::destroy_now(popup);
  }
  // Replaces the whole list of active offers, so a second call leaves one offer and not two. The
  // bundles sit under variant 1, inner variant 1, version 1.
  void offer(Value bundles) {
    Def d;
    d.type = Def::Type::WELCOME;
    d.id = 11;
    d.variants = Value::object();
    d.variants["1"]["variants"]["1"]["versions"]["1"]["bundles"] = std::move(bundles);
    main->sov_ns.active_offers = {d};
  }
  engine::GameObject* part(const char* path) { return popup->find_child(path); }

  engine::UiSystem ui;
  engine::GameObject* popup = nullptr;
  Accessor_PopupSpecialOffer* view = nullptr;
};

TEST_F(OfferPopupTest, OneAndThreeBundlesUseTheirTemplatesAndPoses) {
  ASSERT_TRUE(view);
  struct Case {
    int bundles;
    bool single_template;
    bool prices_shown;
  };
  // Both rounds use the same popup, so the second must also clear the first one's card: 3 children
  // are expected, not 4.
  for (const Case c : {Case{1, true, true}, Case{3, false, false}}) {
    Value list = Value::array();
    for (int i = 0; i < c.bundles; ++i) list.push_back(bundle(30002, i == 0));
    offer(list);
    popup_special_offer_prepare(*main, Value{{"id", 11}});
    engine::Transform* content = view->tr_content_root.get();
    ASSERT_EQ(content->child_count(), static_cast<size_t>(c.bundles)) << c.bundles;
    for (size_t i = 0; i < content->child_count(); ++i) {
      auto* item = content->child(i)->game_object().get_component<Accessor_PopupSpecialOffer_Item>();
      ASSERT_TRUE(item);
      // The single-bundle card has no purchase button of its own; each card of the three-bundle
      // template has one.
      EXPECT_EQ(item->btn_purchase.get() == nullptr, c.single_template) << c.bundles;
      EXPECT_EQ(item->img_package->sprite, "Shop/shop_starter");
    }
    EXPECT_EQ(part("Root/Prices")->active_self(), c.prices_shown) << "PopupReset_Offer_" << c.bundles << "Bundle";
    auto* anim = popup->get_component<engine::ClipPlayer>();
    EXPECT_TRUE(anim->is_playing("Popup_Offer_Basic"));
    EXPECT_EQ(anim->state("Popup_Offer_Basic")->layer(), 10);
    // Checked in both rounds: the text is filled even with three bundles, when Root/Prices is
    // inactive.
    EXPECT_EQ(view->txt_discounted_price->text(), "$1.99");
    ASSERT_TRUE(popup_special_offer_shown());
    EXPECT_EQ(popup_special_offer_shown()->id, 11);
  }
  // The first bundle has an undiscounted product at the same price; the others show
  // their discount_amount.
  engine::Transform* content = view->tr_content_root.get();
  EXPECT_EQ(content->child(0)->game_object().get_component<Accessor_PopupSpecialOffer_Item>()->txt_off->text(),
            "0%\nOFF");
  EXPECT_EQ(content->child(1)->game_object().get_component<Accessor_PopupSpecialOffer_Item>()->txt_off->text(),
            "40%\nOFF");
  EXPECT_EQ(content->child(2)->game_object().get_component<Accessor_PopupSpecialOffer_Item>()->txt_btn_purchase->text(),
            "$1.99");
}

TEST_F(OfferPopupTest, AVariantWithoutBundlesClosesAtOnce) {
  ASSERT_TRUE(view);
  Def d;
  d.id = 11;
  // The version itself exists and only its bundles key is absent, so the lookup gets all the way
  // down before it finds nothing.
  d.variants = Value::parse(R"({"1": {"variants": {"1": {"versions": {"1": {}}}}}})");
  main->sov_ns.active_offers = {d};
  popup_special_offer_prepare(*main, Value{{"id", 11}});
  EXPECT_TRUE(log.contains("has no bundles; nothing can be bought"));
  ASSERT_FALSE(main->pv_ns.popup_open_close_queue.empty());
  EXPECT_FALSE(main->pv_ns.popup_open_close_queue.back().should_open);
}

}  // namespace
}  // namespace Tovu
