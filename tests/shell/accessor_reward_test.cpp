/*
 * Checks how a reward widget turns a JSON reward entry into a visible look with texts, icons and
 * badges, and how a tooltip borrows such widgets from a pool. RewardWorld sets up an engine, the
 * UI and the game with the shipped data. The widget tests push one entry after another through a
 * single widget and read back which child is active and what its selected record shows. Reusing
 * the widget is part of the check, since traces of the previous entry would show up in the next
 * result.
 */
#include "shell/accessor_reward.h"

#include <gtest/gtest.h>

#include <string>

#include "core/data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/shell_components.h"

namespace Tovu {
namespace {

// The shipped widget template and economy, the name tables of the economy.
struct RewardWorld {
  // The component types are registered before a template is instantiated, because the template's
  // objects are built from them. The data object must exist before spend_init_once, which prepares
  // the economy the showroom entries are looked up in.
  RewardWorld() : ui(engine), main(1, 2) {
    engine.files().set_resources_dir("data");
    engine::register_render_components(engine.components(), nullptr);
    engine::register_ui_components(engine.components(), nullptr);
    register_shell_components(engine.components(), nullptr);
    main.ds.data = std::make_shared<Data>();
    main.spend_init_once();
  }

  // The template is instantiated on first use, after the constructor has set the resources
  // directory, and the same widget is handed out from then on.
  Accessor_Reward& widget() {
    if (!reward) {
      engine::TemplateLibrary templates(engine.files());
      engine::GameObject* g = templates.instantiate(MainGenericRewards::REWARD_TEMPLATE, nullptr, {});
      reward = g ? g->get_component<Accessor_Reward>() : nullptr;
    }
    return *reward;
  }
  // The active look's object name, "" for none.
  std::string look() {
    engine::GameObject* r = widget().root.get();
    std::string name;
    // All active children are joined with commas, so a look left on by mistake gives something
    // like "Coin,Gems" and fails the comparison instead of going unnoticed.
    for (size_t i = 0; i < r->child_count(); ++i) {
      if (r->child(i)->active_self()) name += (name.empty() ? "" : ",") + r->child(i)->name();
    }
    return name;
  }
  // Dereferences the selected record, which is null after an unknown entry, so tests confirm that
  // selected() is set before they rely on this.
  const Accessor_Reward::RewardRecord& rec() { return *widget().selected(); }
  // A look that has no badge object counts as off, just like one whose badge is inactive.
  bool badge_on() {
    engine::GameObject* b =
        Accessor_Reward::find_child_with_name(rec().reward_go.get(), Accessor_Reward::BADGE_UNLIMITED);
    return b && b->active_self();
  }

