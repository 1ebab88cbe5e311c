/*
 * Plans the columns of a shop page from its layout list and also gives the plan as JSON.
 * shop_layout_prepare first checks the items into a queue, then lets the layout elements take from
 * the front of that queue in turn; what is left when the elements run out is not shown. For an
 * item whose size fits, the planner asks the hooks about custom entries, finds the package and
 * picks a column. Cards hold pointers into the packages, so those must outlive the page.
 */
#include "economy/shop_layout.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace Tovu {

namespace {

void problem(std::vector<std::string>& errors, std::string text) {
  engine::Log::error("[shop] error: " + text);
  errors.push_back(std::move(text));
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: tolower on a negative char is undefined.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Ids may be text or whole numbers in the configuration: 12 and "12" both give "12". Other types
// give an empty id, which the caller rejects.
std::string id_text(const Value& item) {
  const auto it = item.find("id");
  if (it == item.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

bool is_big(const ShopCard& c) { return c.size == ShopLayoutContentSize::Big; }

// The state of one planning run; it holds references, so it must not outlive the call that made
// it.
struct Planner {
  const Value& packages;
  const ShopLayoutHooks& hooks;
  std::vector<std::string>& errors;
  ShopPage page;

  // True when a card was made.
  bool prepare_item(const std::string& id, ShopLayoutContentSize size) {
    const Value* package = nullptr;
    const ShopCustomEntry entry = shop_custom_entry_of(id);
    if (entry != ShopCustomEntry::None) {
      // A hidden entry is no error, so it adds no line.
      if (!hooks.should_show || !hooks.should_show(entry)) return false;
      if (hooks.get_package) package = hooks.get_package(entry);
      if (package && package->is_null()) package = nullptr;
    }
    // A custom entry whose hook gives nothing falls back to the configured packages; "-1" sells
    // nothing and needs none.
    if (!package && id != "-1") package = shop_package_of(packages, id);
    if (!package && id != "-1") {
      problem(errors, "no package for item " + id);
      return false;
    }
    ShopCard card{id, size, package, -1, 0, 0};
    if (package && package->is_object()) card.purchase_id = package->value("purchase_id", -1);
    // Three small cards, a big one and two more small ones give the columns SS, S, B, SS: a full
    // column, or one that holds a big card, takes no further small card.
    auto& cols = page.columns;
    if (size == ShopLayoutContentSize::Big) {
      cols.emplace_back();
    } else if (cols.empty() || !(cols.back().empty() || (cols.back().size() == 1 && !is_big(cols.back()[0])))) {
      cols.emplace_back();
    }
    card.column_index = static_cast<int32_t>(cols.size()) - 1;
    card.row_index = static_cast<int32_t>(cols.back().size());
    cols.back().push_back(std::move(card));
    return true;
  }

  void consume(ShopLayoutElementType type, std::vector<std::pair<std::string, ShopLayoutContentSize>>& items) {
    const ShopLayoutContentSize size =
        type == ShopLayoutElementType::Small_Static || type == ShopLayoutElementType::Small_Dynamic
            ? ShopLayoutContentSize::Small
            : ShopLayoutContentSize::Big;
    const bool is_static = type == ShopLayoutElementType::Small_Static || type == ShopLayoutElementType::Big_Static;
    if (is_static) {
      while (!items.empty()) {
        // Copied before the erase, which destroys the front element.
        const auto [id, item_size] = items.front();
        items.erase(items.begin());
        // An item that makes no card does not use up a static element; the search goes on to the
        // next one of its size.
        if (item_size == size && prepare_item(id, item_size)) break;
      }
    } else {
      // An item of the other size stays in front for the next element, so a dynamic element may
      // show nothing.
      while (!items.empty() && items.front().second == size) {
        const auto [id, item_size] = items.front();
        items.erase(items.begin());
        prepare_item(id, item_size);
      }
    }
  }
};

}  // namespace

ShopCustomEntry shop_custom_entry_of(std::string_view id) {
  const std::string l = lower(id);
  for (const ShopCustomEntry e :
       {ShopCustomEntry::Special_Offer_Seasonal, ShopCustomEntry::Special_Offer_Welcome, ShopCustomEntry::Event_Pack}) {
    if (l == lower(enum_name(e)) || id == std::to_string(static_cast<int32_t>(e))) return e;
  }
  return ShopCustomEntry::None;
}

const Value* shop_package_of(const Value& packages, const std::string& id) {
  if (!packages.is_object()) return nullptr;
  const auto p = packages.find(id);
  if (p == packages.end() || !p->is_object()) return nullptr;
  const auto variants = p->find("variants");
  if (variants == p->end() || !variants->is_object() || !variants->contains("1")) return nullptr;
  const Value& v = (*variants)["1"];
  const auto versions = v.find("versions");
  if (versions == v.end() || !versions->is_object() || !versions->contains("1")) return nullptr;
  const Value& pkg = (*versions)["1"];
  return pkg.is_object() ? &pkg : nullptr;
}

ShopPage shop_layout_prepare(const Value* layout, const Value& packages, const ShopLayoutHooks& hooks,
                             std::vector<std::string>& errors) {
  Planner planner{packages, hooks, errors, {}};
  if (!layout || !layout->is_object() || !layout->contains("layout") || !(*layout)["layout"].is_array() ||
      !layout->contains("items") || !(*layout)["items"].is_array()) {
    problem(errors, "a layout without its layout and items arrays");
    return {};
  }
  std::vector<std::pair<std::string, ShopLayoutContentSize>> items;
  for (const Value& item : (*layout)["items"]) {
    const std::string id = item.is_object() ? id_text(item) : std::string();
    const auto size_it = item.is_object() ? item.find("size") : item.end();
    // The empty id is tested first, so size_it is read just for objects; enum_name is empty for a
    // number that names no size.
    if (id.empty() || !item.is_object() || size_it == item.end() || !size_it->is_number_integer() ||
        enum_name(static_cast<ShopLayoutContentSize>(size_it->get<int32_t>())).empty()) {
      problem(errors, "an item without an id and a known integer size: " + item.dump());
      continue;
    }
    items.emplace_back(id, static_cast<ShopLayoutContentSize>(size_it->get<int32_t>()));
  }
  // An unknown element is skipped and takes nothing from the items, so the next element starts at
  // the same item.
  for (const Value& e : (*layout)["layout"]) {
    if (!e.is_number_integer() || enum_name(static_cast<ShopLayoutElementType>(e.get<int32_t>())).empty()) {
      problem(errors, "an unknown layout element " + e.dump());
      continue;
    }
    planner.consume(static_cast<ShopLayoutElementType>(e.get<int32_t>()), items);
  }
  return std::move(planner.page);
}

Value shop_layout_plan_json(const Value& shop_config, int32_t real_money_spent, const ShopLayoutHooks& hooks,
                            std::vector<std::string>& errors) {
  static const Value no_packages = Value::object();
  const Value& packages =
      shop_config.is_object() && shop_config.contains("packages") ? shop_config.at("packages") : no_packages;
  auto page_json = [&](const std::string& key) {
    const Value* layout = shop_config.is_object() && shop_config.contains(key) ? &shop_config[key] : nullptr;
    // A missing layout adds two errors, this one with its name and the one from
    // shop_layout_prepare, and gives an empty page.
    if (!layout) problem(errors, "no layout " + key);
    const ShopPage page = shop_layout_prepare(layout, packages, hooks, errors);
    Value cols = Value::array();
    for (const auto& col : page.columns) {
      Value c = Value::array();
      for (const ShopCard& card : col) {
        c.push_back(
            Value{{"id", card.id}, {"size", std::string(enum_name(card.size))}, {"purchase_id", card.purchase_id}});
      }
      cols.push_back(std::move(c));
    }
    return cols;
  };
  const int32_t scroll_id = shop_scroll_layout_id(real_money_spent);
  Value out = Value::object();
  out["fixed"] = page_json("layout_fixed_1");
  out["scroll"] = page_json("layout_scroll_" + std::to_string(scroll_id));
  out["scroll_layout"] = scroll_id;
  return out;
}

}  // namespace Tovu
