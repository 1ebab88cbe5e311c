/*
 * Turns pointer, key and text input into calls on the handler interfaces of UI components. A
 * primary pointer event is first offered to a raw listener; then raycast_all() ranks what lies
 * under the pointer, and the nearest handler at or above the front hit receives the event through
 * execute(). What was pressed, dragged and hovered is kept per pointer id, and refresh() copies it
 * into the event data for the handlers. One selected object, shared by all pointers, receives keys
 * and text. tap() sends a press, release and click without touching any pointer's stored state.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/hit_area_2d.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

template <class H>
bool has_handler(const GameObject& g) {
  for (size_t i = 0; i < g.component_count(); ++i) {
    Component* c = g.component(i);
    if (c->enabled() && dynamic_cast<H*>(c)) return true;
  }
  return false;
}

// The object itself or its nearest parent with an enabled handler of that kind.
template <class H>
GameObject* find_handler(GameObject* g) {
  // Disabled handlers and inactive objects are passed over, so the event goes on up to the next
  // parent that can take it.
  for (; g; g = g->parent()) {
    if (g->active_in_hierarchy() && has_handler<H>(*g)) return g;
  }
  return nullptr;
}

// Every enabled handler of that kind on the object; safe when a handler destroys
// the object or others.
template <class H, class F>
bool execute(GameObject* g, F&& f) {
  if (!g || !g->active_in_hierarchy()) return false;
  // The list is taken before any handler runs, since a handler may change the object's components.
  // Whether one is enabled is asked only at its turn, so a handler that disables a later one keeps
  // it from being called.
  std::vector<Ref<Component>> list;
  for (size_t i = 0; i < g->component_count(); ++i) {
    if (dynamic_cast<H*>(g->component(i))) list.emplace_back(g->component(i));
  }
  bool any = false;
  for (const Ref<Component>& ref : list) {
    Component* c = ref.get();
    if (!c || !c->is_active_and_enabled()) continue;
    f(*dynamic_cast<H*>(c));
    any = true;
  }
  return any;
}

int layer_index(const std::string& name) {
  Graphics* g = Graphics::current();
  return g ? g->sorting_layers().index(name) : 0;
}

struct Candidate {
  RaycastHit hit;
  int group = 0;  // 0 screen-space UI, 1 world-space UI
  int layer = 0;
  int order = 0;
  int depth = 0;
};

struct CameraLook {
  CameraView view;
  bool found = false;
};

void find_camera(GameObject& object, CameraLook& look, int& best_depth) {
  if (!object.active_in_hierarchy()) return;
  if (auto* cam = object.get_component<Camera>(); cam && cam->enabled() && !cam->target) {
    // The highest depth wins, and on a tie the camera visited last; best_depth counts only once a
    // camera has been found.
    if (!look.found || cam->depth >= best_depth) {
      look.view.position = cam->transform().position().xy();
      look.view.orthographic_size = cam->orthographic_size;
      look.view.viewport = cam->viewport;
      look.found = true;
      best_depth = cam->depth;
    }
  }
  for (size_t i = 0; i < object.child_count(); ++i) find_camera(*object.child(i), look, best_depth);
}

// Visits objects in the order paint_tree() paints them, components first and then children, so a
// larger depth means nearer the front.
void collect_graphics(GameObject& object, const Canvas& raycast_canvas, Vec2 world, int group, int& depth,
                      std::vector<Candidate>& out) {
  if (!object.active_in_hierarchy()) return;
  if (auto* nested = object.get_component<Canvas>(); nested && nested != &raycast_canvas && nested->enabled()) {
    if (object.get_component<GraphicRaycaster>()) return;  // routed by its own raycaster
  }
  for (size_t i = 0; i < object.component_count(); ++i) {
    auto* g = dynamic_cast<Graphic*>(object.component(i));
    // Counted for each component, graphic or not: only the order of the numbers matters. It keeps
    // rising from one raycaster to the next because the caller shares it.
    ++depth;
    if (!g || !g->enabled() || !g->raycast_target || !g->hit(world)) continue;
    if (!RectMask::passes(object, world) || !CanvasGroup::state_of(object).blocks_raycasts) continue;
    Candidate c;
    c.hit = {&object, {world.x, world.y, object.transform().position().z}, true};
    c.group = group;
    // The sorting comes from the graphic's own canvas, which may be a nested one without a
    // raycaster.
    const Canvas* canvas = g->canvas();
    const Canvas& sorting = canvas ? canvas->sorting_canvas() : raycast_canvas.sorting_canvas();
    c.layer = layer_index(sorting.sorting_layer);
    c.order = sorting.order_in_layer;
    c.depth = depth;
    out.push_back(c);
  }
  for (size_t i = 0; i < object.child_count(); ++i)
    collect_graphics(*object.child(i), raycast_canvas, world, group, depth, out);
}

template <class T>
void collect_components(GameObject& object, std::vector<T*>& out) {
  if (!object.active_in_hierarchy()) return;
  for (size_t i = 0; i < object.component_count(); ++i) {
    if (auto* t = dynamic_cast<T*>(object.component(i)); t && t->enabled()) out.push_back(t);
  }
  for (size_t i = 0; i < object.child_count(); ++i) collect_components(*object.child(i), out);
}

std::vector<GameObject*> chain(GameObject* g) {
  std::vector<GameObject*> out;
  for (; g; g = g->parent()) out.push_back(g);
  return out;
}

}  // namespace

// Returns the hits front to back: overlay UI, then world-space UI, then the hit areas of the
// scene.
std::vector<RaycastHit> EventSystem::raycast_all(Vec2 position) const {
  const UiScreen& screen = ui_.screen();
  std::vector<GraphicRaycaster*> raycasters;
  std::vector<HitArea2D*> areas;
  CameraLook look;
  int best_depth = 0;
  for (const Scene* scene : ui_.engine().scenes().loaded_scenes()) {
    for (GameObject* root : scene->roots()) {
      collect_components(*root, raycasters);
      collect_components(*root, areas);
      find_camera(*root, look, best_depth);
    }
  }
  const Vec2 scene_world = look.view.screen_to_world(position, screen.width, screen.height);

  std::vector<Candidate> candidates;
  int depth = 0;
  for (GraphicRaycaster* rc : raycasters) {
    Canvas* canvas = rc->get_component<Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    const bool overlay = canvas->root_canvas()->render_mode == CanvasRenderMode::Screen_Space_Overlay;
    if (!overlay && !look.found) continue;
    // Overlay canvases measure y up from the bottom edge, pointers down from the top: y 100 on a
    // screen 600 high becomes 500.
    const Vec2 world = overlay ? Vec2{position.x, screen.height - position.y} : scene_world;
    collect_graphics(rc->game_object(), *canvas, world, overlay ? 0 : 1, depth, candidates);
  }
  // Group ascends while layer, order and depth descend: a hit on layer 2 with order 0 comes before
  // one of the same group on layer 1 with order 9, and depth decides only when both are equal.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    return a.depth > b.depth;
  });
  std::vector<RaycastHit> out;
  for (const Candidate& c : candidates) out.push_back(c.hit);

  if (look.found) {
    std::vector<Candidate> scene_hits;
    for (HitArea2D* area : areas) {
      if (!area->contains(scene_world)) continue;
      Candidate c;
      c.hit = {&area->game_object(), {scene_world.x, scene_world.y, area->transform().position().z}, false};
      c.layer = layer_index(area->sorting_layer);
      c.order = area->order_in_layer;
      scene_hits.push_back(c);
    }
    std::stable_sort(scene_hits.begin(), scene_hits.end(), [](const Candidate& a, const Candidate& b) {
      if (a.layer != b.layer) return a.layer > b.layer;
      if (a.order != b.order) return a.order > b.order;
      // Among areas with equal sorting the smaller z is in front.
      return a.hit.world_position.z < b.hit.world_position.z;
    });
    for (const Candidate& c : scene_hits) out.push_back(c.hit);
  }
  return out;
}

std::optional<Vec2> EventSystem::screen_to_world(const GameObject& ui_object, Vec2 position) const {
  const UiScreen& screen = ui_.screen();
  Canvas* canvas = ui_object.get_component_in_parent<Canvas>(true);
  if (!canvas || canvas->root_canvas()->render_mode == CanvasRenderMode::Screen_Space_Overlay) {
    return Vec2{position.x, screen.height - position.y};
  }
  CameraLook look;
  int best_depth = 0;
  for (const Scene* scene : ui_.engine().scenes().loaded_scenes()) {
    for (GameObject* root : scene->roots()) find_camera(*root, look, best_depth);
  }
  // A world-space canvas cannot be mapped without a camera, so callers have to expect an empty
  // result.
  if (!look.found) return std::nullopt;
  return look.view.screen_to_world(position, screen.width, screen.height);
}

bool EventSystem::is_pointer_over_ui(Vec2 position) const {
  const auto hits = raycast_all(position);
  return !hits.empty() && hits.front().ui;
}

EventSystem::Pointer& EventSystem::state(int pointer_id) {
  Pointer& p = pointers_[pointer_id];
  p.data.pointer_id = pointer_id;
  return p;
}

const PointerEventData* EventSystem::pointer(int pointer_id) const {
  const auto it = pointers_.find(pointer_id);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

// The event data holds plain pointers, while Pointer holds references that turn null when their
// object is destroyed, so the pointers are read again before a dispatch. used is cleared as well,
// so a mark left by one event does not carry over to the next.
void EventSystem::refresh(Pointer& p) {
  p.data.pointer_press = p.press.get();
  p.data.pointer_drag = p.drag.get();
  p.data.pointer_enter = p.enter.get();
  p.data.used = false;
}

// Both chains run from the object up to its root, and each loop stops at the first object they
// share, so common parents hear nothing. Moving from panel/a to panel/b sends exit to a and enter
// to b, while panel stays entered.
void EventSystem::update_hover(Pointer& p, GameObject* over) {
  GameObject* old = p.enter.get();
  if (old == over) return;
  const std::vector<GameObject*> old_chain = chain(old);
  const std::vector<GameObject*> new_chain = chain(over);
  auto in = [](const std::vector<GameObject*>& list, GameObject* g) {
    return std::find(list.begin(), list.end(), g) != list.end();
  };
  p.enter = over;
  refresh(p);
  for (GameObject* g : old_chain) {
    if (in(new_chain, g)) break;
    execute<PointerExitHandler>(g, [&](PointerExitHandler& h) { h.on_pointer_exit(p.data); });
  }
  for (GameObject* g : new_chain) {
    if (in(old_chain, g)) break;
    execute<PointerEnterHandler>(g, [&](PointerEnterHandler& h) { h.on_pointer_enter(p.data); });
  }
}

// Offers the primary pointer to the raw listener; phase 0 is down, 1 is move and 2 is up. True
// keeps the event from the UI, which lasts from a down that raw_button() accepted until its
// release.
bool EventSystem::raw_primary(int pointer_id, int phase, Vec2 position) {
  if (!raw_ || (pointer_id != MOUSE && pointer_id != 0)) return false;
  if (phase == 1) {
    raw_->raw_move(position);
    return raw_captured_ == pointer_id;
  }
  if (phase == 0) {
    raw_->raw_move(position);
    if (raw_->raw_button(0, true, position)) raw_captured_ = pointer_id;
    return raw_captured_ == pointer_id;
  }
  raw_->raw_move(position);
  raw_->raw_button(0, false, position);
  // Read before the reset, so the release of a captured press is kept from the UI as well.
  const bool captured = raw_captured_ == pointer_id;
  if (captured) raw_captured_.reset();
  return captured;
}

void EventSystem::secondary_down(Vec2 position) {
  if (!raw_) return;
  raw_->raw_move(position);
  raw_->raw_button(1, true, position);
}

void EventSystem::secondary_up(Vec2 position) {
  if (!raw_) return;
  raw_->raw_move(position);
  raw_->raw_button(1, false, position);
}

void EventSystem::wheel(float steps) {
  if (raw_) raw_->raw_wheel(steps);
}

void EventSystem::pointer_down(int pointer_id, Vec2 position) {
  // Counted ahead of the checks, so it includes presses made while the system is disabled or taken
  // by the raw listener.
  if (pointer_id == MOUSE || pointer_id == 0) ++primary_presses_;
  if (!enabled) return;
  if (raw_primary(pointer_id, 0, position)) return;
  // Brings the rectangles up to date before they are hit-tested.
  ui_.layout();
  Pointer& p = state(pointer_id);
  const auto hits = raycast_all(position);
  GameObject* hit = hits.empty() ? nullptr : hits.front().object;
  p.data.position = position;
  p.data.delta = {};
  p.data.press_position = position;
  p.data.pressed = true;
  p.data.dragging = false;
  p.data.eligible_for_click = true;
  p.data.raycast_target = hit;
  if (!hits.empty()) p.data.world_position = hits.front().world_position;
  update_hover(p, hit);

  GameObject* press = find_handler<PointerDownHandler>(hit);
  // The press falls back to a click handler, so a component that only handles clicks can still be
  // clicked. Down itself goes only to a real down handler, which is why the local press may stay
  // null.
  p.press = press ? press : find_handler<PointerClickHandler>(hit);
  p.raw_press = hit;
  p.drag = find_handler<DragHandler>(hit);
  // Passes null when nothing here can be selected, so pressing empty space clears the selection.
  set_selected(find_handler<SelectHandler>(hit));
  refresh(p);
  execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.on_pointer_down(p.data); });
}

void EventSystem::pointer_move(int pointer_id, Vec2 position) {
  if (!enabled) return;
  if (raw_primary(pointer_id, 1, position)) return;
  Pointer& p = state(pointer_id);
  p.data.delta = position - p.data.position;
  p.data.position = position;
  // Without a press only the mouse goes on to hover.
  if (!p.data.pressed && pointer_id != MOUSE) return;
  const auto hits = raycast_all(position);
  GameObject* hit = hits.empty() ? nullptr : hits.front().object;
  p.data.raycast_target = hit;
  if (!hits.empty()) p.data.world_position = hits.front().world_position;
  update_hover(p, hit);
  if (!p.data.pressed) return;

  // With a threshold of 10 pixels, a move of (6, 8) from the press position has length 10 and
  // starts the drag. From then on the release is no longer a click.
  if (!p.data.dragging && p.drag && (position - p.data.press_position).length() >= drag_threshold_pixels()) {
    p.data.dragging = true;
    p.data.eligible_for_click = false;
    refresh(p);
    execute<BeginDragHandler>(p.drag.get(), [&](BeginDragHandler& h) { h.on_begin_drag(p.data); });
    // The press goes to the drag: a button under a scroll view is released.
    if (p.press && p.press.get() != p.drag.get()) {
      refresh(p);
      execute<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.on_pointer_up(p.data); });
      // Forgotten here, so pointer_up() does not send a second up.
      p.press.reset();
      p.raw_press.reset();
    }
  }
  if (p.data.dragging) {
    refresh(p);
    execute<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.on_drag(p.data); });
  }
}

void EventSystem::pointer_up(int pointer_id, Vec2 position) {
  if (!enabled) return;
  if (raw_primary(pointer_id, 2, position)) return;
  Pointer& p = state(pointer_id);
  p.data.delta = position - p.data.position;
  p.data.position = position;
  const auto hits = raycast_all(position);
  GameObject* hit = hits.empty() ? nullptr : hits.front().object;
  p.data.raycast_target = hit;
  if (!hits.empty()) p.data.world_position = hits.front().world_position;
  refresh(p);
  GameObject* press = p.press.get();
  execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.on_pointer_up(p.data); });
  GameObject* click = find_handler<PointerClickHandler>(hit);
  // A click needs the release over the same handler object that took the press. The hits
  // themselves may differ, say two children of one button, as find_handler() climbs from either to
  // the button.
  if (press && click == press && p.data.eligible_for_click) {
    refresh(p);
    execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.on_pointer_click(p.data); });
  }
  if (p.data.dragging && p.drag) {
    refresh(p);
    execute<EndDragHandler>(p.drag.get(), [&](EndDragHandler& h) { h.on_end_drag(p.data); });
  }
  p.press.reset();
  p.raw_press.reset();
  p.drag.reset();
  p.data.pressed = false;
  p.data.dragging = false;
  p.data.eligible_for_click = false;
  // The mouse goes on hovering after a release, while a lifted touch leaves everything. Its exit
  // is sent before the erase, because p refers to the erased entry.
  if (pointer_id == MOUSE) {
    update_hover(p, hit);
  } else {
    update_hover(p, nullptr);
    pointers_.erase(pointer_id);
  }
}

void EventSystem::pointer_leave(int pointer_id) {
  const auto it = pointers_.find(pointer_id);
  if (it != pointers_.end()) update_hover(it->second, nullptr);
}

void EventSystem::set_selected(GameObject* object) {
  GameObject* old = selected_.get();
  if (old == object) return;
  // Set before the callbacks, so a handler that selects the same object again returns early
  // instead of recursing.
  selected_ = object;
  execute<SelectHandler>(old, [](SelectHandler& h) { h.on_deselect(); });
  execute<SelectHandler>(object, [](SelectHandler& h) { h.on_select(); });
}

void EventSystem::key(UiKey key) {
  if (!enabled) return;
  if (raw_) raw_->raw_key(key);
  GameObject* sel = selected_.get();
  bool taken = false;
  // on_key() stands to the left of the || so that each enabled handler on the object gets the key,
  // even after one has taken it.
  execute<KeyInputHandler>(sel, [&](KeyInputHandler& h) { taken = h.on_key(static_cast<int>(key)) || taken; });
  if (taken) return;
  if (key == UiKey::Escape) {
    on_back.invoke();
  } else if (key == UiKey::Enter || key == UiKey::Space) {
    execute<SubmitHandler>(sel, [](SubmitHandler& h) { h.on_submit(); });
  }
}

void EventSystem::text_input(std::string_view utf8) {
  if (!enabled) return;
  if (raw_) raw_->raw_text(utf8);
  execute<KeyInputHandler>(selected_.get(), [&](KeyInputHandler& h) { h.on_text_input(utf8); });
}

void EventSystem::tap(GameObject& object) {
  PointerEventData data;
  data.pointer_id = -2;
  data.raycast_target = &object;
  data.world_position = object.transform().position();
  data.pressed = true;
  data.eligible_for_click = true;
  GameObject* press = find_handler<PointerDownHandler>(&object);
  // Handlers may destroy objects: hold weak references across the calls.
  const Ref<GameObject> click = find_handler<PointerClickHandler>(&object);
  // With no down handler the click target counts as pressed. If a down handler lies below the
  // click target, the two differ and no click follows, as in pointer_up().
  const Ref<GameObject> press_ref = press ? press : click.get();
  data.pointer_press = press_ref.get();
  set_selected(find_handler<SelectHandler>(&object));
  execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.on_pointer_down(data); });
  data.pressed = false;
  // Read again, since the down handler may have destroyed the object.
  data.pointer_press = press_ref.get();
  execute<PointerUpHandler>(press_ref.get(), [&](PointerUpHandler& h) { h.on_pointer_up(data); });
  if (click && click.get() == press_ref.get()) {
    execute<PointerClickHandler>(click.get(), [&](PointerClickHandler& h) { h.on_pointer_click(data); });
  }
}

}  // namespace engine
