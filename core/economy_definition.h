/*
 * Holds the showroom catalogue as plain records whose field tables drive the JSON reading. load()
 * fills all five lists in one read, and the lookups then return pointers into them. Records refer
 * to each other by number, and nothing here checks that a referenced id exists, so callers must
 * expect null. The source flags have their own combine and test helpers at the end.
 */
#pragma once
// EconomyDefinition: the showroom catalogue (categories, sub-categories, decoration
// items and the mystery-chest tables), read from shipped data into the economy state
// at start-up. Array order is display order; entries are found by id, the first
// entry with an id wins. The chest tables have no reader yet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"

#include "core/enum_names.h"
#include "core/json_record.h"

namespace Tovu {

class EconomyDefinition {
 public:
  // Bit flags: values combine (Level | EpisodeProgress is 17).
#define QB_ECONOMY_SOURCE_TYPES(X) \
  X(None, 0)                       \
  X(Level, 1) X(MysteryChestSilver, 2) X(MysteryChestGold, 4) X(MysteryChestDiamond, 8) X(EpisodeProgress, 16)
  QB_MEMBER_ENUM(SourceType, int32_t, QB_ECONOMY_SOURCE_TYPES)

  // The base of category, sub-category and item: the id every list and save names,
  // and the reward source that would grant the entry (nothing grants by it yet).
  struct ShowroomRewardable {
    // The derived records name these three fields again in their own field tables, so a field
    // added here has to be added to each of those tables as well.
    int32_t id = 0;
    int32_t source_index = 0;
    SourceType source = SourceType::None;
    QB_JSON_RECORD(ShowroomRewardable, "Tovu.EconomyDefinition+ShowroomRewardable, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(source_index), QB_JSON_FIELD(source))
  };

  struct Category : ShowroomRewardable {
#define QB_ECONOMY_SECTION_TYPES(X) X(None, 0) X(Home, 1) X(Tableware, 2)
    QB_MEMBER_ENUM(SectionType, int32_t, QB_ECONOMY_SECTION_TYPES)

    std::string codename;
    std::string name;
    SectionType section = SectionType::None;
    bool locked = false;
    bool removable = false;
    QB_JSON_RECORD(Category, "Tovu.EconomyDefinition+Category, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(source_index),
                   QB_JSON_FIELD(source), QB_JSON_FIELD(codename), QB_JSON_FIELD(name), QB_JSON_FIELD(section),
                   QB_JSON_FIELD(locked), QB_JSON_FIELD(removable))
  };

  // Belongs to a category through category_id, which can be resolved with category(); the result
  // is null when no such category was loaded.
  struct SubCategory : ShowroomRewardable {
    std::string codename;
    int32_t category_id = 0;
    std::string name;
    bool locked = false;
    QB_JSON_RECORD(SubCategory, "Tovu.EconomyDefinition+SubCategory, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(source_index), QB_JSON_FIELD(source), QB_JSON_FIELD(codename),
                   QB_JSON_FIELD(category_id), QB_JSON_FIELD(name), QB_JSON_FIELD(locked))
  };

  // Names both its category and its sub-category. The two ids are independent fields, and nothing
  // here checks that the sub-category belongs to the same category.
  struct Item : ShowroomRewardable {
#define QB_ECONOMY_ITEM_RARITY_TYPES(X) X(None, 0) X(Common, 1) X(Silver, 2) X(Gold, 3)
    QB_MEMBER_ENUM(ItemRarityType, int32_t, QB_ECONOMY_ITEM_RARITY_TYPES)
#define QB_ECONOMY_STYLE_TYPES(X) X(None, 0) X(Classic, 1) X(Rustic, 2) X(Modern, 3) X(Special, 4)
    QB_MEMBER_ENUM(StyleType, int32_t, QB_ECONOMY_STYLE_TYPES)

    std::string name;
    std::string description;
    bool locked = false;
    bool installed = false;
    bool included_to_bundle = false;
    int32_t category_id = 0;
    int32_t sub_category_id = 0;
    ItemRarityType item_rarity = ItemRarityType::None;
    StyleType style = StyleType::None;
    int32_t price = 0;
    bool removable = false;
    QB_JSON_RECORD(Item, "Tovu.EconomyDefinition+Item, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(source_index),
                   QB_JSON_FIELD(source), QB_JSON_FIELD(name), QB_JSON_FIELD(description), QB_JSON_FIELD(locked),
                   QB_JSON_FIELD(installed), QB_JSON_FIELD(included_to_bundle), QB_JSON_FIELD(category_id),
                   QB_JSON_FIELD(sub_category_id), QB_JSON_FIELD(item_rarity), QB_JSON_FIELD(style),
                   QB_JSON_FIELD(price), QB_JSON_FIELD(removable))
  };

