/*
 * Turns templates into the scene's screens, popups and loading overlay, makes the cameras around
 * them, and stores references to the results in main_vars_s and vpv_ns, where the rest of the game
 * finds them. screens_build_scene does the work from top to bottom: cameras, screens, launch
 * intro, popups, loading overlay. Later steps read slots filled by earlier ones, so the order
 * matters. A screen or popup that cannot be built is logged and skipped, which leaves its slot
 * without an object; readers of those arrays must check for null. register_screen_components has
 * to run before any template naming its two components is instantiated.
 */
#include "shell/screens_scene.h"

#include <string>

#include "core/enum_names.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/template_library.h"
#include "engine/render/template_schema.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/canvas_group_look.h"
#include "shell/video_player.h"

namespace Tovu {

namespace {

constexpr const char* SCREEN_PLACEHOLDER = "Screens/Placeholder";
constexpr const char* POPUP_PLACEHOLDER = "Popups/Placeholder";
constexpr const char* LOADING_TEMPLATE = "Loading/Loading";
// Over the HUD (order 5), under the loading overlay (200).
constexpr int POPUPS_CANVAS_ORDER = 50;

// Creates a child that fills its parent: anchors at opposite corners with a zero size delta add no
// margin. Callers rely on the RectTransform being there and fetch or parent to it afterwards.
engine::GameObject& stretched(const std::string& name, engine::Transform* parent) {
  auto* g = engine::GameObject::create(name, parent);
  auto* rt = g->add_component<engine::RectTransform>();
  rt->set_anchors({0, 0}, {1, 1});
  rt->set_size_delta({0, 0});
  return *g;
}

// "Episode_Main" -> "Episode Main".
std::string spaced(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

// The size test must come first: for a 4-character text and a 9-character tail the unsigned
// subtraction would wrap round, and substr would throw.
bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Chooses by whether the template file exists, so "Screens/Episode_Main" is looked up as
// "templates/Screens/Episode_Main.json". A file that exists but fails to instantiate gives null,
// not the placeholder. is_placeholder is set in both cases and tells the caller whether to write a
// title.
engine::GameObject* instantiate_or_placeholder(engine::TemplateLibrary& templates, const engine::Files& files,
                                               const std::string& own, const char* placeholder,
                                               engine::Transform* parent, const engine::HandlerLookup& handlers,
                                               bool& is_placeholder) {
  is_placeholder = !files.find_resource("templates/" + own + ".json").has_value();
  return templates.instantiate(is_placeholder ? placeholder : own, parent, handlers);
}

}  // namespace

void register_screen_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_PopupBase>();
  registry.add<CanvasGroupLook>();
  // Without a schema the types are still registered; just the description of their template
  // properties is left out.
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"Accessor_PopupBase",
                   {{"should_animate", K::Bool},
                    {"dont_send_analytics_event", K::Bool},
                    {"hvgd", K::Object},
                    {"opening_anim", K::Text},
                    {"closing_anim", K::Text}},
                   {"txt_header", "btn_close"},
                   {},
                   {}});
  schema->declare({"CanvasGroupLook", {}, {}, {}, {}});
}

bool popup_id_can_open(PopupID popup_id) {
  if (popup_id == PopupID::None || popup_id == PopupID::Max) return false;
  const std::string_view name = enum_name(popup_id);
  // An empty name means the value has no enumerator, so a stray number cast to PopupID is refused
  // too. The two suffixes are matched on the enumerator's spelling: renaming an id can give it a
  // canvas or take it away.
  return !name.empty() && !ends_with(name, "_Obsolete") && !ends_with(name, "_ONLY_FOR_ANALYTICS");
}

