/*
 * Computes what the showroom menu and scene show from the catalogue plus the saved inventory,
 * without keeping any state between calls. One unlock test on the item, its sub-category and its
 * category feeds the category, sub-category and section counts, which callers can compare with
 * stored counts to decide on a marker. A menu build filters the catalogue into a list of item
 * pointers, then turns that list into cards with their flags and adds the remove card and the
 * locked placeholder. Placing an item changes the caller's list directly; everything else only
 * reads its arguments.
 */
#include "meta/showroom_catalogue.h"

#include <algorithm>

#include "core/enum_names.h"

namespace Tovu::Showroom {

namespace {

// All three unlocks are needed: an unlocked item inside a locked sub-category or category does not
// count.
bool visible(const Inventory& inv, const Item& item) {
  return contains(inv.unlocked_items, item.id) && contains(inv.unlocked_subcategories, item.sub_category_id) &&
         contains(inv.unlocked_categories, item.category_id);
}

// The ids used here (-1 and 0) are not looked up in the catalogue; only these fields are set and
// the rest keep their defaults.
Item pseudo_item(int32_t id, int32_t category_id, int32_t sub_category_id) {
  Item item;
  item.id = id;
  item.category_id = category_id;
  item.sub_category_id = sub_category_id;
  item.locked = true;
  return item;
}

}  // namespace

bool contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Uses find rather than operator[], which would insert a zero entry into the saved map.
int32_t stored_count(const std::map<int32_t, int32_t>& counts, int32_t key) {
  const auto it = counts.find(key);
  return it == counts.end() ? 0 : it->second;
}

int32_t count_category(const EconomyDefinition& ecd, const Inventory& inv, int32_t category_id) {
  int32_t n = 0;
  for (const Item& item : ecd.items) {
    if (item.category_id == category_id && visible(inv, item)) ++n;
  }
  return n;
}

// Both ids must match. The "All" id gets no special treatment here, unlike in menu_list, so it
// does not add up the category.
int32_t count_sub_category(const EconomyDefinition& ecd, const Inventory& inv, int32_t shown_category_id,
                           int32_t sub_category_id) {
  int32_t n = 0;
  for (const Item& item : ecd.items) {
    if (item.category_id == shown_category_id && item.sub_category_id == sub_category_id && visible(inv, item)) ++n;
  }
  return n;
}

// Walks the unlocked categories instead of the catalogue; an unlocked id without a catalogue entry
// adds nothing.
int32_t count_section(const EconomyDefinition& ecd, const Inventory& inv, int32_t section) {
  int32_t n = 0;
  for (const int32_t id : inv.unlocked_categories) {
    const auto* category = ecd.category(id);
    if (category && static_cast<int32_t>(category->section) == section) n += count_category(ecd, inv, id);
  }
  return n;
}

// The id test keeps the remove card (-1) unmarked. The locked placeholder has id 0 and passes that
// test, so it depends on is_locked being true.
bool item_marker_on(const Inventory& inv, bool is_locked, int32_t item_id) {
  return !is_locked && item_id >= 0 && !contains(inv.previewed_items, item_id);
}

// On only when the count has grown: stored 3 and current 5 gives on, 5 and 5 gives off. A missing
// key reads as 0, so the first visible item turns the marker on.
bool stored_marker_on(const std::map<int32_t, int32_t>& counts, int32_t key, int32_t current) {
  return stored_count(counts, key) < current;
}

// The order decides. The remove card is tested first, and a locked item shows as locked even if
// owned. The is_locked argument counts, not item.locked, which is true on the remove card too.
std::string card_state_clip(const Item& item, bool is_locked, bool is_owned) {
  if (item.id < 0) return "Button_Reset_SRItem_Remove";
  if (is_locked) return "Button_Reset_SRItem_Locked";
  if (is_owned) return "Button_Reset_SRItem_Purchased";
  return "Button_Reset_SRItem_Unlocked";
}

std::vector<std::string> card_state_clips(const Item& item, bool is_locked, bool is_owned, bool bundle_loaded) {
  std::vector<std::string> clips{card_state_clip(item, is_locked, is_owned)};
  if (item.item_rarity != Item::ItemRarityType::None) {
    clips.push_back("Button_Reset_Rarity_" + std::string(enum_name(item.item_rarity)));
  }
  if (!item.included_to_bundle && !bundle_loaded) clips.emplace_back("Button_Reset_SRItem_NotPresent");
  return clips;
}

Picture item_picture(const EconomyDefinition& ecd, const Item& item, bool bundle_loaded) {
  if (item.included_to_bundle) return {Picture::Source::Thumbnail, THUMBNAIL_PREFIX + std::to_string(item.id), false};
  if (bundle_loaded) return {Picture::Source::Bundle, std::to_string(item.id), false};
  // Without a real sub-category there is no button template to borrow an icon from, so the
  // category icon stands in. An unknown category leaves just the prefix as the name.
  if (item.sub_category_id <= 0) {
    const auto* category = ecd.category(item.category_id);
    return {Picture::Source::CategoryIcon, ICON_PREFIX + (category ? category->codename : std::string()), true};
  }
  // Category 3 with sub-category 7 gives "Button_SR_SubCategory_3_7", the same name
  // menu_sub_category_buttons builds.
  return {Picture::Source::SubCategoryTemplate,
          SUB_CATEGORY_TEMPLATE_PREFIX + std::to_string(item.category_id) + "_" + std::to_string(item.sub_category_id),
          true};
}

SubCategory all_sub_category(int32_t category_id) {
  SubCategory all;
  all.id = ALL_SUB_CATEGORY_ID;
  all.codename = "All";
  all.name = "All";
  all.category_id = category_id;
  return all;
}

Item remove_card(int32_t category_id, int32_t sub_category_id) {
  return pseudo_item(REMOVE_CARD_ID, category_id, sub_category_id);
}

Item locked_placeholder(int32_t category_id) { return pseudo_item(LOCKED_PLACEHOLDER_ID, category_id, 0); }

std::string menu_header(const EconomyDefinition& ecd, int32_t category_id, int32_t sub_category_id) {
  if (const auto* sub = ecd.subcategory(sub_category_id)) return sub->name;
  if (const auto* category = ecd.category(category_id)) return category->name;
  return "All";
}

// The pointers refer into ecd.items, so they hold only while the catalogue stays unchanged.
std::vector<const Item*> menu_list(const EconomyDefinition& ecd, const Data::ShowroomData& sd, bool is_shop,
                                   int32_t category_id, int32_t sub_category_id) {
  const Inventory& inv = sd.inventory_data;
  std::vector<const Item*> list;
  for (const Item& item : ecd.items) {
    if (item.category_id != category_id) continue;
    // Zero or a negative id, such as the "All" id, means no sub-category filter.
    if (sub_category_id > 0 && item.sub_category_id != sub_category_id) continue;
    // The item's own unlock is deliberately not tested, because menu_cards needs the locked items
    // to know whether to add the placeholder.
    if (!contains(inv.unlocked_subcategories, item.sub_category_id) ||
        !contains(inv.unlocked_categories, item.category_id)) {
      continue;
    }
    if (!is_shop && !contains(inv.owned_items, item.id)) continue;
    list.push_back(&item);
  }
  return list;
}

MenuCards menu_cards(const EconomyDefinition& ecd, const Data::ShowroomData& sd, const std::vector<int32_t>& displayed,
                     bool is_shop, int32_t category_id, int32_t sub_category_id) {
  const Inventory& inv = sd.inventory_data;
  const std::vector<const Item*> list = menu_list(ecd, sd, is_shop, category_id, sub_category_id);
  const auto* category = ecd.category(category_id);
  MenuCards out;
  // An empty list gets no remove card, even in a removable category.
  const bool has_remove = !list.empty() && category && category->removable;
  if (has_remove) out.cards.push_back({remove_card(category_id, sub_category_id), false, false, false});
  bool skipped = false;
  bool any_placed = false;
  for (const Item* item : list) {
    // Checked before the unlock test, so an installed item that is not unlocked still counts as
    // placed.
    if (contains(sd.scene_items, item->id)) any_placed = true;
    if (!contains(inv.unlocked_items, item->id)) {
      skipped = true;
      continue;
    }
    out.cards.push_back({*item, false, contains(inv.owned_items, item->id), contains(sd.scene_items, item->id)});
  }
  // One placeholder stands for all locked items, and only in the shop. Five listed items with two
  // locked, in a removable category, give the remove card, three items and one placeholder.
  if (is_shop && skipped) out.cards.push_back({locked_placeholder(category_id), true, false, false});
  if (has_remove && !any_placed) {
    // Looks at the whole category, not just the chosen sub-category, so a previewed item from
    // another sub-category also keeps the remove card unselected.
    const bool shown = std::any_of(displayed.begin(), displayed.end(), [&](int32_t id) {
      const auto* item = id > 0 ? ecd.item(id) : nullptr;
      return item && item->category_id == category_id;
    });
    if (!shown) {
      // front() is the remove card, since has_remove made it the first one pushed.
      out.cards.front().is_selected = true;
      out.remove_card_selected = true;
    }
  }
  return out;
}

std::vector<SubCategoryButton> menu_sub_category_buttons(const EconomyDefinition& ecd, const Inventory& inv,
                                                         int32_t category_id, int32_t sub_category_id,
                                                         const std::function<bool(const std::string&)>& has_template) {
  std::vector<SubCategoryButton> out;
  out.push_back(
      {all_sub_category(category_id), SUB_CATEGORY_TEMPLATE_ALL, false, sub_category_id == ALL_SUB_CATEGORY_ID});
  for (const SubCategory& sub : ecd.subcategories) {
    if (sub.category_id != category_id) continue;
    std::string name = SUB_CATEGORY_TEMPLATE_PREFIX + std::to_string(category_id) + "_" + std::to_string(sub.id);
    // An empty has_template skips the check and keeps the specific name.
    if (has_template && !has_template(name)) name = SUB_CATEGORY_TEMPLATE_ALL;
    // Locked sub-categories stay in the list and are only flagged.
    out.push_back({sub, name, !contains(inv.unlocked_subcategories, sub.id), sub.id == sub_category_id});
  }
  return out;
}

std::optional<int32_t> find_rival(const EconomyDefinition& ecd, const std::vector<int32_t>& scene_items,
                                  const Item& item) {
  // Goes in scene_items order, not catalogue order; ids unknown to the catalogue are passed over.
  for (const int32_t id : scene_items) {
    const auto* other = ecd.item(id);
    if (!other || other->category_id != item.category_id || id == item.id) continue;
    return id;
  }
  return std::nullopt;
}

std::vector<int32_t> place(const EconomyDefinition& ecd, std::vector<int32_t>& list, const Item& item) {
  std::vector<int32_t> removed;
  // Walking backwards keeps the indices still to visit valid after an erase, and the k-- > 0 test
  // also copes with an empty list.
  for (size_t k = list.size(); k-- > 0;) {
    const int32_t id = list[k];
    if (id <= 0) continue;
    const auto* other = ecd.item(id);
    if (other && other->category_id == item.category_id) {
      removed.push_back(id);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  // With 4 and 7 in the item's category, placing 12 in {4, 9, 7} leaves {9, 12} and returns {7,
  // 4}. Placing an item already in the list moves it to the end and reports it as removed.
  if (item.id != REMOVE_CARD_ID) list.push_back(item.id);
  return removed;
}

}  // namespace Tovu::Showroom
