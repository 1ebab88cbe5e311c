/*
 * Loads the economy definition and the sprite catalogue, cross-checks them against the object
 * templates, and collects the problems as text lines in the order the checks run. Just an
 * unreadable economy definition ends the run early, with a single line; after that, findings are
 * appended to one shared list and checking goes on. Ids come first, then sub-categories, items,
 * pin sets and finally categories. An empty result means that no check found anything.
 */
#include "meta/showroom_check.h"

#include <set>

#include "core/economy_definition.h"
#include "engine/core/files.h"
#include "engine/render/object_template.h"
#include "engine/render/sprite_catalogue.h"
#include "meta/showroom_catalogue.h"

namespace Tovu {

namespace {

constexpr const char* FILE = "_GameData/economy.json";

// The first use of an id is not reported as a duplicate, the later ones are, and the two tests are
// independent. Ids 5, 0, 0 give three lines: entry 1 is not positive, entry 2 is not positive and
// is also used twice.
template <class T>
void check_ids(const std::vector<T>& list, const char* name, std::vector<std::string>& out) {
  std::set<int32_t> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = std::string(FILE) + ": " + name + "[" + std::to_string(i) + "].id: ";
    if (list[i].id <= 0) out.push_back(where + "must be positive, is " + std::to_string(list[i].id));
    if (!seen.insert(list[i].id).second) out.push_back(where + std::to_string(list[i].id) + " is used twice");
  }
}

std::optional<engine::ObjectTemplate> read_template(const engine::Files& files, const std::string& name) {
  const auto text = files.read_resource_text("templates/" + name + ".json");
  if (!text) return std::nullopt;
  return engine::ObjectTemplate::parse(*text, nullptr);
}

}  // namespace

std::vector<std::string> showroom_check_data(const engine::Files& files) {
  std::vector<std::string> out;
  const auto ecd = EconomyDefinition::load(files);
  if (!ecd) return {std::string(FILE) + ": $: cannot be read"};
  check_ids(ecd->categories, "categories", out);
  check_ids(ecd->subcategories, "subcategories", out);
  check_ids(ecd->items, "items", out);
  engine::SpriteCatalogue sprites;
  sprites.load(files);
  for (size_t i = 0; i < ecd->subcategories.size(); ++i) {
    const auto& sub = ecd->subcategories[i];
    const std::string where = std::string(FILE) + ": subcategories[" + std::to_string(i) + "]";
    if (!ecd->category(sub.category_id)) {
      out.push_back(where + ".category_id: no category " + std::to_string(sub.category_id));
      // The template name below is built from the category id, so with an unknown category a
      // missing template would only report the same mistake again.
      continue;
    }
    // Sub-category 12 of category 3 looks for the prefix followed by "3_12".
    const std::string name = std::string(Showroom::SUB_CATEGORY_TEMPLATE_PREFIX) + std::to_string(sub.category_id) +
                             "_" + std::to_string(sub.id);
    const auto tpl = read_template(files, name);
    if (!tpl) {
      out.push_back(where + ": no button template " + name);
    } else if (!tpl->find(Showroom::SUB_CATEGORY_ICON_PATH)) {
      out.push_back(where + ": the template " + name + " has no " + Showroom::SUB_CATEGORY_ICON_PATH);
    }
  }
  if (!read_template(files, Showroom::SUB_CATEGORY_TEMPLATE_ALL)) {
    out.push_back(std::string(FILE) + ": subcategories: no button template " + Showroom::SUB_CATEGORY_TEMPLATE_ALL);
  }
  for (size_t i = 0; i < ecd->items.size(); ++i) {
    const auto& item = ecd->items[i];
    const std::string where = std::string(FILE) + ": items[" + std::to_string(i) + "]";
    if (!ecd->category(item.category_id)) {
      out.push_back(where + ".category_id: no category " + std::to_string(item.category_id));
    }
    if (item.sub_category_id > 0 && !ecd->subcategory(item.sub_category_id)) {
      out.push_back(where + ".sub_category_id: no sub-category " + std::to_string(item.sub_category_id));
    }
    const std::string thumbnail = Showroom::THUMBNAIL_PREFIX + std::to_string(item.id);
    if (item.included_to_bundle && !sprites.has(thumbnail)) out.push_back(where + ": no thumbnail " + thumbnail);
  }
  struct PinSet {
    const char* name;
    EconomyDefinition::Category::SectionType section;
  };
  using Section = EconomyDefinition::Category::SectionType;
  const PinSet sets[] = {{"Showroom/DecorationEdit_Room", Section::Home},
                         {"Showroom/DecorationEdit_Table", Section::Tableware}};
  // Runs parallel to sets: slot k here holds the template of sets[k]. A set that cannot be read
  // still takes an empty slot, otherwise the category loop would pair templates with the wrong
  // section.
  std::vector<std::optional<engine::ObjectTemplate>> pin_sets;
  for (const auto& set : sets) {
    pin_sets.push_back(read_template(files, set.name));
    if (!pin_sets.back()) out.push_back(std::string("templates/") + set.name + ".json: $: missing");
  }
  for (size_t i = 0; i < ecd->categories.size(); ++i) {
    const auto& category = ecd->categories[i];
    const std::string where = std::string(FILE) + ": categories[" + std::to_string(i) + "]";
    const std::string icon = Showroom::ICON_PREFIX + category.codename;
    if (!sprites.has(icon)) out.push_back(where + ": no icon " + icon);
    for (size_t k = 0; k < std::size(sets); ++k) {
      // A category whose section matches neither set needs no pin. An empty slot was reported once
      // when the sets were read, so it does not add another line for every category.
      if (category.section != sets[k].section || !pin_sets[k]) continue;
      if (!pin_sets[k]->find("Button_Edit_" + std::to_string(category.id))) {
        out.push_back(where + ": no pin Button_Edit_" + std::to_string(category.id) + " in " + sets[k].name);
      }
    }
  }
  return out;
}

}  // namespace Tovu
