#pragma once
// The showroom's rules over the catalogue and the saved inventory, kept free of
// scene objects so the shop menu, the pins and the tests share one source: visible
// item counts, "new" markers, the card state clips, the picture rule, the shop and
// inventory lists, and placing an item in a list of installed items.
//
// Every list is walked in catalogue order and never sorted; lookups take the first
// entry with an id. Reading a count map never creates a key.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/economy_definition.h"

namespace Tovu::Showroom {

using Inventory = Data::ShowroomData::InventoryData;
using Item = EconomyDefinition::Item;
using SubCategory = EconomyDefinition::SubCategory;

inline constexpr int32_t REMOVE_CARD_ID = -1;
inline constexpr int32_t LOCKED_PLACEHOLDER_ID = 0;
inline constexpr int32_t ALL_SUB_CATEGORY_ID = -1;
inline constexpr int32_t SECTION_HOME = 1;
inline constexpr int32_t SECTION_TABLEWARE = 2;

inline constexpr const char* THUMBNAIL_PREFIX = "Showroom/Thumbnails/";
inline constexpr const char* ICON_PREFIX = "Icons/Decoration/";
inline constexpr const char* SUB_CATEGORY_TEMPLATE_PREFIX = "Button_SR_SubCategory_";
inline constexpr const char* SUB_CATEGORY_TEMPLATE_ALL = "Button_SR_SubCategory_All";
inline constexpr const char* SUB_CATEGORY_ICON_PATH = "SR_Toggle_Icon/Icon_Selected";
inline constexpr const char* MARKER_ON = "Button_Reset_NotificationOn";
inline constexpr const char* MARKER_OFF = "Button_Reset_NotificationOff";

bool contains(const std::vector<int32_t>& list, int32_t id);
// The stored count of a key; 0 when the key is missing.
int32_t stored_count(const std::map<int32_t, int32_t>& counts, int32_t key);

// Visible item counts.
int32_t count_category(const EconomyDefinition& ecd, const Inventory& inv, int32_t category_id);
int32_t count_sub_category(const EconomyDefinition& ecd, const Inventory& inv, int32_t shown_category_id,
                           int32_t sub_category_id);
int32_t count_section(const EconomyDefinition& ecd, const Inventory& inv, int32_t section);

// Markers: true for On.
bool item_marker_on(const Inventory& inv, bool is_locked, int32_t item_id);
bool stored_marker_on(const std::map<int32_t, int32_t>& counts, int32_t key, int32_t current);

// The clips a card samples at their first frame, in order: state, rarity (unless
// None), "not present" when neither the thumbnail ships nor the bundle is loaded.
std::vector<std::string> card_state_clips(const Item& item, bool is_locked, bool is_owned, bool bundle_loaded);
// The name of the state clip alone (the first of the above).
std::string card_state_clip(const Item& item, bool is_locked, bool is_owned);

// The picture rule: a shipped thumbnail, the bundle's sprite, or a black silhouette
// (the category icon, or the icon of the sub-category button template).
struct Picture {
  enum class Source { Thumbnail, Bundle, CategoryIcon, SubCategoryTemplate };
  Source source = Source::Thumbnail;
  // A sprite name, the bundle asset name or the template name.
  std::string name;
  bool black = false;
};
Picture item_picture(const EconomyDefinition& ecd, const Item& item, bool bundle_loaded);

// Pseudo-entries of the menu.
SubCategory all_sub_category(int32_t category_id);
Item remove_card(int32_t category_id, int32_t sub_category_id);
Item locked_placeholder(int32_t category_id);

// One card or sub-category button of a menu build, with its flags.
struct Card {
  Item item;
  bool is_locked = false;
  bool is_owned = false;
  bool is_selected = false;
};
struct SubCategoryButton {
  SubCategory sub_category;
  std::string template_name;
  bool is_locked = false;
  bool is_selected = false;
};

// The list header: the sub-category's name, else the category's, else "All".
std::string menu_header(const EconomyDefinition& ecd, int32_t category_id, int32_t sub_category_id);
// The items a build lists (before the unlock test of the cards).
std::vector<const Item*> menu_list(const EconomyDefinition& ecd, const Data::ShowroomData& sd, bool is_shop,
                                   int32_t category_id, int32_t sub_category_id);
// The cards of a build, in order. remove_selected tells whether the remove card
// is to be selected (nothing of the category placed in scene_items or displayed).
struct MenuCards {
  std::vector<Card> cards;
  bool remove_card_selected = false;
};
MenuCards menu_cards(const EconomyDefinition& ecd, const Data::ShowroomData& sd, const std::vector<int32_t>& displayed,
                     bool is_shop, int32_t category_id, int32_t sub_category_id);
// "All" and the catalogue sub-categories of the category; has_template says
// whether a sub-category has its own button template.
std::vector<SubCategoryButton> menu_sub_category_buttons(const EconomyDefinition& ecd, const Inventory& inv,
                                                         int32_t category_id, int32_t sub_category_id,
                                                         const std::function<bool(const std::string&)>& has_template);

// The first installed item of the item's category other than the item itself.
std::optional<int32_t> find_rival(const EconomyDefinition& ecd, const std::vector<int32_t>& scene_items,
                                  const Item& item);
// Removes, last first, every id above 0 of the item's category and appends the item
// unless it is the remove card; returns the removed ids.
std::vector<int32_t> place(const EconomyDefinition& ecd, std::vector<int32_t>& list, const Item& item);

}  // namespace Tovu::Showroom