void screens_build_scene(Main& main, engine::Transform* root) {
  auto& engine = engine::Engine::current();
  auto& v = main.main_vars_s;
  engine::HandlerLookup handlers;
  // Template handlers are resolved by name in Main's call registry and called without an argument.
  // Both lambdas hold Main by reference, so it must outlive every object that keeps them.
  handlers.is_known = [&main](std::string_view name) { return main.call_registry().contains(name); };
  handlers.invoke = [&main](std::string_view name) { main.call_registry().call(main, name, nullptr); };
  engine::TemplateLibrary templates(engine.files());

  // Cameras: the scene's main camera when it has one.
  if (engine::GameObject* main_camera = engine::GameObject::find_with_tag("MainCamera")) {
    v.cam = main_camera->get_component<engine::Camera>();
  }
  // Also reached when the tagged object exists but carries no Camera, so cam is set from here on.
  if (!v.cam) {
    auto* camera = engine::GameObject::create("GameCamera", root);
    camera->set_tag("MainCamera");
    v.cam = camera->add_component<engine::Camera>();
  }
  v.blur_rt = std::make_shared<engine::RenderTexture>();
  auto* blur = engine::GameObject::create("BlurCamera", root);
  v.blur_cam = blur->add_component<engine::Camera>();
  // The camera gets a plain pointer; the shared pointer in blur_rt is what keeps the texture
  // alive, so do not reset it while the camera still targets it.
  v.blur_cam->target = v.blur_rt.get();
  v.blur_cam->depth = -10;
  blur->set_active(false);

  // Screens, back to front in id order; the player poses "Screen_<name>/...".
  auto& screens = stretched("Screens", root);
  // One clip player on the common parent serves all screens, which is why clip paths start with
  // the screen object's name.
  v.screen_puzzle_non_canvas_anim = screens.add_component<engine::ClipPlayer>();
  for (int32_t i = 0; i < static_cast<int32_t>(ScreenID::Max); ++i) {
    const auto id = static_cast<ScreenID>(i);
    const std::string name(enum_name(id));
    bool placeholder = false;
    engine::GameObject* screen = instantiate_or_placeholder(
        templates, engine.files(), "Screens/" + name, SCREEN_PLACEHOLDER, &screens.transform(), handlers, placeholder);
    // The slot for this id is not written, and the lookups after the loop test for that.
    if (!screen) {
      engine::Log::error("[popup-screen] error: the screen " + name + " cannot be built");
      continue;
    }
    // The name is part of the clip paths: changing the prefix would leave the enter and exit clips
    // without a target.
    screen->set_name("Screen_" + name);
    if (placeholder) {
      if (engine::GameObject* title = screen->find_child("Root/Title")) {
        // Only placeholders get a title written; a screen's own template keeps its texts.
        if (auto* text = title->get_component<engine::Text>()) text->set_text(spaced(name));
      }
    }
    v.screens[static_cast<size_t>(i)] = screen;
    // Screen and canvas are the same object here, so switching one switches the other.
    v.screen_canvases[static_cast<size_t>(i)] = screen;
    const std::string lower = MainScreen::screen_lower_name(id);
    for (const char* step : {"_enter", "_exit"}) {
      const std::string clip = "screen_" + lower + step;
      // Both clips are optional: a screen with just an enter file gets just that clip added,
      // without an error.
      if (engine.files().find_resource("clips/" + clip + ".json")) v.screen_puzzle_non_canvas_anim->add_clip(clip);
    }
    screen->set_active(false);
  }
  // The input gate switches the canvases of these screens with their areas.
  v.episode_raycaster =
      v.screens[static_cast<size_t>(ScreenID::Episode_Main)]
          ? v.screens[static_cast<size_t>(ScreenID::Episode_Main)]->get_component<engine::GraphicRaycaster>()
          : nullptr;
  v.showroom_raycaster =
      v.screens[static_cast<size_t>(ScreenID::Showroom)]
          ? v.screens[static_cast<size_t>(ScreenID::Showroom)]->get_component<engine::GraphicRaycaster>()
          : nullptr;
  // The launch screen's own root carries its clips and progress view; the intro
  // objects sit beside it.
  if (engine::GameObject* launch = v.screens[static_cast<size_t>(ScreenID::Applaunch)].get()) {
    // Root is accepted only with a ClipPlayer on it, so a launch screen without one, such as a
    // bare placeholder, leaves launch_screen as it was.
    if (engine::GameObject* root = launch->find_child("Root"); root && root->get_component<engine::ClipPlayer>()) {
      v.launch_screen = root;
    }
    auto& vp = main.vpv_ns;
    // Each intro part is looked up on its own; a missing one leaves its reference untouched and
    // does not stop the others.
    if (engine::GameObject* g = launch->find_child("Intro/Player")) vp.vp = g->get_component<VideoPlayer>();
    if (engine::GameObject* g = launch->find_child("Intro/Skip")) vp.go_vp_skip_button = g;
    if (engine::GameObject* g = launch->find_child("Intro")) vp.go_vp_canvas = g;
    if (engine::GameObject* g = launch->find_child("IntroCamera")) vp.go_vp_camera = g;
  }
  v.applaunch_raycaster =
      v.screens[static_cast<size_t>(ScreenID::Applaunch)]
          ? v.screens[static_cast<size_t>(ScreenID::Applaunch)]->get_component<engine::GraphicRaycaster>()
          : nullptr;

  // Popups: the canvas, the shown holder (with the alpha group the clips fade), the
  // parking holder, and a canvas per popup that can be opened.
  auto& popups = stretched("PopupsCanvas", root);
  auto* canvas = popups.add_component<engine::Canvas>();
  canvas->reference_resolution = {540, 960};
  canvas->match_width_or_height = 0.5f;
  canvas->order_in_layer = POPUPS_CANVAS_ORDER;
  v.popup_raycaster = popups.add_component<engine::GraphicRaycaster>();
  v.popup_animation = popups.add_component<engine::ClipPlayer>();
  v.go_popups_canvas = &popups;
  auto& active = stretched("ActivePopupHolder", &popups.transform());
  // stretched() has already added the RectTransform, so it is fetched here and not added again.
  v.active_popup_holder = active.get_component<engine::RectTransform>();
  v.popup_canvas_group = active.add_component<engine::CanvasGroup>();
  active.add_component<CanvasGroupLook>();
  auto& inactive = stretched("InactivePopupHolder", &popups.transform());
  v.inactive_popup_holder = &inactive;
  // Sized for the whole id range so that an id's numeric value is its index. Ids that cannot open,
  // and popups that failed to build, stay null.
  v.popup_canvases.assign(MainPopup::NUM_POPUP_IDS, nullptr);
  for (const auto& entry : enum_entries<PopupID>()) {
    if (!popup_id_can_open(entry.value)) continue;
    const std::string name(entry.name);
    bool placeholder = false;
    // Popups are built under the parking holder, not the shown one, so none is in the visible
    // branch before it is asked for.
    engine::GameObject* popup = instantiate_or_placeholder(
        templates, engine.files(), "Popups/" + name, POPUP_PLACEHOLDER, &inactive.transform(), handlers, placeholder);
    if (!popup) {
      engine::Log::error("[popup] error: the popup " + name + " cannot be built");
      continue;
    }
    popup->set_name("Popup_" + name);
    if (placeholder) {
      if (auto* accessor = popup->get_component<Accessor_PopupBase>(); accessor && accessor->txt_header) {
        accessor->txt_header->set_text(spaced(name));
      }
    }
    // The popup is switched off itself, besides its holder below, so moving it to the active
    // holder is not enough to show it.
    popup->set_active(false);
    v.popup_canvases[static_cast<size_t>(entry.value)] = popup;
  }
  inactive.set_active(false);
  popups.set_active(false);

  // The loading overlay replaces the plain one of the main canvas, if any.
  if (engine::GameObject* loading = templates.instantiate(LOADING_TEMPLATE, root, handlers)) {
    if (v.cg_loading && &v.cg_loading->game_object() != loading)
      engine::GameObject::destroy(&v.cg_loading->game_object());
    v.cg_loading = loading->get_component<engine::CanvasGroup>();
    loading->set_active(false);
  } else {
    engine::Log::error("[main] error: the loading overlay cannot be built");
  }
}

}  // namespace Tovu
