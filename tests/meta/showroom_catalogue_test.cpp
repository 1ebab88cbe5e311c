// The showroom's rules over a small literal catalogue: visible counts, markers, card
// clips, the picture rule, the shop and inventory lists, and placing items.

#include "meta/showroom_catalogue.h"

#include <gtest/gtest.h>

namespace Tovu {
namespace {

using namespace Showroom;
using Rarity = Item::ItemRarityType;
using Section = EconomyDefinition::Category::SectionType;

// Codename and name are built from the id because later checks spell them out: category 1 gives
// "c1", the end of the icon path in the picture test, and "Category 1", the menu header.
EconomyDefinition::Category category(int32_t id, Section section, bool removable) {
  EconomyDefinition::Category c;
  c.id = id;
  c.codename = "c" + std::to_string(id);
  c.name = "Category " + std::to_string(id);
  c.section = section;
  c.removable = removable;
  return c;
}

SubCategory sub(int32_t id, int32_t category_id) {
  SubCategory s;
  s.id = id;
  s.category_id = category_id;
  s.codename = "s" + std::to_string(id);
  s.name = "Sub " + std::to_string(id);
  return s;
}

// The defaults describe a common item whose picture ships with the game. Passing false for ships
// makes the picture and the clips depend on whether the bundle is loaded. A sub_category_id of 0
// means the item has no sub-category.
Item item(int32_t id, int32_t category_id, int32_t sub_category_id, Rarity rarity = Rarity::Common, bool ships = true) {
  Item i;
  i.id = id;
  i.name = "Item " + std::to_string(id);
  i.category_id = category_id;
  i.sub_category_id = sub_category_id;
  i.item_rarity = rarity;
  i.included_to_bundle = ships;
  i.price = 100 * id;
  return i;
}

// Category 1 (Home, removable): sub-categories 11 and 12, items 1 to 4 (4 has no
// sub-category). Category 2 (Home, fixed): sub 21, items 5 and 6. Category 3
// (Tableware, removable): sub 31, item 7; item 8 of sub 11 claims category 3.
EconomyDefinition catalogue() {
  EconomyDefinition e;
  e.categories = {category(1, Section::Home, true), category(2, Section::Home, false),
                  category(3, Section::Tableware, true)};
  e.subcategories = {sub(11, 1), sub(12, 1), sub(21, 2), sub(31, 3)};
  e.items = {item(1, 1, 11),
             item(2, 1, 11, Rarity::Gold),
             item(3, 1, 12, Rarity::None),
             item(4, 1, 0),
             item(5, 2, 21),
             item(6, 2, 21),
             item(7, 3, 31),
             item(8, 3, 11)};
  return e;
}

// Sub-category 0 is left out on purpose. Item 4 has no sub-category, so it stays out of counts and
// menus although its own id is unlocked. Owned, previewed and placed items are left for each test
// to fill.
Data::ShowroomData everything_unlocked() {
  Data::ShowroomData sd;
  sd.inventory_data.unlocked_categories = {1, 2, 3};
  sd.inventory_data.unlocked_subcategories = {11, 12, 21, 31};
  sd.inventory_data.unlocked_items = {1, 2, 3, 4, 5, 6, 7, 8};
  return sd;
}

TEST(ShowroomCounts, UnlockConditionsTable) {
  const EconomyDefinition e = catalogue();
  // The three numbers are the expected counts for category 1, for sub-category 11 inside category
  // 1, and for the whole Home section.
  struct Case {
    const char* what;
    std::vector<int32_t> categories, subs, items;
    int32_t cat1, sub11, home;
  };
  // An item counts when its category, its sub-category and its own id are all unlocked. In the
  // first row category 1 has items 1, 2 and 3, and Home adds 5 and 6 to make 5. In the last row
  // category 1 by itself still counts 2, but the section sums over the unlocked list: 2 + 2 + 1 =
  // 5.
  const Case cases[] = {
      {"all unlocked", {1, 2, 3}, {11, 12, 21, 31}, {1, 2, 3, 4, 5, 6, 7, 8}, 3, 2, 5},
      {"item not unlocked", {1, 2, 3}, {11, 12, 21, 31}, {2, 3, 5, 6}, 2, 1, 4},
      {"sub-category not unlocked", {1, 2, 3}, {12, 21}, {1, 2, 3, 4, 5, 6}, 1, 0, 3},
      {"category not unlocked", {2, 3}, {11, 12, 21, 31}, {1, 2, 3, 4, 5, 6}, 0, 0, 2},
      {"sub-category 0 unlocked counts the item without one", {1}, {0, 11, 12}, {1, 2, 3, 4}, 4, 2, 4},
      {"a category listed twice counts twice", {1, 1, 2}, {11, 12, 21}, {1, 2, 5}, 2, 2, 5},
  };
  for (const Case& c : cases) {
    // A new inventory for each row keeps one row's unlocks from reaching the next.
    Inventory inv;
    inv.unlocked_categories = c.categories;
    inv.unlocked_subcategories = c.subs;
    inv.unlocked_items = c.items;
    EXPECT_EQ(count_category(e, inv, 1), c.cat1) << c.what;
    EXPECT_EQ(count_sub_category(e, inv, 1, 11), c.sub11) << c.what;
    EXPECT_EQ(count_section(e, inv, SECTION_HOME), c.home) << c.what;
  }
}

TEST(ShowroomCounts, SubCategoryCountsOnlyTheShownCategoryAndAllCountsMinusOne) {
  const EconomyDefinition e = catalogue();
  const Inventory inv = everything_unlocked().inventory_data;
  EXPECT_EQ(count_sub_category(e, inv, 1, 11), 2) << "item 8 of sub 11 belongs to category 3";
  EXPECT_EQ(count_sub_category(e, inv, 3, 11), 1) << "with category 3 shown, only item 8 counts";
  EXPECT_EQ(count_sub_category(e, inv, 1, ALL_SUB_CATEGORY_ID), 0) << "no item has sub-category -1";
  // Item 7 counts through sub-category 31 and item 8 through 11. The section follows the item's
  // own category, not the category its sub-category belongs to.
  EXPECT_EQ(count_section(e, inv, SECTION_TABLEWARE), 2);
}

TEST(ShowroomMarkers, StoredCountsAndCards) {
  const std::map<int32_t, int32_t> counts{{5, 3}};
  struct Case {
    int32_t key, current;
    bool on;
  };
  // The marker lights when the current count is above the stored one. With 3 stored, 4 lights it,
  // while 3 and 2 do not. Key 6 is absent and reads as 0, so a count of 1 is already new.
  for (const Case c : {Case{5, 3, false}, Case{5, 4, true}, Case{5, 2, false}, Case{6, 0, false}, Case{6, 1, true}}) {
    EXPECT_EQ(stored_marker_on(counts, c.key, c.current), c.on) << c.key << " " << c.current;
  }
  EXPECT_EQ(counts.size(), 1u) << "reading never creates a key";
  Inventory inv;
  inv.previewed_items = {2};
  EXPECT_TRUE(item_marker_on(inv, false, 1));
  EXPECT_FALSE(item_marker_on(inv, false, 2)) << "previewed";
  EXPECT_FALSE(item_marker_on(inv, true, 1)) << "locked";
  // The remove card is neither locked nor in previewed_items here, so its id alone has to keep the
  // marker off.
  EXPECT_FALSE(item_marker_on(inv, false, REMOVE_CARD_ID));
}

TEST(ShowroomCards, StateClipOrder) {
  struct Case {
    const char* what;
    Item item;
    bool locked, owned, bundle;
    std::vector<std::string> clips;
  };
  // The state clip comes first and is chosen in the order remove, locked, purchased, unlocked. The
  // rarity clip follows unless the rarity is None or the card is the remove card. NotPresent comes
  // last, when the item does not ship and no bundle is loaded; the remove card counts as not
  // shipped.
  const Case cases[] = {
      {"remove card wins and ships nothing",
       remove_card(1, -1),
       true,
       true,
       false,
       {"Button_Reset_SRItem_Remove", "Button_Reset_SRItem_NotPresent"}},
      {"remove card with the bundle", remove_card(1, -1), false, false, true, {"Button_Reset_SRItem_Remove"}},
      {"locked over owned",
       item(2, 1, 11, Rarity::Gold),
       true,
       true,
       false,
       {"Button_Reset_SRItem_Locked", "Button_Reset_Rarity_Gold"}},
      {"owned",
       item(1, 1, 11, Rarity::Silver),
       false,
       true,
       false,
       {"Button_Reset_SRItem_Purchased", "Button_Reset_Rarity_Silver"}},
      {"rarity none gets no rarity clip",
       item(3, 1, 12, Rarity::None),
       false,
       false,
       false,
       {"Button_Reset_SRItem_Unlocked"}},
      {"not shipped, no bundle",
       item(5, 2, 21, Rarity::Common, false),
       false,
       false,
       false,
       {"Button_Reset_SRItem_Unlocked", "Button_Reset_Rarity_Common", "Button_Reset_SRItem_NotPresent"}},
      {"not shipped, bundle loaded",
       item(5, 2, 21, Rarity::Common, false),
       false,
       false,
       true,
       {"Button_Reset_SRItem_Unlocked", "Button_Reset_Rarity_Common"}},
  };
  // Comparing whole vectors checks the order of the clips as well as their presence, so an extra
  // clip fails too.
  for (const Case& c : cases) EXPECT_EQ(card_state_clips(c.item, c.locked, c.owned, c.bundle), c.clips) << c.what;
}

TEST(ShowroomCards, PictureRule) {
  const EconomyDefinition e = catalogue();
  struct Case {
    const char* what;
    Item item;
    bool bundle;
    Picture::Source source;
    std::string name;
    bool black;
  };
  // The sources are tried from best to worst. A shipped item uses its thumbnail even with the
  // bundle loaded, and an unshipped one uses the bundle sprite named by its id. Without the bundle
  // a black silhouette stands in: the button named by category and sub-category, here 2_21, or the
  // category icon when the sub-category is 0.
  const Case cases[] = {
      {"shipped thumbnail", item(2, 1, 11), true, Picture::Source::Thumbnail, "Showroom/Thumbnails/2", false},
      {"bundle sprite", item(5, 2, 21, Rarity::Common, false), true, Picture::Source::Bundle, "5", false},
      {"silhouette of the sub-category button", item(5, 2, 21, Rarity::Common, false), false,
       Picture::Source::SubCategoryTemplate, "Button_SR_SubCategory_2_21", true},
      {"silhouette of the category icon", item(4, 1, 0, Rarity::Common, false), false, Picture::Source::CategoryIcon,
       "Icons/Decoration/c1", true},
  };
  for (const Case& c : cases) {
    const Picture p = item_picture(e, c.item, c.bundle);
    EXPECT_EQ(p.source, c.source) << c.what;
    EXPECT_EQ(p.name, c.name) << c.what;
    EXPECT_EQ(p.black, c.black) << c.what;
  }
}

// Keeps the card order, so the tests can check the position of the remove card and the placeholder
// through their pseudo ids.
std::vector<int32_t> ids(const MenuCards& m) {
  std::vector<int32_t> out;
  for (const Card& c : m.cards) out.push_back(c.item.id);
  return out;
}

TEST(ShowroomMenu, RemovableAllLockedShowsRemoveSelectedAndOnePlaceholder) {
  const EconomyDefinition e = catalogue();
  Data::ShowroomData sd = everything_unlocked();
  // With no item unlocked, items 1, 2 and 3 share a single placeholder instead of getting one
  // each. The scene list is empty too, which is why the remove card starts selected.
  sd.inventory_data.unlocked_items = {};
  const MenuCards shop = menu_cards(e, sd, sd.scene_items, true, 1, ALL_SUB_CATEGORY_ID);
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ(ids(shop), (std::vector<int32_t>{REMOVE_CARD_ID, LOCKED_PLACEHOLDER_ID}));
  EXPECT_TRUE(shop.remove_card_selected);
  EXPECT_TRUE(shop.cards[1].is_locked);
  const MenuCards fixed = menu_cards(e, sd, sd.scene_items, true, 2, ALL_SUB_CATEGORY_ID);
  EXPECT_EQ(ids(fixed), std::vector<int32_t>{LOCKED_PLACEHOLDER_ID}) << "a fixed category has no remove card";
  EXPECT_FALSE(fixed.remove_card_selected);
}

TEST(ShowroomMenu, InventoryListsOwnedUnlockedItemsOnly) {
  const EconomyDefinition e = catalogue();
  Data::ShowroomData sd = everything_unlocked();
  EXPECT_TRUE(menu_cards(e, sd, sd.scene_items, false, 1, ALL_SUB_CATEGORY_ID).cards.empty())
      << "nothing owned: no remove card, no placeholder";
  sd.inventory_data.owned_items = {2, 3, 5};
  // Of category 1, item 2 alone is both owned and unlocked. Items 1 and 4 are unlocked but not
  // owned, and item 5 belongs to category 2. Having one item to list also brings the remove card
  // back.
  sd.inventory_data.unlocked_items = {1, 2, 4, 5};
  const MenuCards inv = menu_cards(e, sd, sd.scene_items, false, 1, ALL_SUB_CATEGORY_ID);
  EXPECT_EQ(ids(inv), (std::vector<int32_t>{REMOVE_CARD_ID, 2})) << "item 3 is owned but not unlocked";
}

TEST(ShowroomMenu, PlacedItemIsSelectedAndSubCategoryFilters) {
  const EconomyDefinition e = catalogue();
  Data::ShowroomData sd = everything_unlocked();
  // Item 2 is the placed item of category 1; item 5 belongs to category 2 and must not affect this
  // menu.
  sd.scene_items = {5, 2};
  sd.inventory_data.owned_items = {2};
  const MenuCards all = menu_cards(e, sd, sd.scene_items, true, 1, ALL_SUB_CATEGORY_ID);
  EXPECT_EQ(ids(all), (std::vector<int32_t>{REMOVE_CARD_ID, 1, 2, 3})) << "item 4 needs sub-category 0 unlocked";
  EXPECT_FALSE(all.remove_card_selected);
  // Index 2 is item 2, since the remove card takes index 0 and item 1 takes index 1.
  EXPECT_TRUE(all.cards[2].is_selected);
  EXPECT_TRUE(all.cards[2].is_owned);
  EXPECT_EQ(ids(menu_cards(e, sd, sd.scene_items, true, 1, 12)), (std::vector<int32_t>{REMOVE_CARD_ID, 3}));
  // A preview of the category in the displayed list keeps the remove card unselected.
  sd.scene_items = {5};
  // The displayed list is passed apart from the saved one. Item 1 is displayed but not saved, and
  // that is enough to unselect the remove card; with the saved list {5}, nothing of category 1 is
  // left and it is selected again.
  EXPECT_FALSE(menu_cards(e, sd, std::vector<int32_t>{5, 1}, true, 1, ALL_SUB_CATEGORY_ID).remove_card_selected);
  EXPECT_TRUE(menu_cards(e, sd, sd.scene_items, true, 1, ALL_SUB_CATEGORY_ID).remove_card_selected);
}

TEST(ShowroomMenu, HeaderAndSubCategoryButtons) {
  const EconomyDefinition e = catalogue();
  EXPECT_EQ(menu_header(e, 1, 12), "Sub 12");
  EXPECT_EQ(menu_header(e, 1, ALL_SUB_CATEGORY_ID), "Category 1");
  // An unknown category id falls back to "All" instead of failing.
  EXPECT_EQ(menu_header(e, 99, ALL_SUB_CATEGORY_ID), "All");
  Inventory inv;
  inv.unlocked_subcategories = {11};
  // The callback answers whether a button template exists. It accepts names ending in "_11", so
  // sub-category 12 has to fall back to the shared All template.
  const auto buttons =
      menu_sub_category_buttons(e, inv, 1, 12, [](const std::string& name) { return name.ends_with("_11"); });
  // This must stop the test on a wrong size, because the lines below index the vector.
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].sub_category.id, ALL_SUB_CATEGORY_ID);
  EXPECT_FALSE(buttons[0].is_selected);
  EXPECT_EQ(buttons[1].template_name, "Button_SR_SubCategory_1_11");
  EXPECT_FALSE(buttons[1].is_locked);
  EXPECT_EQ(buttons[2].template_name, "Button_SR_SubCategory_All") << "no template of its own";
  EXPECT_TRUE(buttons[2].is_locked);
  EXPECT_TRUE(buttons[2].is_selected);
}

