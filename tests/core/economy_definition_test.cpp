/*
 * Checks that economy JSON is read into typed tables and that the shipped tables agree with one
 * another. The earlier tests parse small documents written in place and pin down enum numbers,
 * defaults and bit flags. The last one loads the real data and follows the ids from items to
 * sub-categories and categories, so it can fail after a change to the data alone.
 */
#include "core/economy_definition.h"

#include <gtest/gtest.h>

#include "tests/core/definition_files.h"

namespace Tovu {
namespace {

using E = EconomyDefinition;

// Enums are stored as numbers: section 1 is Home, item_rarity 3 is Gold, style 2 is Rustic and
// chest_rarity_id 3 is Diamond.
TEST(EconomyDefinition, ReadsAFullDocument) {
  const auto e = Json::from_json<E>(Value::parse(R"({
    "categories": [{"codename": "sofa", "name": "Sofas", "section": 1, "locked": true, "removable": true}],
    "subcategories": [{"codename": "sofa_small", "category_id": 0, "name": "Small", "locked": true}],
    "items": [{"name": "Velvet sofa", "description": "Soft", "locked": true, "installed": true,
               "included_to_bundle": true, "category_id": 0, "sub_category_id": 0, "item_rarity": 3,
               "style": 2, "price": 1200, "removable": true}],
    "mystery_chests": [{"id": 1, "radar_min": 2, "radar_max": 5, "level_min": 10, "level_max": 40,
                        "show_until_success": true, "chest_rarity_id": 3}],
    "mystery_chest_type_selections": [{"chest_rarity_id": 2, "ratio": 0.25,
                                       "diamond_reward": [{"amount": 5, "weight": 70}, {"amount": 20, "weight": 30}]}]
  })"));
  ASSERT_EQ(e.categories.size(), 1u);
  EXPECT_EQ(e.categories[0].section, E::Category::SectionType::Home);
  EXPECT_TRUE(e.subcategories[0].locked);
  ASSERT_EQ(e.items.size(), 1u);
  EXPECT_EQ(e.items[0].item_rarity, E::Item::ItemRarityType::Gold);
  EXPECT_EQ(e.items[0].style, E::Item::StyleType::Rustic);
  EXPECT_EQ(e.items[0].price, 1200);
  EXPECT_EQ(e.mystery_chests[0].chest_rarity_id, E::MysteryChestTypeSelection::ChestRarityType::Diamond);
  EXPECT_EQ(e.mystery_chests[0].level_max, 40);
  const auto& selection = e.mystery_chest_type_selections[0];
  EXPECT_DOUBLE_EQ(selection.ratio, 0.25);
  ASSERT_EQ(selection.diamond_reward.size(), 2u);
  EXPECT_EQ(selection.diamond_reward[1].amount, 20);
  EXPECT_EQ(selection.diamond_reward[1].weight, 30);
}

TEST(EconomyDefinition, MinimalDocumentAndUnknownMembers) {
  // The unknown members glow and version are skipped without an error, and members left out keep
  // their defaults.
  const auto e = Json::from_json<E>(Value::parse(R"({"items": [{"name": "Lamp", "glow": true}], "version": 3})"));
  EXPECT_TRUE(e.categories.empty());
  ASSERT_EQ(e.items.size(), 1u);
  EXPECT_EQ(e.items[0].item_rarity, E::Item::ItemRarityType::None);
  EXPECT_EQ(e.items[0].price, 0);
}

TEST(EconomyDefinition, SourceTypesCombineAsBitFlags) {
  const auto both = E::SourceType::Level | E::SourceType::EpisodeProgress;
  // 17 is 16 + 1, two separate bits. The JSON below stores the same sum as a plain number.
  EXPECT_EQ(static_cast<int32_t>(both), 17);
  EXPECT_TRUE(has_source(both, E::SourceType::EpisodeProgress));
  EXPECT_FALSE(has_source(both, E::SourceType::MysteryChestGold));
  const auto r = Json::from_json<E::ShowroomRewardable>(Value::parse(R"({"id": 4, "source_index": 2, "source": 17})"));
  EXPECT_EQ(r.source, both);
}

// The showroom looks categories, sub-categories and items up by id.
TEST(EconomyDefinition, ShippedEconomyLinksStayInsideItsTables) {
  // The shipped data is looked up under the current directory, so this test has to run from the
  // root of the source tree.
  const ::Tovu::Test::DefinitionFiles env;
  const auto e = E::load(env.files);
  ASSERT_TRUE(e.has_value());
  ASSERT_FALSE(e->items.empty());
  for (const auto& sub : e->subcategories) {
    EXPECT_GT(sub.id, 0) << sub.codename;
    EXPECT_NE(e->category(sub.category_id), nullptr) << sub.codename;
  }
  for (const auto& item : e->items) {
    // Comparing addresses finds duplicates: with two items under one id, the lookup could return
    // only one of them.
    EXPECT_EQ(e->item(item.id), &item) << item.name << ": ids are unique";
    ASSERT_NE(e->category(item.category_id), nullptr) << item.name;
    // An id of 0 or less means no sub-category, which is why the loop above wants sub-category ids
    // greater than 0.
    if (item.sub_category_id > 0) {
      ASSERT_NE(e->subcategory(item.sub_category_id), nullptr) << item.name;
      EXPECT_EQ(e->subcategory(item.sub_category_id)->category_id, item.category_id) << item.name;
    }
    EXPECT_GT(item.price, 0) << item.name;
  }
  double ratios = 0;
  for (const auto& selection : e->mystery_chest_type_selections) ratios += selection.ratio;
  // The ratios are shares of one whole; the tolerance absorbs rounding in the floating-point sum.
  EXPECT_NEAR(ratios, 1.0, 1e-9);
}

}  // namespace
}  // namespace Tovu
