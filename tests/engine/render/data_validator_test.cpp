/*
 * Runs the data validator on small templates, clips and folders with known faults and compares the
 * issues it reports. The fixture builds the registry, schema and libraries in which the validator
 * looks names up; they hold a few known names, so others count as missing. check wraps a fragment
 * in a template and returns the issues as text, while the folder test lets the validator choose
 * the kind of check by file. The last test runs it on the engine's own shipped data, where no
 * issue is allowed.
 */
#include "engine/render/data_validator.h"

#include <gtest/gtest.h>

#include "engine/anim/clip.h"
#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/render/template_schema.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Serves as both Button and ClipPlayer: the validator needs those type names registered, not their
// behaviour.
class Plain final : public Component {
  ENGINE_COMPONENT(Plain)
};

// Stands for a chip view: it answers the clip event its Blast clip fires.
class BlastProbe final : public Component {
  ENGINE_COMPONENT(BlastProbe)
  void on_blast_done() {}
};

struct Validation : ::testing::Test {
  // clips takes files, so files has to stay declared above it: members are constructed in
  // declaration order.
  Validation() : clips(files) {
    // The resources folder is the temporary one, so shipped clips cannot satisfy a lookup by
    // accident.
    files.set_resources_dir(dir.path());
    register_render_components(registry, &schema);
    registry.add("Button", [] { return std::make_unique<Plain>(); });
    registry.add("ChipView", [] { return std::make_unique<BlastProbe>(); });
    // The event table is reached through a static call rather than a fixture member, so this
    // definition is repeated for every test of the fixture and has to tolerate that.
    ClipEventTable::define<BlastProbe>().on("on_blast_done", &BlastProbe::on_blast_done);
    registry.add("ClipPlayer", [] { return std::make_unique<Plain>(); });
    schema.declare({"Button", {{"label", PropertyKind::Text}}, {"target"}, {"on_click"}, {}});
    // ChipView needs a Blast clip with two events, but the clip below has only on_blast_done. A
    // template that plays Blast beside a ChipView is therefore reported as lacking spawn_fx.
    schema.declare({"ChipView", {}, {}, {}, {{"Blast", {"on_blast_done", "spawn_fx"}}}});
    sprites.load_text(R"({"sprites": {"chips/Blue": {"shape": "circle"}}})", "catalogue", std::nullopt);
    layers.load_text(R"({"layers": ["Default", "Chips"]})", "layers");
    Clip blast("Blast", 1, WrapMode::Once);
    blast.add_event(ClipEvent{0.5f, "on_blast_done", std::nullopt});
    clips.add(blast);
    clips.add(Clip("Idle", 1, WrapMode::Loop));
  }

  // body is spliced in as the last members of the root object, so it must be a quoted key with its
  // value and no trailing comma. The child Body is there for references to find. The validator is
  // new on each call, so issues do not pile up between cases.
  std::vector<std::string> check(const std::string& body) {
    // The lookups are given by position. The function decides which handler names exist; the empty
    // entry after it means that no checker for clip event arguments is supplied.
    DataValidator validator({&registry,
                             &schema,
                             &sprites,
                             &layers,
                             &materials,
                             &clips,
                             [](std::string_view name) { return name == "on_popup_shop_close_clicked"; },
                             {}});
    LogCapture quiet;  // missing clips are logged by the library as well
    validator.check_template(R"({"name": "Root", "children": [{"name": "Body"}], )" + body + "}", "popup.json");
    std::vector<std::string> out;
    for (const auto& issue : validator.issues()) out.push_back(issue.text());
    return out;
  }

  Tovu::Test::TempDir dir;
  Files files;
  ComponentRegistry registry;
  TemplateSchema schema;
  SpriteCatalogue sprites;
  SortingLayers layers;
  MaterialLibrary materials;
  ClipLibrary clips;
};

TEST_F(Validation, CleanTemplatePasses) {
  EXPECT_TRUE(check(R"("components": [
      {"type": "SpriteRenderer", "properties": {"sprite": "chips/Blue", "sorting_layer": "Chips", "color": [1, 0, 0]}},
      {"type": "Button", "references": {"target": "Body"}, "bindings": {"on_click": "on_popup_shop_close_clicked"}},
      {"type": "ClipPlayer", "properties": {"clips": ["Idle"]}}])")
                  .empty());
}

