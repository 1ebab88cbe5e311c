// The shop's page plan from small layouts, and the offers' discount arithmetic.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/shop_discount.h"
#include "economy/shop_layout.h"

namespace Tovu {
namespace {

// Checks the shop's page planning and its discount text as plain functions of JSON and hooks, with
// no engine or popup. The helpers build a small package table and flatten a planned page into a
// string that the table cases compare. shop_layout_prepare matches a list of layout elements
// against a list of items and asks the hooks about custom entries; shop_layout_plan_json does the
// same for the fixed page and for the scroll page chosen by spend. The discount cases stand apart
// and share nothing with the layouts.
Value package(int purchase_id) {
  return Value{{"variants", {{"1", {{"versions", {{"1", {{"purchase_id", purchase_id}}}}}}}}}};
}

// Packages a..f (purchase ids 1..6), the event pack's own (7).
Value packages() {
  Value p = Value::object();
  const char* names[] = {"a", "b", "c", "d", "e", "f", "event_pack"};
  // Ids follow the position in the list, so "c" gets 3, the purchase id that the card test
  // expects.
  for (int i = 0; i < 7; ++i) p[names[i]] = package(i + 1);
  return p;
}

// Columns as "id,id|id" for short tables.
std::string columns(const ShopPage& page) {
  std::string out;
  for (const auto& col : page.columns) {
    if (!out.empty()) out += "|";
    for (size_t i = 0; i < col.size(); ++i) out += (i ? "," : "") + col[i].id;
  }
  return out;
}

// In the first case the big static element passes over a and b to take c, and the small static one
// takes d: "c|d". In the second the small dynamic element takes a and stops at b, the big dynamic
// one takes b and c, and d is left with no element: "a|b|c". A big card fills a column, while
// small cards share one in pairs.
TEST(ShopLayout, ElementsConsumeTheItems) {
  struct Case {
    const char* name;
    const char* layout;
    bool event_pack_shows;
    const char* expected;
  };
  // Sizes: 0 small, 1 big. Elements: 0 small static, 1 small dynamic, 2 big static, 3 big dynamic.
  const Case cases[] = {
      {"a static element drops items of the other size", R"({"layout": [2, 0], "items": [
          {"id": "a", "size": 0}, {"id": "b", "size": 0}, {"id": "c", "size": 1}, {"id": "d", "size": 0}]})",
       true, "c|d"},
      {"a dynamic element stops at the other size", R"({"layout": [1, 3], "items": [
          {"id": "a", "size": 0}, {"id": "b", "size": 1}, {"id": "c", "size": 1}, {"id": "d", "size": 0}]})",
       true, "a|b|c"},
      {"a hidden custom entry under a static element: the next item shows", R"({"layout": [2], "items": [
          {"id": "event_pack", "size": 1}, {"id": "a", "size": 1}]})",
       false, "a"},
      {"a hidden custom entry under a dynamic element: consumed, nothing shown", R"({"layout": [3, 3], "items": [
          {"id": "event_pack", "size": 1}, {"id": "a", "size": 1}]})",
       false, "a"},
      {"\"3\", \"event_pack\" and \"EVENT_PACK\" are the event pack", R"({"layout": [3], "items": [
          {"id": "3", "size": 1}, {"id": "event_pack", "size": 1}, {"id": "EVENT_PACK", "size": 1}]})",
       true, "3|event_pack|EVENT_PACK"},
      {"a small card after a big one and a third small card start columns", R"({"layout": [3, 1], "items": [
          {"id": "a", "size": 1}, {"id": "b", "size": 0}, {"id": "c", "size": 0}, {"id": "d", "size": 0},
          {"id": "-1", "size": 0}]})",
       true, "a|b,c|d,-1"},
      {"a missing package or size leaves the item out", R"({"layout": [1], "items": [
          {"id": "a", "size": 0}, {"id": "nope", "size": 0}, {"id": "b"}, {"id": "c", "size": 0}]})",
       true, "a,c"},
  };
  // The table is a local that outlives every case, because the hook below returns a pointer
  // obtained from it.
  const Value p = packages();
  for (const Case& c : cases) {
    ShopLayoutHooks hooks;
    // The "-1" card still appears in its case although this answers false for everything but the
    // event pack, so its showing does not depend on the hook.
    hooks.should_show = [&c](ShopCustomEntry e) { return e == ShopCustomEntry::Event_Pack && c.event_pack_shows; };
    // The event pack sells its own package whatever id text named it.
    hooks.get_package = [&p](ShopCustomEntry e) {
      return e == ShopCustomEntry::Event_Pack ? shop_package_of(p, "event_pack") : nullptr;
    };
    std::vector<std::string> errors;
    const Value layout = Value::parse(c.layout);
    const ShopPage page = shop_layout_prepare(&layout, p, hooks, errors);
    EXPECT_EQ(columns(page), c.expected) << c.name;
  }
}