  struct MysteryChestTypeSelection {
// Numbered differently from the other enums with similar names: Silver is 1 here, but 2 as an item
// rarity, and the silver chest flag among the source types is also 2. Diamond is 3 here and 8
// there. Never cast one into another.
#define QB_ECONOMY_CHEST_RARITY_TYPES(X) X(None, 0) X(Silver, 1) X(Gold, 2) X(Diamond, 3)
    QB_MEMBER_ENUM(ChestRarityType, int32_t, QB_ECONOMY_CHEST_RARITY_TYPES)

    struct DiamondRewardWeightAmountTuple {
      // Gems.
      int32_t amount = 0;
      // Relative chance.
      int32_t weight = 0;
      // The weight has meaning only against the other entries of the same list: weights 1 and 3
      // stand for one and three chances in four.
      QB_JSON_RECORD(DiamondRewardWeightAmountTuple,
                     "Tovu.EconomyDefinition+MysteryChestTypeSelection+DiamondRewardWeightAmountTuple, qb_core",
                     QB_JSON_FIELD(amount), QB_JSON_FIELD(weight))
    };

    ChestRarityType chest_rarity_id = ChestRarityType::None;
    double ratio = 0;
    std::vector<DiamondRewardWeightAmountTuple> diamond_reward;
    QB_JSON_RECORD(MysteryChestTypeSelection, "Tovu.EconomyDefinition+MysteryChestTypeSelection, qb_core",
                   QB_JSON_FIELD(chest_rarity_id), QB_JSON_FIELD(ratio), QB_JSON_FIELD(diamond_reward))
  };

  // One chest entry with its radar and level bounds. It shares the chest rarity enum with
  // MysteryChestTypeSelection, so the two tables can be matched by chest_rarity_id.
  struct MysteryChest {
    int32_t id = 0;
    int32_t radar_min = 0;
    int32_t radar_max = 0;
    int32_t level_min = 0;
    int32_t level_max = 0;
    bool show_until_success = false;
    MysteryChestTypeSelection::ChestRarityType chest_rarity_id = MysteryChestTypeSelection::ChestRarityType::None;
    QB_JSON_RECORD(MysteryChest, "Tovu.EconomyDefinition+MysteryChest, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(radar_min), QB_JSON_FIELD(radar_max), QB_JSON_FIELD(level_min),
                   QB_JSON_FIELD(level_max), QB_JSON_FIELD(show_until_success), QB_JSON_FIELD(chest_rarity_id))
  };

  // The lookups return pointers into the first three lists, so adding, removing or reordering
  // entries after loading can invalidate pointers already handed out.
  std::vector<Category> categories;
  std::vector<SubCategory> subcategories;
  std::vector<Item> items;
  std::vector<MysteryChest> mystery_chests;
  std::vector<MysteryChestTypeSelection> mystery_chest_type_selections;

  // Lookups by id: the first entry with that id, or null.
  const Category* category(int32_t id) const;
  const SubCategory* subcategory(int32_t id) const;
  const Item* item(int32_t id) const;

  // The shipped showroom economy, "_GameData/economy"; none (and logged) when it
  // cannot be read.
  static std::optional<EconomyDefinition> load(const engine::Files& files);
  QB_JSON_RECORD(EconomyDefinition, "Tovu.EconomyDefinition, qb_core", QB_JSON_FIELD(categories),
                 QB_JSON_FIELD(subcategories), QB_JSON_FIELD(items), QB_JSON_FIELD(mystery_chests),
                 QB_JSON_FIELD(mystery_chest_type_selections))
};

// A scoped enum has no built-in |, so the flags are combined through their integer values. The
// result may be a number without a name of its own, so a switch over the named values would miss
// it.
constexpr EconomyDefinition::SourceType operator|(EconomyDefinition::SourceType a, EconomyDefinition::SourceType b) {
  return static_cast<EconomyDefinition::SourceType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// True when at least one bit is shared: 17 contains EpisodeProgress (16) but not
// MysteryChestSilver (2). A combined flag matches on any one of its bits, and None never matches,
// not even against None.
constexpr bool has_source(EconomyDefinition::SourceType set, EconomyDefinition::SourceType flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

}  // namespace Tovu
