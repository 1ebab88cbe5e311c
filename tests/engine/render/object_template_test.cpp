/*
 * Parses object templates from JSON and builds them into live objects, using a test component that
 * records what it was given. parse yields no template and fills the error list when the text is
 * malformed; instantiate is more lenient, logging the names it cannot resolve and building the
 * rest. Handlers are looked up by name through the fixture's is_known, and a bound event later
 * calls invoke with that name. Settings, references and bindings have to be in place before awake
 * runs.
 */
#include "engine/render/object_template.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/template_bindable.h"

namespace engine {
namespace {

// A button-like component: one event, one reference, and a record of what it saw
// when awake ran.
class TestButton final : public Component, public TemplateBindable {
  ENGINE_COMPONENT(TestButton)
  std::function<void()> on_click;
  Ref<GameObject> target;
  bool saw_binding_at_awake = false;
  bool saw_target_at_awake = false;
  std::string label;

  void apply_settings(const nlohmann::ordered_json& s) override { label = s.value("label", ""); }
  // Returning false is how the component says it has no such field; the template code then logs
  // that and goes on. bind_event follows the same rule.
  bool set_reference(std::string_view field, GameObject& object) override {
    if (field != "target") return false;
    target = &object;
    return true;
  }
  bool bind_event(std::string_view event, std::function<void()> handler) override {
    if (event != "on_click") return false;
    on_click = std::move(handler);
    return true;
  }

 protected:
  // The flags are taken here and not later in the test, because links set after awake would look
  // the same by then; only at this point does the order show.
  void awake() override {
    saw_binding_at_awake = static_cast<bool>(on_click);
    saw_target_at_awake = target.alive();
  }
};

// The path Body/Title is given from the root of the template, not from Close, which holds the
// reference.
constexpr const char* POPUP = R"({
  "name": "Popup",
  "transform": {"position": [1, 2], "scale": 2},
  "components": [{"type": "SpriteRenderer", "properties": {"sprite": "ui/panel", "sorting_layer": "Popup", "order_in_layer": 3, "color": "#ff000080"}}],
  "children": [
    {"name": "Body", "tag": "Panel", "children": [{"name": "Title", "transform": {"position": [0, 1, -1], "rotation": 90}}]},
    {"name": "Close", "components": [{"type": "TestButton", "properties": {"label": "X"},
        "references": {"target": "Body/Title"}, "bindings": {"on_click": "on_popup_close_clicked"}}]},
    {"name": "Hidden", "active": false}
  ]
})";

struct Templates : ::testing::Test {
  Templates() {
    register_render_components(engine.components(), nullptr);
    engine.components().add<TestButton>();
    // A name with this prefix counts as a known handler, so on_screen_nothing is refused in the
    // test of unknown names.
    handlers.is_known = [](std::string_view name) { return name.starts_with("on_popup_"); };
    handlers.invoke = [this](std::string_view name) { called.emplace_back(name); };
  }
  Engine engine;
  HandlerLookup handlers;
  std::vector<std::string> called;
};

TEST_F(Templates, InstantiateBuildsTheTreeWithSettingsReferencesAndBindingsBeforeAwake) {
  std::vector<std::string> errors;
  const auto popup = ObjectTemplate::parse(POPUP, &errors);
  ASSERT_TRUE(popup) << errors.front();
  GameObject* root = popup->instantiate(nullptr, handlers);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Popup");
  EXPECT_TRUE(root->active_in_hierarchy());
  // Two numbers leave z at 0, and the single scale 2 is used for all three axes.
  EXPECT_EQ(root->transform().local_position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(root->transform().local_scale(), (Vec3{2, 2, 2}));

  auto* panel = root->get_component<SpriteRenderer>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->sprite, "ui/panel");
  EXPECT_EQ(panel->sorting_layer, "Popup");
  EXPECT_EQ(panel->order_in_layer, 3);
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128 of 255.
  EXPECT_FLOAT_EQ(panel->color.a, 128 / 255.0f);

  GameObject* title = root->find_child("Body/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(root->find_child("Body")->tag(), "Panel");
  EXPECT_FLOAT_EQ(title->transform().local_position().z, -1);
  EXPECT_NEAR(title->transform().local_euler_angles().z, 90, 1e-3);
  EXPECT_FALSE(root->find_child("Hidden")->active_self());

  auto* button = root->find_child("Close")->get_component<TestButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->label, "X");
  EXPECT_TRUE(button->saw_binding_at_awake);
  EXPECT_TRUE(button->saw_target_at_awake);
  EXPECT_EQ(button->target.get(), title);
  // The bound function hands the handler's name to invoke, which adds it to called.
  button->on_click();
  EXPECT_EQ(called, std::vector<std::string>{"on_popup_close_clicked"});
}