TEST_F(Validation, EachBrokenKindIsReportedWithFileAndPath) {
  struct Case {
    const char* components;
    const char* expected;
  };
  // A row holds one fault and must give one issue: an unknown type, for instance, brings no
  // further complaint about that component. The path leads down to the property, reference or
  // binding at fault; a component whose type is not a name is shown by its index alone.
  const Case cases[] = {
      {R"([{"type": "Sprite"}])", "popup.json: Root.components[0](Sprite): unknown component type 'Sprite'"},
      {R"([{"type": "SpriteRenderer", "properties": {"colour": "#ffffff"}}])",
       "popup.json: Root.components[0](SpriteRenderer).properties.colour: unknown property 'colour' of SpriteRenderer"},
      {R"([{"type": "SpriteRenderer", "properties": {"order_in_layer": "front"}}])",
       "popup.json: Root.components[0](SpriteRenderer).properties.order_in_layer: must be an integer"},
      {R"([{"type": "SpriteRenderer", "properties": {"sprite": "chips/Teal"}}])",
       "popup.json: Root.components[0](SpriteRenderer).properties.sprite: missing sprite 'chips/Teal'"},
      {R"([{"type": "SpriteRenderer", "properties": {"sorting_layer": "Top"}}])",
       "popup.json: Root.components[0](SpriteRenderer).properties.sorting_layer: unknown sorting layer 'Top'"},
      {R"([{"type": "SpriteRenderer", "properties": {"material": "Glass"}}])",
       "popup.json: Root.components[0](SpriteRenderer).properties.material: unknown material 'Glass'"},
      {R"([{"type": "Button", "references": {"target": "Body/Title"}}])",
       "popup.json: Root.components[0](Button).references.target: broken object path 'Body/Title'"},
      {R"([{"type": "Button", "references": {"parent": "Body"}}])",
       "popup.json: Root.components[0](Button).references.parent: unknown reference field 'parent' of Button"},
      {R"([{"type": "Button", "bindings": {"on_click": "on_popup_shop_closed_clicked"}}])",
       "popup.json: Root.components[0](Button).bindings.on_click: unknown handler 'on_popup_shop_closed_clicked'"},
      {R"([{"type": "Button", "bindings": {"on_press": "on_popup_shop_close_clicked"}}])",
       "popup.json: Root.components[0](Button).bindings.on_press: unknown event 'on_press' of Button"},
      {R"([{"type": "ClipPlayer", "properties": {"clips": ["Bounce"]}}])",
       "popup.json: Root.components[0](ClipPlayer).properties.clips: missing clip 'Bounce'"},
      {R"([{"type": "ChipView"}, {"type": "ClipPlayer", "properties": {"clips": ["Idle"]}}])",
       "popup.json: Root.components[0](ChipView): ChipView needs clip 'Blast' on its object's clip player"},
      {R"([{"type": "ChipView"}, {"type": "ClipPlayer", "properties": {"clips": ["Blast"]}}])",
       "popup.json: Root.components[0](ChipView): clip 'Blast' lacks event 'spawn_fx' that ChipView needs"},
      {R"([{"type": 7}])", "popup.json: Root.components[0].type: must be a component type name"},
  };
  for (const auto& c : cases) {
    const auto issues = check(std::string(R"("components": )") + c.components);
    // This has to be an ASSERT: the next line reads issues[0], which does not exist when nothing
    // was reported.
    ASSERT_EQ(issues.size(), 1u) << c.components << (issues.empty() ? "" : "\n" + issues[0] + "\n" + issues.back());
    EXPECT_EQ(issues[0], c.expected);
  }
}

TEST_F(Validation, ClipEventsNeedAHandlerOnTheObjectAndAcceptableArguments) {
  // The first event has a handler on ChipView but carries a text that the checker below refuses;
  // the second names a handler that does not exist.
  Clip tap("Tap", 1, WrapMode::Once);
  tap.add_event(ClipEvent{0.25f, "on_blast_done", std::string("loud")});
  tap.add_event(ClipEvent{0.5f, "on_blast_dune", std::nullopt});
  clips.add(tap);
  struct Case {
    const char* components;
    std::vector<std::string> expected;
  };
  // The second row also fixes the order: clip events come first, clip by clip as the player lists
  // them, then the needs of the components, even though ChipView is component 0. The event of
  // Blast has a handler and no text, so it adds no issue of its own.
  const Case cases[] = {
      // The handler sits on another object: this one has none.
      {R"([{"type": "ClipPlayer", "properties": {"clips": ["Blast"]}}])",
       {"popup.json: Root.clips.Blast.events[0]: no component of this object handles clip event 'on_blast_done'"}},
      {R"([{"type": "ChipView"}, {"type": "ClipPlayer", "properties": {"clips": ["Tap", "Blast"]}}])",
       {"popup.json: Root.clips.Tap.events[0]: event 'on_blast_done' of ChipView: 'loud' is not a level",
        "popup.json: Root.clips.Tap.events[1]: no component of this object handles clip event 'on_blast_dune'",
        "popup.json: Root.components[0](ChipView): clip 'Blast' lacks event 'spawn_fx' that ChipView needs"}},
  };
  for (const auto& c : cases) {
    DataValidator validator({&registry,
                             &schema,
                             &sprites,
                             &layers,
                             &materials,
                             &clips,
                             {},
                             [](std::string_view type, const ClipEvent& e) -> std::optional<std::string> {
                               // The checker returns no value to accept an event and a message to
                               // refuse it; the validator puts the event and type names in front
                               // of that message.
                               if (type != "ChipView" || !e.text || *e.text != "loud") return std::nullopt;
                               return "'loud' is not a level";
                             }});
    validator.check_template(std::string(R"({"name": "Root", "components": )") + c.components + "}", "popup.json");
    std::vector<std::string> issues;
    for (const auto& issue : validator.issues()) issues.push_back(issue.text());
    EXPECT_EQ(issues, c.expected) << c.components;
  }
}

