/*
 * Runs the heads-up display: which items show, where they sit, when they take touches and what
 * their badges display. One HudItem with the id HUD_MANAGER holds the shared state in mdata, and
 * the static functions reach it through data(). Show, condition and anchor requests change an
 * item's fields and can mark needs_refresh. A refresh then fills the grids, sends items out,
 * brings others in and moves the rest. refresh_progress_counter counts the animations still
 * running and holds back the next refresh until they end. Locks and badges work outside that
 * cycle.
 */
#include "shell/hud_item.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/settings_json.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_config.h"

namespace Tovu {

namespace {

using engine::Vec2;
using engine::Vec3;
using Loc = HudItem::AnchorLocation;

// The number serves as index into grids and, doubled, into the two tables below, so the
// enumerators have to keep the order in which the table rows are labelled, None being 0.
constexpr int loc_index(Loc loc) { return static_cast<int>(loc); }

Vec3 v3(Vec2 v) { return {v.x, v.y, 0}; }

bool contains(const std::vector<HudItem*>& list, const HudItem* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string loc_name(Loc loc) { return std::string(enum_name(loc)); }

engine::UiImage* badge_image(const HudItem::NotificationEntry& entry) {
  engine::ClipPlayer* anim = entry.notification_anim.get();
  return anim ? anim->game_object().get_component<engine::UiImage>() : nullptr;
}

void set_child_active(engine::GameObject& badge, const char* name, bool active) {
  if (engine::GameObject* child = badge.find_child(name)) child->set_active(active);
}

template <class E>
void read_enum(const nlohmann::ordered_json& settings, const char* key, E& out) {
  const auto it = settings.find(key);
  if (it == settings.end()) return;
  if (it->is_string()) {
    if (const auto value = enum_parse<E>(it->get<std::string>())) {
      out = *value;
    } else {
      engine::Log::warning("[hud] unknown " + std::string(key) + " '" + it->get<std::string>() + "'");
    }
  } else if (it->is_number_integer()) {
    out = static_cast<E>(it->get<int32_t>());
  }
}

}  // namespace

// clang-format off
const std::array<Vec2, 18> HudItem::positioning_vectors = {{
    {0, 0}, {0, 0},      // None
    {1, -1}, {1, -1},    // TopLeft
    {-1, -1}, {-1, -1},  // TopRight
    {1, 1}, {1, 1},      // BottomLeft
    {-1, 1}, {-1, 1},    // BottomRight
    {1, -1}, {1, -1},    // Top
    {-1, -1}, {-1, -1},  // Right
    {1, 1}, {1, 1},      // Bottom
    {1, 1}, {1, 1},      // Left
}};
// The BottomRight pair is (-1, 1) and (0, 0), not the pattern of the other corners:
// its row items slide diagonally and its column-only items stay where they are.
const std::array<Vec2, 18> HudItem::enter_exit_vectors = {{
    {0, 0}, {0, 0},    // None
    {0, -1}, {1, 0},   // TopLeft
    {0, -1}, {-1, 0},  // TopRight
    {0, 1}, {1, 0},    // BottomLeft
    {-1, 1}, {0, 0},   // BottomRight
    {0, -1}, {0, -1},  // Top
    {-1, 0}, {-1, 0},  // Right
    {0, 1}, {0, 1},    // Bottom
    {1, 0}, {1, 0},    // Left
}};
// clang-format on

// A copy takes the scene settings only; run-time state starts afresh.
HudItem::HudItem(const HudItem& other)
    : engine::Component(other),
      engine::TemplateBindable(other),
      ID(other.ID),
      anchor_loc(other.anchor_loc),
      horizontal(other.horizontal),
      vertical(other.vertical),
      priority(other.priority),
      do_not_configure_engine_anchors(other.do_not_configure_engine_anchors),
      custom_positioning_vector(other.custom_positioning_vector),
      fade_in_out(other.fade_in_out),
      start_as_conditions_met(other.start_as_conditions_met),
      is_active(other.is_active),
      notification_entry_list(other.notification_entry_list),
      collect_target(other.collect_target),
      collect_target_scale(other.collect_target_scale),
      collect_anim(other.collect_anim),
      collect_anim_name(other.collect_anim_name) {}

HudItem::~HudItem() {
  if (manager == this) manager = nullptr;
}

void HudItem::apply_settings(const nlohmann::ordered_json& settings) {
  const engine::SettingsJson s(settings);
  read_enum(settings, "ID", ID);
  read_enum(settings, "anchor_loc", anchor_loc);
  s.read("horizontal", horizontal);
  s.read("vertical", vertical);
  int p = priority;
  s.read("priority", p);
  priority = p;
  s.read("do_not_configure_engine_anchors", do_not_configure_engine_anchors);
  s.read("custom_positioning_vector", custom_positioning_vector);
  s.read("fade_in_out", fade_in_out);
  s.read("start_as_conditions_met", start_as_conditions_met);
  s.read("is_active", is_active);
  s.read("collect_target_scale", collect_target_scale);
  s.read("collect_anim_name", collect_anim_name);
  if (const auto it = settings.find("notification_entry_list"); it != settings.end() && it->is_array()) {
    notification_entry_list.clear();
    for (const auto& e : *it) {
      if (!e.is_object()) continue;
      NotificationEntry entry;
      const engine::SettingsJson es(e);
      int sub = 0;
      es.read("sub_id", sub);
      entry.sub_id = sub;
      read_enum(e, "notification_type", entry.notification_type);
      es.read("notification_anim", entry.notification_anim_path);
      notification_entry_list.push_back(std::move(entry));
    }
  }
}

// True means the field name was recognised, not that the component was found: a target without it
// leaves the reference null.
bool HudItem::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "collect_target") {
    collect_target = target.get_component<engine::RectTransform>();
    return true;
  }
  if (field == "collect_anim") {
    collect_anim = target.get_component<engine::ClipPlayer>();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- start-up

void HudItem::awake() {
  // Other items are initialised by the manager.
  if (ID == HudId::HUD_MANAGER) init_manager();
}

// Needs all_huds filled before the manager object is activated, since the list is read here. Null
// entries, managers and repeats are dropped, so mdata.items holds distinct items that have a
// RectTransform.
void HudItem::init_manager() {
  if (manager && manager != this) engine::Log::warning("[hud] a second HUD manager replaces the first");
  manager = this;
  mdata = ManagerData{};
  // The request is kept apart from mdata, which was just reset, so a global lock asked for before
  // this manager started still applies.
  mdata.global_lock = global_lock_request_;
  mdata.items.clear();
  for (HudItem* item : all_huds) {
    if (!item || item == this || item->ID == HudId::HUD_MANAGER || contains(mdata.items, item)) continue;
    if (!item->game_object().get_component<engine::RectTransform>()) {
      engine::Log::error("[hud] item " + std::string(enum_name(item->ID)) + " has no RectTransform; left out");
      continue;
    }
    mdata.items.push_back(item);
  }
  for (HudItem* item : mdata.items) {
    item->game_object().set_active(true);
    item->init_item();
  }
  update_coords();
  refresh_non_animated();
  start_task(refresh_co(), "hud refresh_co");
  start_task(notification_poll_co(), "hud notification poll");
}

// Splits movement over two transforms: rt is put in its grid slot, while rt_root, the first child,
// slides between (0, 0) and a hidden offset. Neither motion then disturbs the other.
void HudItem::init_item() {
  rt = game_object().get_component<engine::RectTransform>();
  engine::GameObject* first = game_object().child(0);
  rt_root = first ? first->get_component<engine::RectTransform>() : nullptr;
  if (!rt_root) engine::Log::warning("[hud] item " + std::string(enum_name(ID)) + " has no content child");
  size = rt->size();
  is_visible = false;
  target_visible = false;
  conditions_met = start_as_conditions_met;
  // The scene's anchor is the bottom of the override stack; remove_anchor_override never pops it.
  overridden_anchor_locs.assign(1, anchor_loc);
  cur_anchor_loc = anchor_loc;
  set_engine_anchor_and_pivot_according_to_our_anchor(anchor_loc);
  for (NotificationEntry& entry : notification_entry_list) {
    if (entry.notification_anim || entry.notification_anim_path.empty()) continue;
    engine::GameObject* badge = game_object().find_child(entry.notification_anim_path);
    entry.notification_anim = badge ? badge->get_component<engine::ClipPlayer>() : nullptr;
    if (!entry.notification_anim) {
      engine::Log::warning("[hud] item " + std::string(enum_name(ID)) + ": no badge player at '" +
                           entry.notification_anim_path + "'");
    }
  }
}

void HudItem::on_disable() {
  if (ID != HudId::HUD_MANAGER) close_badges();
}

void HudItem::on_destroy() {
  if (manager == this) {
    manager = nullptr;
    return;
  }
  if (!manager) return;
  // The lists hold plain pointers, so a destroyed item has to be taken out of items and grids
  // before anything walks them again. Overrides are keyed by id and need no such step.
  auto& items = manager->mdata.items;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
  for (auto& anchor : manager->mdata.grids) {
    for (auto& column : anchor) {
      for (auto& cell : column) {
        if (cell == this) cell = nullptr;
      }
    }
  }
}

// Callbacks that run later ask this again instead of keeping the pointer, because the manager may
// have gone in the meantime.
HudItem::ManagerData* HudItem::data() { return manager ? &manager->mdata : nullptr; }

// ---------------------------------------------------------------- items by id

HudItem* HudItem::get(HudId id) {
  ManagerData* d = data();
  if (!d) return nullptr;
  // First match wins. The manager is not in this list, so asking for HUD_MANAGER gives null, like
  // an item that was left out at start-up.
  for (HudItem* item : d->items) {
    if (item->ID == id) return item;
  }
  return nullptr;
}

void HudItem::show_hide(HudId id, bool should_show, bool should_refresh, bool skip_wait) {
  if (HudItem* item = get(id)) item->show_hide(should_show, should_refresh, skip_wait);
}

void HudItem::show_hide(bool should_show, bool should_refresh, bool skip_wait) {
  // Repeating the present state requests no layout. With should_refresh false the change waits for
  // a refresh that something else asks for.
  if (target_visible == should_show) return;
  target_visible = should_show;
  if (should_refresh) refresh(skip_wait);
}

void HudItem::is_conditions_met(HudId id, bool value, bool should_refresh) {
  if (HudItem* item = get(id)) item->is_conditions_met(value, should_refresh);
}

void HudItem::is_conditions_met(bool value, bool should_refresh) {
  if (conditions_met == value) return;
  conditions_met = value;
  if (should_refresh) refresh(false);
}

// ---------------------------------------------------------------- geometry

HudItem::AnchorLocation HudItem::get_anchor_loc() const {
  return overridden_anchor_locs.empty() ? anchor_loc : overridden_anchor_locs.back();
}

HudItem::AnchorLocation HudItem::get_anchor_loc(HudId id) {
  const HudItem* item = get(id);
  return item ? item->get_anchor_loc() : AnchorLocation::None;
}

Vec2 HudItem::get_enter_exit_vector() const {
  const Loc loc = get_anchor_loc();
  if (loc == Loc::None) return custom_positioning_vector;
  const int a = loc_index(loc);
  if (a < 0 || a >= GRID_ANCHORS) return {};
  // Row items take the first entry of a pair and column-only items the second. TopLeft is pair 1:
  // a row item reads entry 2, (0, -1), a column item entry 3, (1, 0).
  return enter_exit_vectors[static_cast<size_t>(a * 2 + (horizontal ? 0 : 1))];
}

Vec2 HudItem::hidden_offset() const {
  // A TopLeft row item with the default delta (500, 600) and vector (0, -1) gets (0, 600), so its
  // content waits 600 units above its slot.
  const Vec2 delta = HudConfig::current().enter_exit_delta;
  const Vec2 v = get_enter_exit_vector();
  // 0 - x keeps a zero component a plain zero.
  return {0.0f - delta.x * v.x, 0.0f - delta.y * v.y};
}

void HudItem::set_engine_anchor_and_pivot_according_to_our_anchor(AnchorLocation loc) {
  if (do_not_configure_engine_anchors || !rt) return;
  Vec2 p;
  // Both anchors and the pivot go to one point, the corner or edge middle itself: TopRight gives
  // (1, 1), so slot offsets are measured from that corner.
  switch (loc) {
    case Loc::TopLeft: p = {0, 1}; break;
    case Loc::TopRight: p = {1, 1}; break;
    case Loc::BottomLeft: p = {0, 0}; break;
    case Loc::BottomRight: p = {1, 0}; break;
    case Loc::Top: p = {0.5f, 1}; break;
    case Loc::Right: p = {1, 0.5f}; break;
    case Loc::Bottom: p = {0.5f, 0}; break;
    case Loc::Left: p = {0, 0.5f}; break;
    default: p = rt->anchor_min(); break;
  }
  // Keeping the world position means the item does not jump here; place_items then moves it or
  // sets it in its slot.
  rt->set_anchors_and_pivot_keep_world(p, p, p);
}

Vec3 HudItem::get_collect_target_pos() {
  engine::RectTransform* target = collect_target.get();
  if (!target) return rt ? rt->transform().position() : transform().position();
  engine::RectTransform* root = rt_root.get();
  if (!root) return target->transform().position();
  // While the item slides, its target is off its resting place. The content is put at (0, 0) just
  // long enough to read where the target will rest, then put back.
  const Vec2 was = root->anchored_position();
  root->set_anchored_position({0, 0});
  const Vec3 pos = target->transform().position();
  root->set_anchored_position(was);
  return pos;
}

// Turns an aspect into a blend from 4:3 (0) to 16:9 (1). An aspect of 1.5 gives 0.1667 / 0.4444 =
// 0.375; values outside the span are held at its ends.
float HudItem::aspect_to_t(float aspect) {
  constexpr float A = 1.3333334f;
  constexpr float B = 1.7777778f;
  return std::clamp((aspect - A) / (B - A), 0.0f, 1.0f);
}

HudItem::Spacings HudItem::get_spacings() {
  // The game's screen: the window, or the headless screen.
  engine::UiScreen screen;
  if (const engine::UiSystem* ui = engine::UiSystem::current()) screen = ui->screen();
  // At least 1, so an empty screen cannot cause a division by zero.
  const float d = static_cast<float>(std::max(1, std::min(screen.width, screen.height)));
  const engine::RectF safe = screen.safe_area;
  // The long side of the safe area over the short side of the screen, so portrait and landscape
  // are treated alike. On 1080 x 1920 with a safe area of 1080 x 1620 this is 1.5, and edge
  // offsets of 40 and 56 blend to 46.
  const float aspect = safe.w > safe.h ? safe.w / d : safe.h / d;
  const float t = aspect_to_t(aspect);
  const HudConfig& c = HudConfig::current();
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  Spacings sp;
  sp.spacing = {lerp(c.spacing_4_3.x, c.spacing_16_9.x), lerp(c.spacing_4_3.y, c.spacing_16_9.y)};
  sp.w_edge = lerp(c.w_edge_spacing_4_3, c.w_edge_spacing_16_9);
  sp.h_edge = lerp(c.h_edge_spacing_4_3, c.h_edge_spacing_16_9);
  return sp;
}

Vec2 HudItem::get_start_position(AnchorLocation loc, bool horizontal) {
  const int a = loc_index(loc);
  ManagerData* d = data();
  if (a < 1 || a > 8 || !d) return {};
  const Spacings sp = get_spacings();
  const Vec2 pv = positioning_vectors[static_cast<size_t>(a * 2 + (horizontal ? 0 : 1))];
  const auto& grid = d->grids[static_cast<size_t>(a)];
  switch (loc) {
    case Loc::Top:
    case Loc::Bottom: {
      int n = 0;
      float w = 0;
      // update_coords packs a line from cell 0 on, so the first empty cell ends it.
      for (int i = 0; i < GRID_CELLS && grid[i][0]; ++i, ++n) {
        w += grid[i][0]->size.x * grid[i][0]->transform().local_scale().x;
      }
      float x = 0;
      if (n >= 2) {
        const HudItem* first = grid[0][0];
        // Centres the row on the anchor. Two items 100 wide with a gap of 30 take 230, so the
        // first stands at 50 - 115 = -65 and place_items puts the second at -65 + 130 = 65. A lone
        // item stays at 0.
        x = first->size.x * 0.5f * first->transform().local_scale().x - (w + sp.spacing.x * (n - 1)) * 0.5f;
      }
      return {x, sp.w_edge * pv.y};
    }
    case Loc::Right:
    case Loc::Left: {
      int n = 0;
      float h = 0;
      for (int j = 0; j < GRID_CELLS && grid[0][j]; ++j, ++n) {
        h += grid[0][j]->size.y * grid[0][j]->transform().local_scale().y;
      }
      float y = 0;
      if (n >= 2) {
        const HudItem* first = grid[0][0];
        y = first->size.y * 0.5f * first->transform().local_scale().y - (h + sp.spacing.y * (n - 1)) * 0.5f;
      }
      return {sp.h_edge * pv.x, y};
    }
    default: return {sp.h_edge * pv.x, sp.w_edge * pv.y};
  }
}

void HudItem::update_coords() {
  ManagerData* d = data();
  if (!d) return;
  engine::Log::info("[hud] update_coords");
  for (auto& anchor : d->grids) {
    for (auto& column : anchor) column.fill(nullptr);
  }
  auto by_priority = [](const HudItem* x, const HudItem* y) { return x->priority > y->priority; };
  auto too_many = [](const HudItem& item, int a, const char* line) {
    engine::Log::warning("[hud] " + std::string(enum_name(item.ID)) + " left out: the " + line + " of " +
                         loc_name(static_cast<Loc>(a)) + " holds " + std::to_string(GRID_CELLS) + " items");
  };
  for (int a = 1; a <= 8; ++a) {
    auto& grid = d->grids[static_cast<size_t>(a)];
    // Row. Stable sorts keep the manager's order for equal priorities.
    d->sorted.clear();
    for (HudItem* item : d->items) {
      if (item->is_shown() && loc_index(item->get_anchor_loc()) == a && item->horizontal) d->sorted.push_back(item);
    }
    std::stable_sort(d->sorted.begin(), d->sorted.end(), by_priority);
    for (size_t i = 0; i < d->sorted.size(); ++i) {
      if (i >= GRID_CELLS) {
        too_many(*d->sorted[i], a, "row");
        continue;
      }
      grid[i][0] = d->sorted[i];
    }
    // Column: the shared corner cell first, then the column items.
    d->sorted.clear();
    if (grid[0][0]) d->sorted.push_back(grid[0][0]);
    for (HudItem* item : d->items) {
      if (item->is_shown() && loc_index(item->get_anchor_loc()) == a && item->vertical && !contains(d->sorted, item)) {
        d->sorted.push_back(item);
      }
    }
    // The corner item competes again. With row items of priority 5 and 3 and a column item of 8,
    // the column item takes cell (0, 0) and the item of 5 moves to the second cell of the column.
    std::stable_sort(d->sorted.begin(), d->sorted.end(), by_priority);
    for (size_t j = 0; j < d->sorted.size(); ++j) {
      if (j >= GRID_CELLS) {
        too_many(*d->sorted[j], a, "column");
        continue;
      }
      grid[0][j] = d->sorted[j];
    }
  }
}

// Walks each grid's row and column and gives the items in them their slots, either at once or by a
// counted tween. going_visible names the items whose entry has just begun.
void HudItem::place_items(const Spacings& sp, bool animated, const std::vector<HudItem*>* going_visible) {
  ManagerData* d = data();
  if (!d) return;
  const HudConfig& config = HudConfig::current();
  std::vector<HudItem*> tweening;
  auto place = [&](HudItem& item, Vec2 slot, bool skip_if_tweening) {
    engine::RectTransform* r = item.rt.get();
    if (!r) return;
    if (!animated) {
      r->set_anchored_position(slot);
      return;
    }
    if (r->anchored_position() == slot) return;
    // An entering item is put straight into its slot, because its content does the sliding; moving
    // both would add the two motions up.
    if (going_visible && contains(*going_visible, &item)) {
      r->set_anchored_position(slot);
      return;
    }
    // The corner cell is visited by the row and the column pass. Without this check the second
    // visit would start another tween on the same item.
    if (skip_if_tweening && contains(tweening, &item)) return;
    tweening.push_back(&item);
    // Raised once per tween and lowered on its completion. A raise without its match would keep
    // is_refresh_in_progress true and hold back further refreshes.
    ++d->refresh_progress_counter;
    engine::Ref<engine::RectTransform> ref = r;
    engine::tweens::to([ref] { return ref ? v3(ref->anchored_position()) : Vec3{}; },
                       [ref](const Vec3& p) {
                         if (ref) ref->set_anchored_position(p.xy());
                       },
                       v3(slot), config.anim_duration_in_secs)
        ->set_ease(config.move_ease)
        .set_id(TWEEN_ID)
        .set_target(r->transform().life_token())
        .on_complete([] {
          if (ManagerData* md = data()) --md->refresh_progress_counter;
        });
  };
  for (int a = 1; a <= 8; ++a) {
    const auto& grid = d->grids[static_cast<size_t>(a)];
    const Loc loc = static_cast<Loc>(a);
    Vec2 pv = positioning_vectors[static_cast<size_t>(a * 2)];
    Vec2 pos = get_start_position(loc, true);
    for (int i = 0; i < GRID_CELLS && grid[i][0]; ++i) {
      HudItem& item = *grid[i][0];
      place(item, pos, false);
      // Steps by gap plus scaled width in the table's direction. At TopRight, from x = -50 with a
      // width of 100 and a gap of 30, the next slot is -50 - 130 = -180.
      pos.x += (sp.spacing.x + item.size.x * item.transform().local_scale().x) * pv.x;
    }
    pv = positioning_vectors[static_cast<size_t>(a * 2 + 1)];
    pos = get_start_position(loc, false);
    for (int j = 0; j < GRID_CELLS && grid[0][j]; ++j) {
      HudItem& item = *grid[0][j];
      place(item, pos, true);
      pos.y += (sp.spacing.y + item.size.y * item.transform().local_scale().y) * pv.y;
    }
  }
}

// ---------------------------------------------------------------- re-layouts

bool HudItem::is_refresh_in_progress() {
  const ManagerData* d = data();
  return d && d->refresh_progress_counter != 0;
}

void HudItem::refresh(bool skip_wait) {
  ManagerData* d = data();
  if (!d) return;
  d->needs_refresh = true;
  // With a refresh already running, needs_refresh just stays set and refresh_co takes it up later.
  if (skip_wait) {
    if (!is_refresh_in_progress()) manager->start_task(manager->refresh_internal(), "hud refresh_internal");
  } else {
    // refresh_co waits on this same timer, so a further request pushes the layout back and a burst
    // of them ends in a single one.
    d->wait_timer.reset(WAIT_SECONDS);
  }
}

// Expects a manager, and items that are not sliding: it is called when the layout is set at once
// or after the exits have ended. cur_anchor_loc then records the anchor actually in use.
void HudItem::apply_pending_overrides() {
  ManagerData* d = data();
  for (const auto& [id, loc] : d->hud_anchor_overrides) {
    HudItem* item = get(id);
    if (!item) continue;
    item->set_engine_anchor_and_pivot_according_to_our_anchor(loc);
    item->cur_anchor_loc = loc;
  }
}

void HudItem::refresh_non_animated() {
  ManagerData* d = data();
  // Running tweens would overwrite positions set directly, so nothing is done while they last and
  // needs_refresh keeps its value.
  if (!d || is_refresh_in_progress()) return;
  d->needs_refresh = false;
  engine::Log::info("[hud] refresh_non_animated");
  update_coords();
  const Spacings sp = get_spacings();
  apply_pending_overrides();
  for (HudItem* item : d->items) {
    const bool shown = item->is_shown();
    if (engine::RectTransform* root = item->rt_root.get()) {
      // The content of a hidden item is parked at its hidden offset, from where a later
      // start_entry slides it in.
      root->set_anchored_position(shown ? Vec2{0, 0} : item->hidden_offset());
    }
    item->is_visible = shown;
    item->target_locked = !shown;
    item->refresh_lock_state();
    item->game_object().set_active(shown);
  }
  place_items(sp, false, nullptr);
  engine::Log::info("[hud] Overridden list cleared");
  d->hud_anchor_overrides.clear();
}

// The animated layout: exits first, then entries, then moves. It runs as a task because
// re-anchored items have to be out of sight before they change sides, which takes frames.
engine::Task HudItem::refresh_internal() {
  ManagerData& d = mdata;
  if (!d.needs_refresh) co_return;
  engine::Log::info("[hud] refresh_internal");
  // Cleared before the hooks run, so a request they make is kept for the next pass.
  d.needs_refresh = false;
  update_coords();
  // Tweens left over are finished before the counter is set, so whatever their completions
  // subtract cannot eat into the new count.
  engine::tweens::complete(TWEEN_ID);
  // The 1 stands for this task itself: the count does not return to 0 before the task's last line,
  // even if no item is animated.
  d.refresh_progress_counter = 1;
  const Spacings sp = get_spacings();
  std::vector<HudItem*> going_visible;

  const std::vector<HudItem*> items = d.items;
  for (HudItem* item : items) {
    if (!item->is_visible) continue;
    const auto o = d.hud_anchor_overrides.find(item->ID);
    // An override equal to the present anchor moves nothing: adding Bottom to a TopLeft item and
    // removing it before the refresh leaves TopLeft here, and the item stays in.
    const bool moves = o != d.hud_anchor_overrides.end() && o->second != item->cur_anchor_loc;
    if (!item->is_shown() || moves) item->start_exit();
  }
  if (d.hud_anchor_overrides.empty()) {
    for (HudItem* item : items) {
      if (item->is_shown() && !item->is_visible) item->start_entry(going_visible);
    }
  } else {
    // Items that do not slide come in now; the rest after every exit has finished
    // and the overridden items are re-anchored.
    for (HudItem* item : items) {
      if (item->is_shown() && !item->is_visible && item->get_anchor_loc() == Loc::None &&
          item->custom_positioning_vector == Vec2{0, 0}) {
        item->start_entry(going_visible);
      }
    }
    while (d.refresh_progress_counter > 1) co_await engine::next_frame();
    // A count of 1 means the exits and early entries have ended, so the leaving items are inactive
    // when their anchors change.
    apply_pending_overrides();
    // Also brings back the moved items, whose is_visible start_exit cleared. The early entries are
    // visible by now and are passed over.
    for (HudItem* item : d.items) {
      if (item->is_shown() && !item->is_visible) item->start_entry(going_visible);
    }
  }
  // Comes after the entries because it needs going_visible to tell them from items that move.
  place_items(sp, true, &going_visible);
  engine::Log::info("[hud] Overridden list cleared");
  d.hud_anchor_overrides.clear();
  --d.refresh_progress_counter;
}

engine::Task HudItem::refresh_co() {
  ManagerData& d = mdata;
  for (;;) {
    if (!d.needs_refresh) {
      co_await engine::next_frame();
      continue;
    }
    // After the wait the flag is tested again, since an immediate refresh may have used it up; if
    // one is still running, the loop waits another round.
    d.wait_timer.reset(WAIT_SECONDS);
    co_await engine::wait_for(d.wait_timer);
    if (d.needs_refresh && !is_refresh_in_progress()) start_task(refresh_internal(), "hud refresh_internal");
  }
}

engine::CanvasGroup* HudItem::canvas_group() const { return game_object().get_component<engine::CanvasGroup>(); }

// Slides the content from wherever it stands to (0, 0), with an optional fade. is_visible turns
// true at once, not at the end, so the refresh does not start the same entry twice.
void HudItem::start_entry(std::vector<HudItem*>& going_visible) {
  ManagerData* d = data();
  const HudConfig& config = HudConfig::current();
  state = State::Opening;
  going_visible.push_back(this);
  is_visible = true;
  game_object().set_active(true);
  ++d->refresh_progress_counter;

  auto seq = engine::tweens::sequence();
  seq->set_id(TWEEN_ID);
  if (engine::RectTransform* root = rt_root.get()) {
    engine::Ref<engine::RectTransform> ref = root;
    seq->append(engine::tweens::to([ref] { return ref ? v3(ref->anchored_position()) : Vec3{}; },
                                   [ref](const Vec3& p) {
                                     if (ref) ref->set_anchored_position(p.xy());
                                   },
                                   Vec3{0, 0, 0}, config.anim_duration_in_secs)
                    ->set_ease(config.enter_ease)
                    .set_target(root->transform().life_token()));
  } else {
    // Without a content child the sequence still lasts the usual time, so the completion hook,
    // state and counter work the same.
    seq->append_interval(config.anim_duration_in_secs);
  }
  if (fade_in_out) {
    if (engine::CanvasGroup* cg = canvas_group()) {
      cg->alpha = 0;
      engine::Ref<engine::CanvasGroup> ref = cg;
      seq->join(engine::tweens::to([ref] { return ref ? ref->alpha : 1.0f; },
                                   [ref](float v) {
                                     if (ref) ref->alpha = v;
                                   },
                                   1.0f, config.anim_duration_in_secs)
                    ->set_ease(config.enter_ease));
    }
  }
  // The callback uses this, so the sequence is tied to the item's life token below. Opened is what
  // makes the item eligible for the badge poll.
  seq->on_complete([this] {
    call_hook("refresh");
    state = State::Opened;
    if (ManagerData* md = data()) --md->refresh_progress_counter;
  });
  seq->set_target(transform().life_token());
  if (engine::ClipPlayer* anim = game_object().get_component<engine::ClipPlayer>(); anim && anim->has("Enter")) {
    anim->play("Enter");
  }
  call_hook("will_open");
  target_locked = false;
  refresh_lock_state();
}

// Mirror of start_entry. is_visible and the lock change immediately, so the item is locked while
// it leaves and a later step of the same refresh can bring it back in.
void HudItem::start_exit() {
  ManagerData* d = data();
  const HudConfig& config = HudConfig::current();
  state = State::Closing;
  ++d->refresh_progress_counter;

  auto seq = engine::tweens::sequence();
  seq->set_id(TWEEN_ID);
  if (engine::RectTransform* root = rt_root.get()) {
    engine::Ref<engine::RectTransform> ref = root;
    const Vec2 delta = config.enter_exit_delta;
    const Vec2 v = get_enter_exit_vector();
    // Counted from the present position: content at (0, 0) with vector (0, -1) and delta (500,
    // 600) goes to (0, 600), the same point as hidden_offset.
    const Vec2 to = root->anchored_position() - Vec2{delta.x * v.x, delta.y * v.y};
    seq->append(engine::tweens::to([ref] { return ref ? v3(ref->anchored_position()) : Vec3{}; },
                                   [ref](const Vec3& p) {
                                     if (ref) ref->set_anchored_position(p.xy());
                                   },
                                   v3(to), config.anim_duration_in_secs)
                    ->set_ease(config.exit_ease)
                    .set_target(root->transform().life_token()));
  } else {
    seq->append_interval(config.anim_duration_in_secs);
  }
  if (fade_in_out) {
    if (engine::CanvasGroup* cg = canvas_group()) {
      engine::Ref<engine::CanvasGroup> ref = cg;
      seq->join(engine::tweens::to([ref] { return ref ? ref->alpha : 0.0f; },
                                   [ref](float v) {
                                     if (ref) ref->alpha = v;
                                   },
                                   0.0f, config.anim_duration_in_secs)
                    ->set_ease(config.exit_ease));
    }
  }
  seq->on_complete([this] {
    call_hook("closed");
    state = State::Closed;
    // Inactive before the counter can reach 0, so a waiter never sees it half closed.
    game_object().set_active(false);
    if (ManagerData* md = data()) --md->refresh_progress_counter;
  });
  seq->set_target(transform().life_token());
  if (engine::ClipPlayer* anim = game_object().get_component<engine::ClipPlayer>(); anim && anim->has("Exit")) {
    anim->play("Exit");
  }
  call_hook("will_close");
  is_visible = false;
  target_locked = true;
  refresh_lock_state();
}

// Game code is called by a name put together here, such as hud_Button_Inbox_will_open for the step
// will_open.
void HudItem::call_hook(std::string_view step) const {
  if (!Main::instance) return;
  const std::string name = "hud_" + std::string(enum_name(ID)) + "_" + std::string(step);
  try {
    Util::call_func(*Main::instance, name);
  } catch (const std::exception& e) {
    // Logged and not passed on: the completion callbacks still have to set the state and lower the
    // counter after this call.
    engine::Log::error("[hud] " + name + " failed: " + e.what());
  }
}

// ---------------------------------------------------------------- overrides

void HudItem::add_anchor_override(HudId id, AnchorLocation loc) {
  engine::Log::info("[hud] add_anchor_override hud_id: " + std::string(enum_name(id)));
  HudItem* item = get(id);
  if (!item) return;
  engine::Log::info("[hud]     from: " + loc_name(item->get_anchor_loc()) + " to: " + loc_name(loc));
  // Two records are kept: the map lists moves for a refresh to carry out and is emptied by it,
  // while the stack keeps the anchor until the override is removed.
  manager->mdata.hud_anchor_overrides[id] = loc;
  item->overridden_anchor_locs.push_back(loc);
  refresh(false);
}

void HudItem::remove_anchor_override(HudId id) {
  engine::Log::info("[hud] remove_anchor_override hud_id: " + std::string(enum_name(id)));
  HudItem* item = get(id);
  if (!item || item->overridden_anchor_locs.size() <= 1) return;
  const Loc popped = item->overridden_anchor_locs.back();
  // Overrides end in reverse order: from TopLeft, Bottom, Left the item goes back to Bottom.
  item->overridden_anchor_locs.pop_back();
  const Loc top = item->overridden_anchor_locs.back();
  engine::Log::info("[hud]     from: " + loc_name(popped) + " to: " + loc_name(top));
  // The move is only recorded; unlike add_anchor_override this asks for no refresh, so the item
  // goes with the next one.
  manager->mdata.hud_anchor_overrides[id] = top;
}

// ---------------------------------------------------------------- groups

void HudItem::apply_hvgd(const HudVisibleGroupData& group, bool is_animated) {
  engine::Log::info("apply_hvgd");
  ManagerData* d = data();
  // A count other than 0 turns the request away; it is not stored or replayed when suppression
  // ends.
  if (!d || d->suppress_counter != 0) return;
  const std::vector<HudItem*> items = d->items;
  const bool all_visible = group.initial_state == HudVisibleGroupData::InitialState::AllVisible;
  // The group's default goes to all items first, then the listed exceptions are turned round.
  // These calls use the delayed refresh, so no layout starts in between.
  for (HudItem* item : items) item->show_hide(all_visible, true, false);
  for (const HudId id : all_visible ? group.hidden : group.visible) {
    if (HudItem* item = get(id)) item->show_hide(!all_visible, is_animated, false);
  }
  if (is_animated) {
    refresh(true);
  } else {
    refresh_non_animated();
  }
}

void HudItem::suppress_apply_hvgd_requests() {
  // Calls are counted: two suppressions need two allowances before groups apply again.
  if (ManagerData* d = data()) ++d->suppress_counter;
}

void HudItem::allow_apply_hvgd_requests() {
  ManagerData* d = data();
  if (!d) return;
  if (--d->suppress_counter < 0) {
    engine::Log::warning("[hud] allow_apply_hvgd_requests without a matching suppress; suppress_counter is " +
                         std::to_string(d->suppress_counter) + ", groups stay off");
  }
}

bool HudItem::is_apply_hvgd_requests_suppressed() {
  const ManagerData* d = data();
  return d && d->suppress_counter > 0;
}

// ---------------------------------------------------------------- locks

void HudItem::apply_lock_state(const HudVisibleGroupData& group, int index) {
  ManagerData* d = data();
  if (!d) return;
  if (index < 0 || index > 1) {
    engine::Log::error("[hud] apply_lock_state: no lock layer " + std::to_string(index));
    return;
  }
  const bool all_locked = group.initial_lock_state == HudVisibleGroupData::InitialLockState::AllLocked;
  // The whole layer is rewritten, so locks set on it earlier are lost; the other layer is not
  // touched.
  for (HudItem* item : d->items) item->lock_unlock_forced(all_locked, index);
  for (const HudId id : all_locked ? group.unlock : group._lock) lock_unlock_forced(id, !all_locked, index);
}

void HudItem::lock_unlock_all(bool should_lock, int index) {
  engine::Log::info(std::string("lock_unlock_all ") + (should_lock ? "True" : "False"));
  ManagerData* d = data();
  if (!d) return;
  for (HudItem* item : d->items) item->lock_unlock_forced(should_lock, index);
}

void HudItem::lock_unlock_forced(HudId id, bool should_lock, int index) {
  if (HudItem* item = get(id)) item->lock_unlock_forced(should_lock, index);
}

void HudItem::lock_unlock_forced(bool should_lock, int index) {
  if (index < 0 || index > 1) {
    engine::Log::error("[hud] lock_unlock_forced: no lock layer " + std::to_string(index));
    return;
  }
  // The two layers are independent reasons: releasing layer 1 leaves an item locked that layer 0
  // still holds.
  forced_locked[static_cast<size_t>(index)] = should_lock;
  refresh_lock_state();
}

void HudItem::lock_unlock_internal(bool should_lock) {
  target_locked = should_lock;
  refresh_lock_state();
}

void HudItem::global_lock_unlock(bool value) {
  global_lock_request_ = value;
  ManagerData* d = data();
  if (!d) return;
  d->global_lock = value;
  for (HudItem* item : d->items) item->refresh_lock_state();
}

void HudItem::refresh_lock_state() {
  auto* raycaster = game_object().get_component<engine::GraphicRaycaster>();
  if (!raycaster) return;
  const ManagerData* d = data();
  const bool global = d ? d->global_lock : global_lock_request_;
  // Touches pass only when none of the four locks holds; they are stored apart so that lifting one
  // cannot undo another.
  raycaster->set_enabled(!global && !forced_locked[0] && !forced_locked[1] && !target_locked);
}

bool HudItem::is_touchable() const {
  const auto* raycaster = game_object().get_component<engine::GraphicRaycaster>();
  return !raycaster || raycaster->enabled();
}

// ---------------------------------------------------------------- badges

void HudItem::show_hide_notification(HudId id, bool should_show, int sub_id, int count, NotificationColor color) {
  if (HudItem* item = get(id)) item->show_hide_notification(should_show, sub_id, count, color);
}

void HudItem::show_hide_notification(bool should_show, int sub_id, int count, NotificationColor color) {
  const auto it = std::find_if(notification_entry_list.begin(), notification_entry_list.end(),
                               [sub_id](const NotificationEntry& e) { return e.sub_id == sub_id; });
  if (it == notification_entry_list.end()) return;
  engine::ClipPlayer* anim = it->notification_anim.get();
  // Requests during the badge's own clip are dropped, not queued.
  if (!anim || anim->is_playing()) return;
  engine::UiImage* img = badge_image(*it);
  if (!img) return;
  engine::GameObject& badge = anim->game_object();
  const char* clip = nullptr;
  if (should_show) {
    set_child_active(badge, "IconRed", color == NotificationColor::Red);
    set_child_active(badge, "IconGreen", color == NotificationColor::Green);
    // An enabled image marks the badge as shown. Asking again sets the icon colour but keeps the
    // text and plays nothing.
    if (img->enabled()) return;
    img->set_enabled(true);
    if (engine::GameObject* text = badge.find_child("Text")) {
      if (auto* t = text->get_component<engine::Text>()) t->set_text(count == -1 ? "" : std::to_string(count));
    }
    switch (it->notification_type) {
      case NotificationType::None: break;
      case NotificationType::Alerted: clip = "Notification_Open_With_Alert"; break;
      // A count of -1 means a badge without a number, with its own clip; a count of 3 shows the
      // text 3 and plays the Big one.
      case NotificationType::Normal: clip = count == -1 ? "Notification_Open" : "Notification_Open_Big"; break;
    }
  } else {
    if (!img->enabled()) return;
    img->set_enabled(false);
    // The clip follows the count passed here, so a caller hides a plain badge with -1, as it was
    // shown.
    clip = count == -1 ? "Notification_Close" : "Notification_Close_Big";
  }
  if (clip && anim->has(clip)) anim->play(clip);
}

bool HudItem::is_badge_playing() const {
  return std::any_of(notification_entry_list.begin(), notification_entry_list.end(), [](const NotificationEntry& e) {
    const engine::ClipPlayer* anim = e.notification_anim.get();
    return anim && anim->is_playing();
  });
}

void HudItem::close_badges() {
  for (NotificationEntry& entry : notification_entry_list) {
    engine::ClipPlayer* anim = entry.notification_anim.get();
    if (!anim) continue;
    // Sampled instead of played, since the item is being disabled. The image is switched off as
    // well, or the next show request would take the badge for shown and return early.
    if (anim->has("Notification_Close")) Util::anim_sample_one(*anim, "Notification_Close");
    if (engine::UiImage* img = badge_image(entry)) img->set_enabled(false);
  }
}

// Calls the refresh hook of open items at a steady interval so game code can update their badges.
// A round that falls in a screen switch or on the Applaunch screen is skipped, not made up for.
engine::Task HudItem::notification_poll_co() {
  CustomYieldWaitFor wait(WAIT_SECONDS);
  for (;;) {
    wait.reset(WAIT_SECONDS);
    co_await engine::wait_for(wait);
    if (!Main::instance) continue;
    if (screens.is_screen_switching && screens.is_screen_switching()) continue;
    if (screens.active_screen_id && screens.active_screen_id() == ScreenID::Applaunch) continue;
    const std::vector<HudItem*> items = mdata.items;
    for (HudItem* item : items) {
      // An earlier hook of this round may have destroyed the item, so the copied pointer is looked
      // up before it is used.
      if (!contains(mdata.items, item)) continue;
      if (item->is_active && !item->notification_entry_list.empty() && !item->is_badge_playing() &&
          item->state == State::Opened) {
        item->call_hook("refresh");
      }
    }
  }
}

// ---------------------------------------------------------------- state dump

nlohmann::ordered_json HudItem::state_json() {
  using J = nlohmann::ordered_json;
  const Spacings sp = get_spacings();
  J out = J::object();
  out["refresh_in_progress"] = is_refresh_in_progress();
  out["spacing"] = J::array({sp.spacing.x, sp.spacing.y});
  out["w_edge"] = sp.w_edge;
  out["h_edge"] = sp.h_edge;
  J items = J::array();
  if (const ManagerData* d = data()) {
    for (const HudItem* item : d->items) {
      J e = J::object();
      e["id"] = std::string(enum_name(item->ID));
      e["anchor"] = loc_name(item->get_anchor_loc());
      e["horizontal"] = item->horizontal;
      e["vertical"] = item->vertical;
      e["priority"] = item->priority;
      e["size"] = J::array({item->size.x, item->size.y});
      const Vec3 scale = item->transform().local_scale();
      e["scale"] = J::array({scale.x, scale.y});
      // pos is the slot and content the slide offset inside it, so a shown item at rest has
      // content (0, 0).
      const Vec2 pos = item->rt ? item->rt->anchored_position() : Vec2{};
      e["pos"] = J::array({pos.x, pos.y});
      const Vec2 content = item->rt_root ? item->rt_root->anchored_position() : Vec2{};
      e["content"] = J::array({content.x, content.y});
      e["visible"] = item->is_visible;
      e["touchable"] = item->is_touchable();
      e["state"] = std::string(enum_name(item->state));
      items.push_back(std::move(e));
    }
  }
  out["items"] = std::move(items);
  return out;
}

}  // namespace Tovu
