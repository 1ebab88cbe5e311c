/*
 * Builds a popup from a template and checks when its MHub_Button components turn a tap into a hub
 * message. Each component finds its Button, keeps the raycasters above it, and on a click sends
 * its config with the type set to Button_Clicked. The fixture records every message sent, so an
 * empty record means that the click was held back. A click is held back when a raycaster above is
 * disabled or the button is not interactable.
 */
#include "shell/mhub_button.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/object_template.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/shell_components.h"

namespace Tovu {
namespace {

using T = MHubMessageType;

// A popup as a screen's template would give it: hub buttons found three ways.
constexpr const char* SHOP_POPUP = R"({
  "name": "ShopPopup",
  "components": [{"type": "GraphicRaycaster"}],
  "children": [{"name": "Panel", "components": [{"type": "GraphicRaycaster"}], "children": [
    {"name": "Buy", "components": [
      {"type": "Button"},
      {"type": "MHub_Button", "properties": {"config": {"type": "Popup_Opened", "category": "Shop", "id": "Buy"}}}]},
    {"name": "Close", "components": [
      {"type": "MHub_Button", "properties": {"config": {"id": "Close"}}, "references": {"btn": "Panel/Close/Icon"}}],
      "children": [{"name": "Icon", "components": [{"type": "Button"}]}]},
    {"name": "Back", "components": [{"type": "MHub_Button", "properties": {"config": {"id": "Back"}}}],
      "children": [{"name": "Icon", "components": [{"type": "Button"}]}]},
    {"name": "Label", "components": [{"type": "MHub_Button", "properties": {"config": {"id": "Label"}}}]}
  ]}]
})";

struct HubButton : ::testing::Test {
  HubButton() {
    // The template names its components by type, so the types must be registered before it is
    // instantiated.
    engine::register_ui_components(engine.components(), nullptr);
    register_shell_components(engine.components(), nullptr);
    // T::None with no category or id acts as a filter that lets everything through: the
    // Button_Clicked messages arrive here.
    main.mhub_sub({T::None, std::nullopt, std::nullopt, {}},
                  {this, "record", [this](const MHubMessage& m) { sent.push_back(m); }});
    const auto popup = engine::ObjectTemplate::parse(SHOP_POPUP, nullptr);
    // A constructor cannot use ASSERT, so root stays null on failure and the tests that use it
    // check it first.
    EXPECT_TRUE(popup);
    if (popup) root = popup->instantiate(nullptr, {});
  }

  engine::Button& button(const char* path) { return *root->find_child(path)->get_component<engine::Button>(); }
  engine::GraphicRaycaster& raycaster(const char* path) {
    // An empty path means the popup's root object itself.
    engine::GameObject* g = *path ? root->find_child(path) : root;
    return *g->get_component<engine::GraphicRaycaster>();
  }
  // The ids sent since the last call.
  std::vector<std::optional<std::string>> take_ids() {
    std::vector<std::optional<std::string>> ids;
    for (const auto& m : sent) {
      EXPECT_EQ(m.type, T::Button_Clicked);
      ids.push_back(m.id);
    }
    sent.clear();
    return ids;
  }

  engine::LogCapture quiet;
  engine::Engine engine;
  engine::UiSystem ui{engine};
  Main main{1, 2};
  std::vector<MHubMessage> sent;
  engine::GameObject* root = nullptr;
};

TEST_F(HubButton, AClickSendsTheConfigAsButtonClicked) {
  ASSERT_TRUE(root);
  button("Panel/Buy").tap();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].category, "Shop");
  EXPECT_EQ(sent[0].id, "Buy");
  // The config says Popup_Opened, but a click replaces the type and keeps only category and id.
  EXPECT_EQ(sent[0].type, T::Button_Clicked);
  sent.clear();
  // Buy has its Button on the same object, Close names one through the "btn" reference, and Back
  // has neither and takes the one on its child.
  button("Panel/Close/Icon").tap();
  button("Panel/Back/Icon").tap();
  EXPECT_EQ(take_ids(), (std::vector<std::optional<std::string>>{"Close", "Back"}));
  // Without a button it hooks nothing and says it takes no input.
  EXPECT_FALSE(root->find_child("Panel/Label")->get_component<MHub_Button>()->is_input_enabled());
}

TEST_F(HubButton, NothingIsSentUnderADisabledRaycasterOrFromAnInactiveButton) {
  ASSERT_TRUE(root);
  auto* hub_button = root->find_child("Panel/Buy")->get_component<MHub_Button>();
  // One raycaster on Panel and one on the popup's root.
  ASSERT_EQ(hub_button->parent_input_raycasters.size(), 2u);  // nearest first
  EXPECT_EQ(hub_button->parent_input_raycasters[0].get(), &raycaster("Panel"));

  raycaster("Panel").set_enabled(false);
  button("Panel/Buy").tap();
  // Called directly, without the button, to show that the handler itself checks the raycasters.
  hub_button->on_button_clicked();
  EXPECT_TRUE(take_ids().empty());
  raycaster("Panel").set_enabled(true);

  // The input gate switches the popup canvas's raycasters.
  main.main_vars_s.popup_raycaster = &raycaster("");
  main.input_disable_single(Main::InputStateFor::Popup_Canvas);
  button("Panel/Buy").tap();
  button("Panel/Close/Icon").tap();
  EXPECT_TRUE(take_ids().empty());
  main.input_enable_single(Main::InputStateFor::Popup_Canvas);
  button("Panel/Buy").tap();
  EXPECT_EQ(take_ids(), (std::vector<std::optional<std::string>>{"Buy"}));

  // Both raycasters are enabled again here, so it is the button's own state that stops the tap.
  button("Panel/Buy").interactable = false;
  button("Panel/Buy").tap();
  EXPECT_TRUE(take_ids().empty());
}

TEST_F(HubButton, ABrokenConfigIsLoggedAndLeavesTheDefaults) {
  // Drops whatever the fixture's set-up logged, so the count below covers this template only.
  quiet.clear();
  const auto broken = engine::ObjectTemplate::parse(R"({"name": "Odd", "components": [{"type": "Button"},
      {"type": "MHub_Button", "properties": {"config": {"category": "Shop", "id": 5}}}]})",
                                                    nullptr);
  ASSERT_TRUE(broken);
  engine::GameObject* odd = broken->instantiate(nullptr, {});
  EXPECT_EQ(quiet.count("[mhub] MHub_Button config: id:"), 1u);
  // The component still works after the error and sends a message on a tap.
  odd->get_component<engine::Button>()->tap();
  ASSERT_EQ(sent.size(), 1u);
  // The category "Shop" was well formed, but the bad id, a number, discards the whole config and
  // not just its own field.
  EXPECT_FALSE(sent[0].category.has_value());
}

}  // namespace
}  // namespace Tovu