TEST_F(Validation, FoldersAreCheckedByKindAndBrokenClipsAndCataloguesReported) {
  dir.write("templates/ok.json", R"({"name": "Ok"})");
  dir.write("templates/sub/bad.json", R"({"name": "Bad", "children": [{"name": "A"}, {"name": "A"}]})");
  dir.write("clips/Tap.json", R"({"name": "Tap", "length": 1})");
  dir.write("clips/Wrong.json", R"({"name": "Other", "length": 1})");
  dir.write("clips/Broken.json", R"({"name": "Broken", "length": -1})");
  // The first key's sprite is in the catalogue and the second is not, so the values of later keys
  // have to be checked as well.
  dir.write("clips/Swap.json", R"({"name": "Swap", "length": 1, "tracks": [{"path": "", "property": "sprite",
      "keys": [{"time": 0, "value": "chips/Blue"}, {"time": 1, "value": "chips/Teal"}]}]})");
  dir.write("sprites/catalogue.json", R"({"sprites": {"x": {"shape": "blob"}}})");
  dir.write("_GameData/config.json", R"({"not": "ours"})");
  DataValidator validator({&registry, &schema, &sprites, &layers, &materials, &clips, {}, {}});
  validator.check_path(dir.path());
  // Two templates, four clips and one catalogue make seven; the file under _GameData is passed
  // over.
  EXPECT_EQ(validator.files_checked(), 7u);
  std::vector<std::string> issues;
  // The temporary folder and the separator after it are cut off, since that path differs between
  // runs.
  for (const auto& issue : validator.issues())
    issues.push_back(issue.file.substr(dir.path().string().size() + 1) + ": " + issue.path + ": " + issue.message);
  ASSERT_EQ(issues.size(), 5u) << ::testing::PrintToString(issues);
  // Only the start is compared, as the reason why the clip is broken follows it. The issues are
  // expected in path order, not in the order the files were written.
  EXPECT_EQ(issues[0].rfind("clips/Broken.json: $: broken clip: ", 0), 0u) << issues[0];
  EXPECT_EQ(issues[1], "clips/Swap.json: tracks[0]: missing sprite 'chips/Teal'");
  EXPECT_EQ(issues[2], "clips/Wrong.json: name: the clip is named 'Other' but its file 'Wrong'");
  EXPECT_EQ(issues[3], "sprites/catalogue.json: sprites.x: unknown shape \"blob\"");
  EXPECT_EQ(issues[4], "templates/sub/bad.json: Bad/A: two children have this name");
}

TEST(DataValidator, ShippedDataIsClean) {
  // Unlike the fixture, this Files keeps its default resources folder, so the shipped data is
  // read.
  Files files;
  ComponentRegistry registry;
  TemplateSchema schema;
  register_render_components(registry, &schema);
  SpriteCatalogue sprites;
  sprites.load(files);
  SortingLayers layers;
  layers.load(files);
  MaterialLibrary materials;
  materials.load(files);
  ClipLibrary clips(files);
  DataValidator validator({&registry, &schema, &sprites, &layers, &materials, &clips, {}, {}});
  validator.check_path(files.resources_dir() / "sprites");
  // The engine's own samples; templates with the game's components (the HUD) are
  // checked by `quenbarrow validate` (app.validate_shipped_data).
  validator.check_path(files.resources_dir() / "templates" / "Samples");
  // Adds one failure per issue, so a single run shows them all.
  for (const auto& issue : validator.issues()) ADD_FAILURE() << issue.text();
}

}  // namespace
}  // namespace engine
