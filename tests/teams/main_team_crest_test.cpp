/*
 * Checks how a crest string of eight colon-separated numbers becomes a texture, and how crests are
 * picked and shown. A request goes to team_crest_texture, which answers from the texture pool,
 * then from a PNG in the cache folder, and otherwise composes the layers and writes that PNG. The
 * tests share one Main, whose crest data, pool, refused strings and picker state they set up and
 * read back directly. The picker fixture adds an instantiated popup, so a toggle change reaches
 * the same selection code that the plain picker tests call by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"
#include "teams/team_crest_composer.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// A Main over the shipped crest art, with its crest cache in a temporary folder.
class CrestTest : public ::testing::Test {
 protected:
  // The folders are set before the catalogue is loaded, because the load reads through
  // eng.files(). The resource folder is a relative path, so the tests depend on the working
  // directory they are started from.
  CrestTest() {
    eng.files().set_resources_dir("data");
    eng.files().set_persistent_dir(dir.path() / "persistent");
    main.tv_ns.team_crests_data = TeamDefinition::TeamCrestsData::load(eng.files());
    use_pool(8);
  }
  // Replaces the pool and destroys the old one, so a Texture2D pointer taken before the call must
  // not be used or put back afterwards. The cache folder stays the same, which lets a test imitate
  // a restart: an empty pool over files already written.
  void use_pool(int32_t size) {
    main.tv_ns.team_crest_texture_pool = std::make_unique<TexturePool>(size, 64, 64);
    main.tv_ns.team_crest_texture_pool->set_cache_dir(dir.path() / "cache");
  }
  fs::path cache_file(const std::string& name) const { return dir.path() / "cache" / "Crests" / name; }
  TexturePool& pool() { return *main.tv_ns.team_crest_texture_pool; }

  // Declared first and therefore destroyed last: Main, the pool inside it and the engine are gone
  // before the temporary folder is.
  Tovu::Test::TempDir dir;
  engine::Engine eng;
  Main main{1, 2};
};

// The string holds shadow, frame, background and icon in that order, each as an image number
// followed by a material number. In 3:-1:5:2:7:0:12:-1 the third field is therefore the frame
// image, 5.
TEST_F(CrestTest, CrestStringRoundTripsAndNamesItsCacheFile) {
  const std::string id = "3:-1:5:2:7:0:12:-1";
  const Value texts = MainTeam::team_deserialize_crest(id);
  EXPECT_EQ(texts["frame_image"], "5");  // parts are kept as text
  EXPECT_EQ(texts["id"], id);
  EXPECT_EQ(MainTeam::team_serialize_crest(texts), id);
  const Value numbers = Value::parse(R"({"shadow_image":3,"shadow_material":-1,"frame_image":5,"frame_material":2,
      "bg_image":7,"bg_material":0,"icon_image":12,"icon_material":-1})");
  // The serializer has to accept numbers as well as texts, since parsed strings hold texts and
  // catalogue entries may hold numbers. Both forms must give the same id, or one crest would get
  // two cache files.
  EXPECT_EQ(MainTeam::team_serialize_crest(numbers), id);
  EXPECT_TRUE(MainTeam::team_deserialize_crest(std::string()).is_null());
  EXPECT_TRUE(MainTeam::team_deserialize_crest(std::nullopt).is_null());
  // Colons turn into dashes while minus signs stay, so 2:-1 becomes 2--1 in the file name.
  EXPECT_EQ(pool().crest_file("2:-1:5:2:5:0:12:-1"), cache_file("2--1-5-2-5-0-12--1.png"));
}

TEST_F(CrestTest, CatalogueNumbersSerializeAsTheirCrestString) {
  const Value& first = main.tv_ns.team_crests_data->team_crests[0];
  EXPECT_EQ(MainTeam::team_serialize_crest(first), "0:1:0:0:0:0:0:-1");
}

TEST_F(CrestTest, InvalidCrestsAreAbsentAndNeverReachAFile) {
  // In order: an empty string, too few fields, too many fields, a path in place of a number, an
  // icon image outside the art, a number below the -1 that marks an absent part, and a number with
  // a trailing letter.
  const char* cases[] = {"",
                         "1:2:3",
                         "1:2:3:4:5:6:7:8:9",
                         "../../x:1:1:1:1:1:1:1",
                         "0:0:0:0:0:0:99:0",
                         "-2:0:0:0:0:0:0:0",
                         "0:0:0:0:0:0:0:0x"};
  for (const char* c : cases) {
    // Asked twice on purpose: the second call meets a string already refused, and the set must
    // still end up with seven entries, not fourteen.
    EXPECT_EQ(main.team_crest_texture(c), nullptr) << c;
    EXPECT_EQ(main.team_crest_texture(c), nullptr) << c;
  }
  EXPECT_EQ(pool().in_use_count(), 0);
  // The folder may exist as long as it is empty. The existence test comes first because is_empty
  // throws on a path that does not exist.
  EXPECT_FALSE(fs::exists(dir.path() / "cache" / "Crests") && !fs::is_empty(dir.path() / "cache" / "Crests"));
  // Each refused string is remembered once.
  EXPECT_EQ(main.tv_ns.refused_crests.size(), std::size(cases));
}

// A crest with nothing to draw is still a valid crest: it takes a pool texture and gets a cache
// file, unlike the refused strings, which give null.
TEST_F(CrestTest, AllLayersAbsentComposesTransparentAndIsCached) {
  bool composed = false;
  Texture2D* t = main.team_crest_texture("-1:-1:-1:-1:-1:-1:-1:-1", &composed);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(composed);
  for (int y = 0; y < t->height(); ++y) {
    for (int x = 0; x < t->width(); ++x) ASSERT_EQ(t->image.pixel(x, y).a, 0) << x << "," << y;
  }
  EXPECT_TRUE(fs::exists(cache_file("-1--1--1--1--1--1--1--1.png")));
}

// Follows one crest through its three sources. The composed flag tells them apart: true when the
// layers were drawn, false when the texture came from the pool or from the file.
TEST_F(CrestTest, ComposedCrestComesFromThePoolThenFromItsFile) {
  const std::string id = "1:0:1:4:1:6:9:1";
  bool composed = false;
  Texture2D* t = main.team_crest_texture(id, &composed);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(composed);
  // The heart icon is drawn in the middle over the background.
  EXPECT_GT(t->image.pixel(32, 32).a, 0.9f);
  const auto written = fs::last_write_time(cache_file("1-0-1-4-1-6-9-1.png"));

  // A redraw of the same view: put back first, then asked again; the use count stays.
  pool().put_back(t);
  Texture2D* again = main.team_crest_texture(id, &composed);
  EXPECT_EQ(again, t);
  EXPECT_FALSE(composed);
  // The count goes from 1 to 0 at put_back and to 1 again at the second request. A view that asked
  // before putting back would raise it to 2.
  EXPECT_EQ(pool().usage_count(id), 1);
  // Given back while its own pool still exists, because the next call replaces the pool.
  pool().put_back(again);

  // A new pool (a restart) reads the file; the file is not written again.
  use_pool(8);
  Texture2D* loaded = main.team_crest_texture(id, &composed);
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(composed);
  // The counter lives in tv_ns and not in the pool, so it survives the replacement and still shows
  // the single composition.
  EXPECT_EQ(main.tv_ns.crests_composed, 1);
  EXPECT_EQ(fs::last_write_time(cache_file("1-0-1-4-1-6-9-1.png")), written);
}

TEST_F(CrestTest, BrokenCacheFileIsComposedAndWrittenAgain) {
  const std::string id = "0:1:3:1:1:3:4:2";
  // The name is the one the id maps to, so the lookup finds this file, cannot decode it and has to
  // go on to composing.
  dir.write("cache/Crests/0-1-3-1-1-3-4-2.png", "not a png");
  bool composed = false;
  ASSERT_NE(main.team_crest_texture(id, &composed), nullptr);
  EXPECT_TRUE(composed);
  // Reading the file back shows that the bad content on disk was replaced, not just that a texture
  // was returned.
  EXPECT_TRUE(engine::Image::load(cache_file("0-1-3-1-1-3-4-2.png")).has_value());
  EXPECT_FALSE(fs::exists(cache_file("0-1-3-1-1-3-4-2.png.tmp")));
}

TEST_F(CrestTest, FullPoolGivesNoTexture) {
  use_pool(1);
  Texture2D* first = main.team_crest_texture("0:1:0:0:0:0:0:-1");
  ASSERT_NE(first, nullptr);
  // The one slot is held by the first crest, so the second gets null. The same id succeeds after
  // put_back, which means a full pool must not mark a string as refused for good.
  EXPECT_EQ(main.team_crest_texture("1:0:1:4:1:6:9:1"), nullptr);
  pool().put_back(first);
  EXPECT_NE(main.team_crest_texture("1:0:1:4:1:6:9:1"), nullptr);
}

// Black has luminance 0 and takes the first ramp colour, red; white has luminance 1 and takes the
// last, blue. Alpha comes from the source, so the white pixel keeps 0.25.
TEST_F(CrestTest, GradientMapsTheLuminanceOntoTheRamp) {
  engine::Image src(2, 1);
  src.set_pixel(0, 0, {0, 0, 0, 1});
  src.set_pixel(1, 0, {1, 1, 1, 0.25f});
  CrestMaterial ramp{
      .name = "Bg_Test", .shader = CrestMaterial::SHADER_GRADIENT_MAP, .ramp = {{1, 0, 0, 1}, {0, 0, 1, 1}}};
  engine::Image dst(2, 1);
  TeamCrestComposer::blit(src, dst, &ramp);
  EXPECT_EQ(dst.pixel(0, 0), (engine::Color{1, 0, 0, 1}));
  EXPECT_NEAR(dst.pixel(1, 0).b, 1, 0.01);
  EXPECT_NEAR(dst.pixel(1, 0).a, 0.25, 0.01);
  // The masked map leaves the pixels outside the sprite's mask as they are.
  ramp.shader = CrestMaterial::SHADER_GRADIENT_MAP_MASKED;
  engine::Image masked(2, 1);
  TeamCrestComposer::blit(src, masked, &ramp);
  EXPECT_EQ(masked.pixel(0, 0), (engine::Color{1, 0, 0, 1}));
  // Red and green near 1 mean the pixel is still white. The ramp's blue end would have left both
  // at 0, so these two channels show that the pixel with alpha 0.25 was not recoloured.
  EXPECT_NEAR(masked.pixel(1, 0).r, 1, 0.01);
  EXPECT_NEAR(masked.pixel(1, 0).g, 1, 0.01);
}

// The refusals are an unknown shader, a gradient shader without its ramp, a ramp entry that is not
// a colour text, and text that is not JSON.
TEST_F(CrestTest, MaterialFilesThatDoNotFitAreRefused) {
  std::string error;
  EXPECT_TRUE(CrestMaterial::parse("A", R"({"shader":"Sprites/GradientMap","ramp":["#000000","#ffffff"]})", &error));
  EXPECT_FALSE(CrestMaterial::parse("A", R"({"shader":"Sprites/Other"})", &error));
  EXPECT_FALSE(CrestMaterial::parse("A", R"({"shader":"Sprites/GradientMap"})", &error));
  EXPECT_FALSE(CrestMaterial::parse("A", R"({"ramp":[1]})", &error));
  EXPECT_FALSE(CrestMaterial::parse("A", "[", &error));
}

// ---- Picker ----

TEST_F(CrestTest, PickerRowsOfSix) {
  Value crests = Value::array();
  for (int i = 0; i < 134; ++i) {
    crests.push_back({{"shadow_image", -1},
                      {"shadow_material", -1},
                      {"frame_image", i % 6},
                      {"frame_material", 0},
                      {"bg_image", 0},
                      {"bg_material", 0},
                      {"icon_image", i % 16},
                      {"icon_material", -1}});
  }
  main.tv_ns.team_crests_data->team_crests = crests;
  // 134 crests fill 22 rows of six, which is 132, and leave two for a 23rd row. Row 22 thus starts
  // at index 132, and row 23 lies past the end and gives no cells.
  EXPECT_EQ(main.popup_team_crest_row_count(), 23);
  const auto last = main.popup_team_crest_row_cells(22);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].first, 132);
  EXPECT_EQ(main.popup_team_crest_row_cells(0).size(), 6u);
  EXPECT_TRUE(main.popup_team_crest_row_cells(23).empty());
  // With no catalogue loaded the count has to be 0 instead of reading through the empty optional
  // or pointer.
  main.tv_ns.team_crests_data.reset();
  EXPECT_EQ(main.popup_team_crest_row_count(), 0);
}

TEST_F(CrestTest, PickerSelectionAndUnselection) {
  auto& crests = main.tv_ns.team_crests_data->team_crests;
  // The picker compares a logo with the id text of the entries, so each entry gets its id before
  // the picker is prepared.
  for (Value& c : crests) c["id"] = MainTeam::team_serialize_crest(c);
  const std::string opened_with = crests[13]["id"].get<std::string>();
  main.ptcv_ns.team_data.logo = opened_with;
  main.popup_team_crest_prepare();
  // Index 13 lies in row 13 / 6 = 2, and that is the row to scroll to.
  EXPECT_EQ(main.ptcrv_ns.selected_index, 13);
  EXPECT_EQ(main.ptcrv_ns.scroll_row, 2);

  main.popup_team_crest_cell_selected(20);
  EXPECT_EQ(main.ptcv_ns.team_data.logo, crests[20]["id"].get<std::string>());
  // Unselecting a cell that is not the selected one changes nothing.
  main.popup_team_crest_cell_unselected(13);
  EXPECT_EQ(main.ptcrv_ns.selected_index, 20);
  // Unselecting the selected cell returns to the crest the picker opened with.
  main.popup_team_crest_cell_unselected(20);
  EXPECT_EQ(main.ptcrv_ns.selected_index, 13);
  EXPECT_EQ(main.ptcv_ns.team_data.logo, opened_with);

  // A logo outside the catalogue selects nothing and stays at the top.
  main.ptcv_ns.team_data.logo = "5:5:5:5:5:5:5:5";
  main.popup_team_crest_prepare();
  EXPECT_EQ(main.ptcrv_ns.selected_index, -1);
  EXPECT_EQ(main.ptcrv_ns.scroll_row, 0);
}

// ---- Views ----

TEST_F(CrestTest, CrestViewHoldsOneTextureAndGivesItBackWhenHidden) {
  auto& crests = main.tv_ns.team_crests_data->team_crests;
  for (Value& c : crests) c["id"] = MainTeam::team_serialize_crest(c);
  engine::GameObject* go = engine::GameObject::create("Crest");
  // The object is kept inactive until image and crest are set, because activating it makes the
  // view draw.
  go->set_active(false);
  auto* image = go->add_component<engine::RawImage>();
  auto* view = go->add_component<Accessor_TeamCrest>();
  view->rt_image = image;
  view->crest_jo = crests[4];
  const std::string id = crests[4]["id"].get<std::string>();

  go->set_active(true);
  ASSERT_NE(view->shown_texture(), nullptr);
  // The image points into the texture the view holds. Once the view gives that texture back, the
  // pointer has to be cleared too, as the check after hiding requires.
  EXPECT_EQ(image->image(), &view->shown_texture()->image);
  EXPECT_EQ(image->color.a, 1);
  EXPECT_EQ(pool().usage_count(id), 1);
  view->draw_crest(true);
  EXPECT_EQ(pool().usage_count(id), 1) << "a forced redraw gives its old texture back first";
  const int32_t composed = main.tv_ns.crests_composed;
  view->draw_crest(true);
  EXPECT_EQ(main.tv_ns.crests_composed, composed) << "drawn again from the pool";

  go->set_active(false);
  EXPECT_EQ(pool().usage_count(id), 0);
  EXPECT_EQ(image->image(), nullptr);

  // An empty string leaves the view as it was; an invalid crest shows nothing.
  go->set_active(true);
  main.popup_team_draw_crest("", *view);
  EXPECT_EQ(view->crest_jo["id"], id);
  main.popup_team_draw_crest("1:2:3", *view);
  EXPECT_EQ(view->shown_texture(), nullptr);
  // With no texture the image is made transparent, so nothing is drawn in the crest's place.
  EXPECT_EQ(image->color.a, 0);
  engine::GameObject::destroy_now(go);
  EXPECT_EQ(pool().in_use_count(), 0);
}

// The picker on its shipped template: a list of rows of six over the catalogue.
class CrestPickerTest : public CrestTest {
 protected:
  CrestPickerTest() : ui(eng) {
    // The component types are registered before the template is instantiated, since instantiating
    // creates them.
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_team_components(eng.components(), nullptr);
    // Every visible cell holds a texture. The base pool of 8 would cover one row of six and two
    // cells of the next.
    use_pool(64);
    // 134 different crests, as a full catalogue has.
    Value crests = Value::array();
    for (int i = 0; i < 134; ++i) {
      // Icon, frame and background count like digits, so no two crests are equal: the icon steps
      // each time, the frame every 16, the background every 96. Entries 4 and 100 share icon 4 and
      // frame 0 but have backgrounds 0 and 1.
      Value c = {{"shadow_image", -1}, {"shadow_material", -1}, {"frame_image", i / 16 % 6}, {"frame_material", 0},
                 {"bg_image", i / 96}, {"bg_material", 0},      {"icon_image", i % 16},      {"icon_material", -1}};
      c["id"] = MainTeam::team_serialize_crest(c);
      crests.push_back(std::move(c));
    }
    main.tv_ns.team_crests_data->team_crests = std::move(crests);
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Team_Crest", nullptr, handlers());
    const auto index = static_cast<size_t>(PopupID::Team_Crest);
    // Popups are looked up by their enum value, so the vector must reach that index before the
    // popup is stored there.
    main.main_vars_s.popup_canvases.resize(index + 1);
    main.main_vars_s.popup_canvases[index] = popup;
    view = popup ? popup->get_component<Accessor_PopupTeamCrest>() : nullptr;
  }
  ~CrestPickerTest() override {
    if (popup) engine::GameObject::destroy_now(popup);
  }
  engine::RecyclingListView& list() { return *view->scroller_controller->scroller; }
  const Value& crest(size_t i) { return main.tv_ns.team_crests_data->team_crests[i]; }
  // Searches just the rows now on display and gives null for an index scrolled out of view.
  // Inactive cells are visited too, so the active check is needed to skip hidden ones that may
  // carry an old index.
  Accessor_TeamCrest* cell_of(int32_t index) {
    for (const auto& [row, go] : list().visible_rows()) {
      for (auto* cell : go->get_components_in_children<Accessor_TeamCrest>(true)) {
        if (cell->index == index && cell->game_object().active_self()) return cell;
      }
    }
    return nullptr;
  }

  // Connects handler names in the template with Main's call registry. The lambdas capture the
  // fixture, so they must not be called after it is gone.
  engine::HandlerLookup handlers() {
    engine::HandlerLookup h;
    h.is_known = [this](std::string_view name) { return main.call_registry().contains(name); };
    h.invoke = [this](std::string_view name) { main.call_registry().call(main, name, nullptr); };
    return h;
  }
  engine::UiSystem ui;
  engine::GameObject* popup = nullptr;
  Accessor_PopupTeamCrest* view = nullptr;
};

TEST_F(CrestPickerTest, OpensAtTheLogosRowAndSelectsThroughTheCells) {
  ASSERT_TRUE(view && view->scroller_controller && view->scroller_controller->scroller);
  const size_t n = main.tv_ns.team_crests_data->team_crests.size();
  main.ptcv_ns.team_data.logo = crest(100)["id"].get<std::string>();
  main.popup_team_crest_prepare();
  ASSERT_FALSE(list().visible_rows().empty());
  // Adding 5 before dividing rounds up: (134 + 5) / 6 = 23.
  EXPECT_EQ(list().row_count(), static_cast<int>((n + 5) / 6));
  EXPECT_EQ(list().visible_rows().begin()->first, 100 / 6) << "the logo's row stands at the top";
  // Row 16 holds indexes 96 to 101, so crest 100 and its neighbour 101 are on display together
  // without scrolling.
  Accessor_TeamCrest* opened = cell_of(100);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->game_object().get_component<engine::Toggle>()->is_on());
  EXPECT_EQ(opened->crest_jo["id"], crest(100)["id"]);

  // A tap on another cell selects it, and the rows show the new selection.
  Accessor_TeamCrest* other = cell_of(101);
  ASSERT_TRUE(other);
  // Changing the toggle stands for the tap: its change handler performs the selection, and no
  // picker method is called here directly.
  other->game_object().get_component<engine::Toggle>()->set_is_on(true);
  EXPECT_EQ(main.ptcv_ns.team_data.logo, crest(101)["id"]);
  EXPECT_FALSE(opened->game_object().get_component<engine::Toggle>()->is_on());
  other->game_object().get_component<engine::Toggle>()->set_is_on(false);
  EXPECT_EQ(main.ptcv_ns.team_data.logo, crest(100)["id"]) << "unselecting returns to the opening crest";
  EXPECT_TRUE(opened->game_object().get_component<engine::Toggle>()->is_on());

  // The last row: its crests shown, the rest of its cells hidden.
  list().jump_to_row(list().row_count() - 1);
  const auto last = list().visible_rows().rbegin();
  ASSERT_EQ(last->first, list().row_count() - 1);
  size_t shown = 0;
  for (auto* cell : last->second->get_components_in_children<Accessor_TeamCrest>(true)) {
    shown += cell->game_object().active_self() ? 1 : 0;
  }
  EXPECT_EQ(shown, 2u) << "134 crests leave two for the last row";
}

}  // namespace
}  // namespace Tovu