TEST(ShopLayout, CardsKnowTheirPlaceAndPurchase) {
  // Plans three columns: a alone, then b over c, then the "-1" card.
  const Value layout = Value::parse(R"({"layout": [3, 1], "items": [
      {"id": "a", "size": 1}, {"id": "b", "size": 0}, {"id": "c", "size": 0}, {"id": "-1", "size": 0}]})");
  std::vector<std::string> errors;
  const ShopPage page = shop_layout_prepare(&layout, packages(), {}, errors);
  ASSERT_EQ(page.columns.size(), 3u);
  const ShopCard& c = page.columns[1][1];
  EXPECT_EQ(c.id, "c");
  EXPECT_EQ(c.purchase_id, 3);
  EXPECT_EQ(c.row_index, 1);
  EXPECT_EQ(c.column_index, 1);
  const ShopCard& more = page.columns[2][0];
  // The "-1" card sells nothing: it has no package and carries -1 as its purchase id, and this
  // counts as no error.
  EXPECT_EQ(more.package, nullptr);
  EXPECT_EQ(more.purchase_id, -1);
  EXPECT_TRUE(errors.empty());
}

TEST(ShopLayout, CustomPackageAndScrollLayoutBySpend) {
  // This package is flat, without the variants and versions levels of the table, and its id 99
  // reaches the plan unchanged.
  const Value own = Value{{"purchase_id", 99}};
  ShopLayoutHooks hooks;
  hooks.should_show = [](ShopCustomEntry) { return true; };
  hooks.get_package = [&own](ShopCustomEntry e) {
    return e == ShopCustomEntry::Special_Offer_Welcome ? &own : nullptr;
  };
  Value shop = Value::object();
  shop["packages"] = packages();
  shop["layout_fixed_1"] = Value::parse(R"({"layout": [3], "items": [{"id": "special_offer_welcome", "size": 1}]})");
  shop["layout_scroll_1"] = Value::parse(R"({"layout": [1], "items": [{"id": "a", "size": 0}]})");
  shop["layout_scroll_2"] = Value::parse(R"({"layout": [1], "items": [{"id": "b", "size": 0}]})");
  std::vector<std::string> errors;
  // 198 and 199 lie on either side of the limit: the second scroll layout applies from 199 on,
  // inclusive.
  const Value at198 = shop_layout_plan_json(shop, 198, hooks, errors);
  EXPECT_EQ(at198["fixed"][0][0]["purchase_id"], 99);
  EXPECT_EQ(at198["scroll_layout"], 1);
  EXPECT_EQ(at198["scroll"][0][0]["id"], "a");
  const Value at199 = shop_layout_plan_json(shop, 199, hooks, errors);
  EXPECT_EQ(at199["scroll_layout"], 2);
  // Compares the whole object, so an extra key in a planned card would fail here as well.
  EXPECT_EQ(at199["scroll"][0][0], (Value{{"id", "b"}, {"size", "Small"}, {"purchase_id", 2}}));
  EXPECT_TRUE(errors.empty());
}

TEST(ShopDiscount, ExactDecimalHalvesToEven) {
  struct Case {
    std::optional<double> undiscounted;
    double price;
    std::optional<int64_t> discount_amount;
    std::optional<std::string> text;
  };
  // 3.00 of 4.99 is 60.1%, giving 60. 5.00 of 8.00 is exactly 62.5% and goes down to the even 62,
  // while 1.27 of 2.00 is 63.5% and goes up to 64. Binary doubles cannot hold 0.73 exactly, hence
  // the decimal arithmetic. An absent or zero undiscounted price falls back to discount_amount,
  // and with neither there is no text.
  const Case cases[] = {
      {4.99, 1.99, std::nullopt, "60%\nOFF"},
      {8.00, 3.00, std::nullopt, "62%\nOFF"},
      {2.00, 0.73, std::nullopt, "64%\nOFF"},
      {std::nullopt, 1.99, 50, "50%\nOFF"},
      {0.0, 1.99, 30, "30%\nOFF"},
      {0.0, 1.99, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shop_discount_text(c.undiscounted, c.price, c.discount_amount), c.text)
        << c.undiscounted.value_or(-1) << " " << c.price;
  }
}

}  // namespace
}  // namespace Tovu