  // Members are built in this order and destroyed in reverse: the UI system is constructed from
  // the engine, so the engine has to come first.
  engine::Engine engine;
  engine::UiSystem ui;
  Main main;
  Accessor_Reward* reward = nullptr;
};

nlohmann::ordered_json entry(const char* text) { return nlohmann::ordered_json::parse(text); }
nlohmann::ordered_json entry(const std::string& text) { return nlohmann::ordered_json::parse(text); }

TEST(RewardWidget, FormatDuration) {
  struct Case {
    int64_t minutes;
    const char* expected;
  };
  // 90 minutes are one hour and 30 minutes; 120 leave no remainder, so the minutes are dropped; 45
  // have no hour part. 1500 minutes stay 25 hours, as there is no day unit, and zero gives an
  // empty text.
  const Case cases[] = {{90, "1h:30m"}, {120, "2h"}, {45, "45m"}, {1500, "25h"}, {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(Accessor_Reward::format_duration(c.minutes), c.expected) << c.minutes;
}

TEST(RewardWidget, LooksByEntry) {
  RewardWorld w;
  struct Case {
    const char* entry;
    const char* look;
    const char* txt1;
    bool badge;
  };
  // Currencies show the bare amount, given as a number or as a string, while items show "x" and
  // the amount. A duration replaces the amount: 120 minutes of life read "2h", not "x1". The badge
  // appears for boosters with a duration but not for life, even when life has one.
  const Case cases[] = {
      {R"({"type": "currency", "currency_type": "coin", "amount": 250})", "Coin", "250", false},
      {R"({"type": "currency", "currency_type": "gems", "amount": "40"})", "Gems", "40", false},
      {R"({"type": "virtual_item", "virtual_item_type": "inbooster1", "amount": 3})", "Inbooster1", "x3", false},
      {R"({"type": "virtual_item", "virtual_item_type": "life", "amount": 1, "duration_in_mins": 120})", "Life", "2h",
       false},
      {R"({"type": "virtual_item", "virtual_item_type": "inbooster2", "amount": 1, "duration_in_mins": 90})",
       "Inbooster2", "1h:30m", true},
      {R"({"type": "virtual_item", "virtual_item_type": "prebooster3", "amount": 1, "duration_in_mins": 15})",
       "Prebooster3", "15m", true},
      {R"({"type": "virtual_item", "virtual_item_type": "life", "amount": 2})", "Life", "x2", false},
  };
  for (const Case& c : cases) {
    w.widget().set_reward_record(entry(c.entry));
    EXPECT_EQ(w.look(), c.look) << c.entry;
    // This has to stop the test, because the next lines go through rec(), which dereferences the
    // record.
    ASSERT_TRUE(w.widget().selected()) << c.entry;
    EXPECT_EQ(w.rec().txt1->text(), c.txt1) << c.entry;
    EXPECT_EQ(w.badge_on(), c.badge) << c.entry;
    EXPECT_EQ(w.widget().go_selected_reward.get(), w.rec().reward_go.get());
  }
  w.widget().disable_unlimited_badge();
  EXPECT_FALSE(w.badge_on());

  // Double rewards without a duration show no duration text.
  w.widget().set_reward_record(entry(R"({"type": "virtual_item", "virtual_item_type": "double_rewards"})"));
  // The entry carries neither an amount nor a duration, and the text falls back to "1" without the
  // "x" of other items.
  EXPECT_EQ(w.look(), "DoubleRewards");
  EXPECT_EQ(w.rec().txt1->text(), "1");
  // Unknown names and currencies show nothing.
  for (const char* bad : {R"({"type": "virtual_item", "virtual_item_type": "crown", "amount": 1})",
                          R"({"type": "currency", "currency_type": "stars", "amount": 1})",
                          R"({"type": "currency", "currency_type": "realcurrency", "amount": 1})", R"([])"}) {
    // The widget still shows the previous look when the first of these arrives, so an empty result
    // proves that an unknown entry clears it. The last entry is not even an object and must be
    // handled the same way.
    w.widget().set_reward_record(entry(bad));
    EXPECT_EQ(w.look(), "") << bad;
    EXPECT_FALSE(w.widget().selected()) << bad;
  }
}

TEST(RewardWidget, ShowroomRows) {
  RewardWorld w;
  const EconomyDefinition* economy = w.main.showroom_economy_definition();
  ASSERT_TRUE(economy);
  // The test uses the second subcategory, so at least two must exist before it is indexed.
  ASSERT_GE(economy->subcategories.size(), 2u);
  // Entries are named by their ids, not their places.
  const auto& sub = economy->subcategories[1];
  const auto& category = *economy->category(sub.category_id);

  w.widget().set_reward_record(
      entry(R"({"type": "virtual_item", "virtual_item_type": "showroom_subcategory_unlock", "id": )" +
            std::to_string(sub.id) + "}"));
  EXPECT_EQ(w.look(), "SubcategoryUnlock");
  EXPECT_EQ(w.rec().txt1->text(), "SubCategory Unlocked");
  EXPECT_EQ(w.rec().txt2->text(), sub.name);
  // The icon path joins both codenames with an underscore, while a whole category, further down,
  // uses its own codename alone.
  EXPECT_EQ(w.rec().category_icon->sprite, "Icons/Decoration/" + category.codename + "_" + sub.codename);
  EXPECT_EQ(w.main.grv_ns.last_shown_showroom_element_name, sub.name);

  w.widget().set_reward_record(
      entry(R"({"type": "virtual_item", "virtual_item_type": "showroom_category_unlock", "id": )" +
            std::to_string(economy->categories[0].id) + "}"));
  EXPECT_EQ(w.rec().txt1->text(), "Category Unlocked");
  EXPECT_EQ(w.rec().category_icon->sprite, "Icons/Decoration/" + economy->categories[0].codename);

  // The first gold and the first silver item of the shipped economy.
  int gold = -1;
  int silver = -1;
  // The index only walks the list; what is kept is the item's id, since entries refer to items by
  // id. The value -1 marks a rarity not found yet, so later items of the same rarity are ignored.
  for (size_t i = 0; i < economy->items.size(); ++i) {
    using Rarity = EconomyDefinition::Item::ItemRarityType;
    if (gold < 0 && economy->items[i].item_rarity == Rarity::Gold) gold = economy->items[i].id;
    if (silver < 0 && economy->items[i].item_rarity == Rarity::Silver) silver = economy->items[i].id;
  }
  ASSERT_GE(gold, 0);
  ASSERT_GE(silver, 0);
  struct Case {
    const char* kind;
    int id;
    const char* look;
    const char* line2;
    bool silver_badge;
    bool gold_badge;
  };
  // The two rows differ in kind as well as rarity, so a gift and an unlock are both covered. Both
  // badges are checked each time: the second row must turn silver on and also leave gold off.
  const Case cases[] = {{"showroom_item", gold, "ItemGift", "Gift", false, true},
                        {"showroom_item_unlock", silver, "ItemUnlock", "Unlocked", true, false}};
  for (const Case& c : cases) {
    nlohmann::ordered_json e = {{"type", "virtual_item"}, {"virtual_item_type", c.kind}, {"id", c.id}};
    w.widget().set_reward_record(e);
    EXPECT_EQ(w.look(), c.look);
    EXPECT_EQ(w.rec().txt1->text(), economy->item(c.id)->name);
    EXPECT_EQ(w.rec().txt2->text(), c.line2);
    EXPECT_EQ(w.rec().showroom_item_thumbnail->sprite, "Showroom/Thumbnails/" + std::to_string(c.id));
    EXPECT_EQ(w.rec().go_badge_silver->active_self(), c.silver_badge) << c.kind;
    EXPECT_EQ(w.rec().go_badge_gold->active_self(), c.gold_badge) << c.kind;
  }
  // An id beyond the economy shows the look without a name.
  w.widget().set_reward_record(entry(R"({"type": "virtual_item", "virtual_item_type": "showroom_item", "id": 9999})"));
  // The silver item was the last one shown by the loop, so its name still standing here means that
  // the unknown id did not overwrite it.
  EXPECT_EQ(w.main.grv_ns.last_shown_showroom_element_name, economy->item(silver)->name);
}

TEST(RewardTooltip, WidgetsComeFromAndReturnToThePool) {
  RewardWorld w;
  engine::GameObject* g = engine::GameObject::create("Tooltip");
  engine::GameObject* content = engine::GameObject::create("Content", &g->transform());
  auto* tooltip = g->add_component<Accessor_Reward_Tooltip>();
  // The tooltip is built by hand instead of from a template, so its content root must be assigned
  // before rewards are set.
  tooltip->tr_content_root = &content->transform();
  // Inactive children are left out of the count, so a widget that is merely hidden under the
  // content root does not pass for a shown one.
  auto active_widgets = [&] {
    int n = 0;
    for (size_t i = 0; i < content->child_count(); ++i) {
      if (content->child(i)->active_self() && content->child(i)->get_component<Accessor_Reward>()) ++n;
    }
    return n;
  };
  tooltip->set_rewards(entry(R"([{"type": "currency", "currency_type": "coin", "amount": 1},
                                 {"type": "currency", "currency_type": "gems", "amount": 2},
                                 {"type": "virtual_item", "virtual_item_type": "life", "amount": 3}])"));
  EXPECT_EQ(active_widgets(), 3);
  ObjectPool<Accessor_Reward>* pool = w.main.generic_rewards_reward_pool();
  ASSERT_TRUE(pool);
  // Going from three rewards to two must reduce the visible widgets as well, not just fill in the
  // first two again.
  tooltip->set_rewards(entry(R"([{"type": "currency", "currency_type": "coin", "amount": 1},
                                 {"type": "currency", "currency_type": "gems", "amount": 2}])"));
  EXPECT_EQ(active_widgets(), 2);
  // The visible widgets must be ones the pool has marked as lent; widgets created outside the pool
  // would pass the count above but fail here.
  int lent = 0;
  for (size_t i = 0; i < content->child_count(); ++i) {
    if (auto* r = content->child(i)->get_component<Accessor_Reward>(); r && pool->lent(r)) ++lent;
  }
  EXPECT_EQ(lent, 2);
  // Deactivating the tooltip is enough to give the widgets back. The child count of zero shows
  // that they have left the content root, not just been switched off along with their parent.
  g->set_active(false);
  EXPECT_EQ(active_widgets(), 0);
  EXPECT_EQ(content->child_count(), 0u);
}

}  // namespace
}  // namespace Tovu