TEST(ShowroomPlacement, ReplacesTheCategoryKeepsOthersInOrder) {
  const EconomyDefinition e = catalogue();
  struct Case {
    const char* what;
    std::vector<int32_t> before;
    Item chosen;
    std::vector<int32_t> after;
    std::vector<int32_t> removed;
  };
  // The chosen item goes to the end and the rest keep their order: {5, 1, 7} with item 2 loses 1
  // and becomes {5, 7, 2}. Removed ids are reported from the back of the list, so {1, 5, 3} gives
  // {3, 1}. Ids 0 and -1 match no catalogue item and stay in place.
  const Case cases[] = {
      {"replace", {5, 1, 7}, item(2, 1, 11), {5, 7, 2}, {1}},
      {"add", {5, 7}, item(3, 1, 12), {5, 7, 3}, {}},
      {"remove card takes every item of the category", {1, 5, 3}, remove_card(1, -1), {5}, {3, 1}},
      {"pseudo ids are left alone", {0, -1, 1}, item(2, 1, 11), {0, -1, 2}, {1}},
  };
  for (const Case& c : cases) {
    // place edits the list it is given, so each row works on a copy.
    std::vector<int32_t> list = c.before;
    EXPECT_EQ(place(e, list, c.chosen), c.removed) << c.what;
    EXPECT_EQ(list, c.after) << c.what;
  }
  // A rival is another item of the same category in the list. Item 5 is skipped as category 2,
  // which leaves 2 as the first match.
  EXPECT_EQ(find_rival(e, {5, 2, 1}, item(1, 1, 11)), 2);
  EXPECT_EQ(find_rival(e, {5, 1}, item(1, 1, 11)), std::nullopt) << "the item itself is no rival";
}

}  // namespace
}  // namespace Tovu