TEST_F(Templates, InstantiateUnderAParentKeepsLocalValues) {
  GameObject* holder = GameObject::create("Holder");
  // The template's position stays local: (1, 2, 0) under a holder at (10, 0, 0) is (11, 2, 0) in
  // the world.
  holder->transform().set_position(Vec3{10, 0, 0});
  const auto popup = ObjectTemplate::parse(POPUP, nullptr);
  GameObject* root = popup->instantiate(&holder->transform(), handlers);
  EXPECT_EQ(root->parent(), holder);
  EXPECT_EQ(root->transform().position(), (Vec3{11, 2, 0}));
}

TEST_F(Templates, UnknownTypesAndHandlersAreLoggedAndSkipped) {
  // on_popup_x passes is_known, so on_hover fails only because TestButton refuses the event;
  // on_screen_nothing is the reverse, a real event with an unknown handler.
  const auto t = ObjectTemplate::parse(R"({"name": "Bad", "components": [
      {"type": "NoSuchThing"},
      {"type": "TestButton", "bindings": {"on_click": "on_screen_nothing", "on_hover": "on_popup_x"},
       "references": {"target": "Missing/Child", "other": ""}}]})",
                                       nullptr);
  ASSERT_TRUE(t);
  LogCapture log;
  GameObject* root = t->instantiate(nullptr, handlers);
  ASSERT_NE(root, nullptr);
  // The unknown type adds no component, but TestButton is still added despite its bad links.
  EXPECT_EQ(root->component_count(), 1u);
  EXPECT_TRUE(log.contains("[template] Bad: unknown component type 'NoSuchThing' on Bad"));
  EXPECT_TRUE(log.contains("[template] Bad: unknown handler 'on_screen_nothing' for TestButton.on_click"));
  EXPECT_TRUE(log.contains("[template] Bad: TestButton has no event 'on_hover'"));
  EXPECT_TRUE(log.contains("[template] Bad: broken object path 'Missing/Child' for TestButton.target"));
  EXPECT_TRUE(log.contains("[template] Bad: TestButton has no reference field 'other'"));
  EXPECT_FALSE(root->get_component<TestButton>()->on_click);
}

TEST(ObjectTemplate, ParseErrorsNameThePath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Error paths start at $ until an object has a valid name and then use the names, so B inside A
  // is A/B. A slash inside a name would make such a path read as two objects, and it is refused.
  const Case cases[] = {
      {R"({"components": []})", "$: no \"name\""},
      {R"({"name": "A", "colour": 1})", "A: unknown field \"colour\""},
      {R"({"name": "A", "children": [{"name": "B", "transform": {"position": "up"}}]})",
       "A/B.transform.position: must be [x, y] or [x, y, z]"},
      {R"({"name": "A", "components": [{"properties": {}}]})", "A.components[0]: no \"type\""},
      {R"({"name": "A", "components": [{"type": "X", "bindings": {"on_click": 3}}]})",
       "A.components[0].bindings: must map events to handler names"},
      {R"({"name": "A/B"})", "$.name: must be a non-empty name without '/'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ObjectTemplate::parse(c.json, &errors)) << c.json;
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_EQ(errors.front(), c.error) << c.json;
  }
}

}  // namespace
}  // namespace engine
