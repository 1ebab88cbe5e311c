/*
 * Runs the puzzle screen around the board: it takes over the camera, builds the frame from pooled
 * pieces, fills the target panel and turns presses into cells. Control goes from
 * screen_puzzle_init to play mode, then screen_puzzle_start opens the enter banner, and the
 * banner's completion starts the coroutine that places boosters and hands the board to the turn
 * logic. screen_puzzle_finit gives back what init took. Board state lives in spv_ns, while sps_ns
 * keeps the HUD references, pools and backups. The random draws of the start sequence come from
 * rnd_puzzle, so their order matters for repeating a level from its seed.
 */
#include "puzzle/screen/main_screen_puzzle.h"

#include <algorithm>
#include <cmath>

#include "core/accessor_animation_config.h"
#include "core/call_registry.h"
#include "core/enum_names.h"
#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "shell/anim_controller_settings.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;
using PT = Board::PieceType;

Main& MainScreenPuzzle::main() { return static_cast<Main&>(*this); }
// The const overload lets const methods such as screen_puzzle_screen_to_world read Main's state.
const Main& MainScreenPuzzle::main() const { return static_cast<const Main&>(*this); }

namespace {

// Frame piece kinds by value, as their templates are named.
constexpr std::array<const char*, MainScreenPuzzle::NUM_PIECE_KINDS> PIECE_NAMES = {
    "None",           "Inside",
    "Outer_TopLeft",  "Outer_Top",
    "Outer_TopRight", "Outer_Left",
    "Outer_Right",    "Outer_BottomLeft",
    "Outer_Bottom",   "Outer_BottomRight",
    "Inner_TopLeft",  "Inner_Top",
    "Inner_TopRight", "Inner_Left",
    "Inner_Right",    "Inner_BottomLeft",
    "Inner_Bottom",   "Inner_BottomRight",
    "Inner_Special",  "Inner_SpecialFlipped"};

constexpr engine::Color PUZZLE_BACKGROUND = engine::rgba8(0x3b, 0x5b, 0x8c);

// Tries the main camera object, then the stored camera, then the tag. An object without a Camera
// component falls through to the next source, and the result can still be null, so callers check
// it.
engine::Camera* main_camera(Main& m) {
  // The main scene's camera draws the screens; the scene search may find the boot
  // scene's camera first.
  if (engine::GameObject* g = m.main_vars_s.main_camera.get()) {
    if (auto* cam = g->get_component<engine::Camera>()) return cam;
  }
  if (engine::Camera* cam = m.main_vars_s.cam.get()) return cam;
  if (engine::GameObject* g = engine::GameObject::find_with_tag("MainCamera")) {
    return g->get_component<engine::Camera>();
  }
  return nullptr;
}

// Null when no HUD item is registered under the id; callers treat that as a panel that is not
// there.
engine::GameObject* hud_object(HudId id) {
  HudItem* item = HudItem::get(id);
  return item ? &item->game_object() : nullptr;
}

void set_label(engine::GameObject* g, const std::string& text) {
  if (!g) return;
  if (auto* t = g->get_component<engine::Text>()) t->set_text(text);
}

// The reward entries of the win-streak event's current stage; empty without an
// active participation with progress.
std::vector<Value> streak_stage_rewards(Main& m) {
  constexpr int32_t E3_STREAK = 3;
  std::vector<Value> out;
  if (!m.ds.data) return out;
  Data::EventParticipationData* epd = m.events_get_event_participation_data_if_active(E3_STREAK);
  // Progress of zero counts as having no streak, so nothing is granted before the first win is
  // recorded.
  if (!epd || epd->progression <= 0) return out;
  const EventData* ed = m.events_get_event_data(E3_STREAK);
  if (!ed) return out;
  const int32_t stage = m.events_get_cur_stage(*epd, false);
  // Both ends are checked because the stage is used as a vector index on the next step.
  if (stage < 0 || stage >= static_cast<int32_t>(ed->stages.size())) return out;
  const Value& rewards = ed->stages[static_cast<size_t>(stage)].rewards;
  if (!rewards.is_array()) return out;
  for (const auto& r : rewards) {
    // Entries that are not objects are dropped here, which lets the callers ask for fields
    // directly. The configured order is kept, since is_adjacent_to_last refers to the entry
    // before.
    if (r.is_object()) out.push_back(r);
  }
  return out;
}

// The game item a configured reward entry names, if the configuration maps it.
std::optional<GameVirtualItem> reward_item(const Main& m, const Value& reward) {
  // The type is tested before the text is read, so an entry with a missing or non-text type gives
  // no item.
  if (!reward.contains("virtual_item_type") || !reward["virtual_item_type"].is_string()) return std::nullopt;
  const auto& map = m.main_vars_ns.config_virtual_item_to_game_virtual_item_mapping;
  const auto it = map.find(reward["virtual_item_type"].get<std::string>());
  if (it == map.end()) return std::nullopt;
  return it->second;
}

engine::Task wait_unscaled(double seconds) {
  // The deadline is fixed once, in unscaled time, so slowing or pausing the game's time scale does
  // not stretch the wait. It ends on the first frame at or after the deadline; zero seconds does
  // not wait at all.
  const double end = engine::Engine::current().time().unscaled_time() + seconds;
  while (engine::Engine::current().time().unscaled_time() < end) co_await engine::next_frame();
}

}  // namespace

// ---- screen handlers ----

engine::Task MainScreenPuzzle::screen_puzzle_init() {
  Main& m = main();
  // The meta screens' pictures go before the level's are made.
  Util::gc(true);
  // The board's geometry counts in layout pixels: the camera takes the puzzle's size
  // while the screen is shown.
  if (engine::Camera* cam = main_camera(m)) {
    // Backed up only when no backup exists. A second init without a finit between would otherwise
    // store the puzzle's own size as the one to restore.
    if (!sps_ns.camera_size_backup) sps_ns.camera_size_backup = cam->orthographic_size;
    if (!sps_ns.camera_background_backup) sps_ns.camera_background_backup = cam->background;
    cam->orthographic_size = PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
    cam->background = PUZZLE_BACKGROUND;
  }
  // Stored before update_c2s runs, so the conversion is refreshed with the new size already in
  // place.
  m.spv_ns.camera_orthographic_size = PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
  m.update_c2s();
  // Has to come before play mode, because the level caption shown there uses a reference found
  // here.
  screen_puzzle_find_hud();
  if (m.spe_ns.active) {
    // The level editor owns the screen: the board is shown as designed, not played.
    m.spv_ns.editor_mode = true;
    HudItem::apply_hvgd(HudVisibleGroupData{}, false);
    for (auto* ref : {&m.spv_ns.go_board_holder, &m.spv_ns.go_chips_holder}) {
      if (*ref) (*ref)->set_active(true);
    }
  } else {
    screen_puzzle_switch_to_play_mode(false);
  }
  for (MHubMessageType type : {MHubMessageType::Purchase, MHubMessageType::Virtual_Purchase}) {
    MHubMessage key;
    key.type = type;
    // The owner and the name identify the subscription: screen_puzzle_finit unsubscribes with the
    // same pair and an empty function, so the two strings must stay equal.
    m.mhub_sub(key, MHubCallback{this, "screen_puzzle_on_purchase_made",
                                 [this](const MHubMessage& msg) { screen_puzzle_on_purchase_made(msg); }});
  }
  co_return;
}

engine::Task MainScreenPuzzle::screen_puzzle_opened() { co_return; }

engine::Task MainScreenPuzzle::screen_puzzle_finit() {
  Main& m = main();
  auto& spv = m.spv_ns;
  for (MHubMessageType type : {MHubMessageType::Virtual_Purchase, MHubMessageType::Purchase}) {
    MHubMessage key;
    key.type = type;
    m.mhub_unsub(key, MHubCallback{this, "screen_puzzle_on_purchase_made", {}});
  }
  for (auto& [id, pool] : spv.chip_go_pools) {
    // Chips go back to their pools here, as the frame pieces do below, so the next level can take
    // them again.
    if (pool) pool->reset();
  }
  screen_puzzle_return_frame_pieces();
  m.screen_puzzle_kill_board_calls();
  for (auto* ref : {&spv.go_board_holder, &spv.go_chips_holder}) {
    if (*ref) (*ref)->set_active(false);
  }
  // The size backup decides whether anything is restored. Both backups are then cleared, so the
  // next init records the camera afresh; without a camera they are kept.
  if (engine::Camera* cam = main_camera(m); cam && sps_ns.camera_size_backup) {
    cam->orthographic_size = *sps_ns.camera_size_backup;
    sps_ns.camera_size_backup.reset();
    if (sps_ns.camera_background_backup) cam->background = *sps_ns.camera_background_backup;
    sps_ns.camera_background_backup.reset();
  }
  Util::gc(true);
  co_return;
}

engine::Task MainScreenPuzzle::screen_puzzle_back_clicked() {
  Main& m = main();
  // In the level editor Escape belongs to its panels (closing a text field).
  if (m.spe_ns.active) co_return;
  HudItem* item = HudItem::get(HudId::Button_Settings_Puzzle);
  const int32_t level_index = m.spv_ns.board.pld.level_index;
  // Same limit as in screen_puzzle_settings_clip, where levels below 7 get the layout without a
  // quit entry: at 6 the back key does nothing, at 7 it quits. The two must change together.
  if (item && level_index > 6) {
    if (auto* settings = item->game_object().get_component<AnimController_Settings>()) {
      settings->on_quit_clicked_no_anim();
    }
  }
  co_return;
}

void MainScreenPuzzle::screen_puzzle_on_purchase_made(const MHubMessage&) { MonitorAndDisplayValues::refresh_all(); }

// Only opens the enter banner. The board's opening sequence starts later, in
// screen_puzzle_level_enter_banner_completed.
void MainScreenPuzzle::screen_puzzle_start(bool ignore_level_count_record) {
  // The play's challenge progress belongs to the day it started on.
  main().dcv_ns.is_daily_challenge_active = main().daily_challenge_is_ftux_level_passed();
  main().analytics_message_puzzle_started(ignore_level_count_record);
  engine::Log::info("[recording] level started");
  main().popup_open(PopupID::Level_Enter_Banner, Value(), {}, std::string(), PopupSubID::None);
}

// Level 6 with haptics gives "SettingsPuzzle_QuitOffHapticOn"; level 7 without gives
// "SettingsPuzzle_QuitOnHapticOff".
std::string MainScreenPuzzle::screen_puzzle_settings_clip(int32_t level_index, bool haptic_supported) {
  return std::string("SettingsPuzzle_") + (level_index < 7 ? "QuitOff" : "QuitOn") +
         (haptic_supported ? "HapticOn" : "HapticOff");
}

void MainScreenPuzzle::screen_puzzle_switch_to_play_mode(bool from_editor) {
  Main& m = main();
  m.spv_ns.editor_mode = false;
  if (HudItem* item = HudItem::get(HudId::Button_Settings_Puzzle)) {
    // The first levels have no quit entry; the drawer's clip lays out what it holds.
    const std::string clip = screen_puzzle_settings_clip(m.spv_ns.board.pld.level_index, Util::is_haptic_supported());
    if (auto* anim = item->game_object().get_component<engine::ClipPlayer>()) {
      // Checked first, so a missing clip leaves the former default in place and is reported.
      if (anim->state(clip)) {
        anim->set_default_clip(clip);
      } else {
        engine::Log::warning("[puzzle] the settings button has no clip " + clip);
      }
    }
    // Comes after the default clip is chosen, so the drawer is not reset while the previous
    // level's layout is still the default.
    if (auto* settings = item->game_object().get_component<AnimController_Settings>()) settings->reset();
  }
  HudItem::apply_hvgd(m.popup_get_screen_hvgd(ScreenID::Puzzle), true);
  screen_puzzle_show_level_caption();
  m.screen_puzzle_reset_level(true, from_editor);
  // Coming from the editor, the enter clip is posed at its end, which puts the screen in its
  // entered state without an entrance.
  if (from_editor) screen_puzzle_pose_enter_clip(false);
  for (const HudId id : {HudId::Panel_Targets, HudId::Panel_Inboosters}) {
    if (HudItem* item = HudItem::get(id)) {
      if (auto* anim = item->game_object().get_component<engine::ClipPlayer>()) {
        m.popup_level_reset_difficulty(anim, false);
      }
    }
  }
}

void MainScreenPuzzle::screen_puzzle_update_neon_color() {
  // The neon event owns the choice (its custom data); the screen keeps the result.
  Main& m = main();
  // The event writes spv_ns.neon_event_cur_level_color, so it has to run before the copy; in the
  // other order the previous level's colour would be kept.
  m.events_event2_on_construct_board();
  sps_ns.neon_event_cur_level_color = m.spv_ns.neon_event_cur_level_color;
}

// Shows the current level in the caption for LEVEL_CAPTION_SECONDS and then disables its updating
// component, which freezes the text.
void MainScreenPuzzle::screen_puzzle_show_level_caption() {
  engine::GameObject* caption = sps_ns.txt_level_str_and_index.get();
  auto* display = caption ? caption->get_component<MonitorAndDisplayValues>() : nullptr;
  if (!display) return;
  // Enabling brings the text up to date.
  display->set_enabled(true);
  // The former timer is stopped first; after a quick restart it would otherwise freeze the new
  // caption too early.
  sps_ns.level_caption_freeze.stop();
  sps_ns.level_caption_freeze = engine::Engine::current().scheduler().delayed_call(
      LEVEL_CAPTION_SECONDS,
      [ref = sps_ns.txt_level_str_and_index] {
        if (auto* d = ref ? ref->get_component<MonitorAndDisplayValues>() : nullptr) d->set_enabled(false);
      },
      this, true, "screen_puzzle_level_caption");
}

void MainScreenPuzzle::screen_puzzle_pose_enter_clip(bool at_start) {
  engine::ClipPlayer* player = main().main_vars_s.screen_puzzle_non_canvas_anim.get();
  // Without the player or the clip nothing is posed and the screen keeps its state.
  if (!player || !player->state(ENTER_CLIP)) return;
  if (at_start) {
    Util::anim_sample_zero(*player, ENTER_CLIP);
  } else {
    Util::anim_sample_one(*player, ENTER_CLIP);
  }
}

void MainScreenPuzzle::on_screen_puzzle_tap_2_skip_clicked() { sps_ns.is_tap_2_skip_clicked = true; }

void MainScreenPuzzle::screen_puzzle_hide_inbooster_info() {
  // Done before the panel is looked up, so the settings canvas is restored even when the panel or
  // its clip is missing.
  main().screen_puzzle_restore_settings_canvas();
  if (HudItem* item = HudItem::get(HudId::Panel_Inboosters)) {
    if (auto* anim = item->game_object().get_component<engine::ClipPlayer>()) {
      if (anim->has("HudReset_InboosterInfo_Exit")) Util::anim_sample_zero(*anim, "HudReset_InboosterInfo_Exit");
    }
  }
}

// ---- the frame ----

void MainScreenPuzzle::screen_puzzle_init_frame_pieces_once() {
  // Meant to run once: a second call reuses the template root, but would build new pools in place
  // of those whose pieces may be on the board.
  auto& engine = engine::Engine::current();
  if (!sps_ns.frame_templates_root) {
    sps_ns.frame_templates_root = engine::GameObject::create("FramePieceTemplates", engine.scenes().boot_scene());
    // The inactive root keeps the template objects below it hidden.
    sps_ns.frame_templates_root->set_active(false);
  }
  // Tools and tests run the board without the game's component table.
  if (!engine.components().contains("SpriteRenderer")) engine::register_render_components(engine.components(), nullptr);
  engine::TemplateLibrary templates(engine.files());
  // Kind 0 is None and has no template. A kind whose template is missing keeps a null pool; the
  // frame is still assembled, but that piece is not drawn.
  for (int32_t kind = 1; kind < NUM_PIECE_KINDS; ++kind) {
    const std::string name = std::string(FRAME_PIECE_TEMPLATE_PREFIX) + PIECE_NAMES[static_cast<size_t>(kind)];
    if (!engine.files().find_resource("templates/" + name + ".json")) {
      engine::Log::warning("[puzzle] no frame piece template " + name);
      continue;
    }
    engine::GameObject* object = templates.instantiate(name, &sps_ns.frame_templates_root->transform(), {});
    if (!object) continue;
    sps_ns.board_pieces_go_pools[static_cast<size_t>(kind)] =
        std::make_unique<ObjectPool<engine::Transform>>(*object, FRAME_PIECE_POOL_SIZE, false);
  }
}

void MainScreenPuzzle::screen_puzzle_return_frame_pieces() {
  for (auto& pool : sps_ns.board_pieces_go_pools) {
    if (pool) pool->reset();
  }
  // Emptied together with the pools, so the list does not name pieces that are no longer on the
  // board.
  sps_ns.placed_pieces.clear();
}

// Lists the half-cell entries a piece covers, as offsets from its own entry; u grows downwards.
// Inner_BottomRight, for example, covers itself, the entry below and the one to the left of that.
// The offsets have to match what screen_puzzle_assemble_frame clears for the same kind.
std::vector<Board::Int2> MainScreenPuzzle::screen_puzzle_frame_piece_cover(PT kind) {
  switch (kind) {
    case PT::Inside: return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    case PT::Outer_Top:
    case PT::Outer_Bottom: return {{0, 0}, {1, 0}};
    case PT::Outer_Left:
    case PT::Outer_Right: return {{0, 0}, {0, 1}};
    case PT::Inner_BottomRight: return {{0, 0}, {0, 1}, {-1, 1}};
    case PT::Inner_BottomLeft: return {{0, 0}, {0, 1}, {1, 1}};
    case PT::Inner_TopRight: return {{0, 0}, {1, 0}, {1, 1}};
    case PT::Inner_TopLeft: return {{0, 0}, {-1, 0}, {-1, 1}};
    case PT::Inner_Special: return {{0, 0}, {1, 1}};
    case PT::Inner_SpecialFlipped: return {{0, 0}, {-1, 1}};
    case PT::None:
    case PT::Max: return {};
    default: return {{0, 0}};
  }
}

// Works in two passes over the helper grid. The first merges neighbouring edge entries into inner
// corners; the second places one piece per remaining entry and clears what that piece covers. The
// grid is used up by this, so it must be filled again before another assembly.
void MainScreenPuzzle::screen_puzzle_assemble_frame() {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  constexpr int32_t SIDE = Board::FRAME_GRID_SIDE;
  // The helper grid has two entries per cell in each direction, so a board from x 1 to 4 spans
  // entries 2 to 8.
  const int32_t j0 = 2 * board.min.x, j1 = 2 * board.max.x;
  const int32_t u0 = 2 * board.min.y, u1 = 2 * board.max.y;
  auto in_range = [&](int32_t j, int32_t u) { return j >= j0 && j <= j1 && u >= u0 && u <= u1; };
  auto g = [&](int32_t j, int32_t u) {
    // Entries outside the grid or the board's range read as None, so the pattern tests below need
    // no edge cases of their own.
    if (j < 0 || u < 0 || j >= SIDE || u >= SIDE || !in_range(j, u)) return PT::None;
    return board.visual_construction_helper_grid[u * SIDE + j];
  };
  auto is = [&](int32_t j, int32_t u, PT kind) { return in_range(j, u) && g(j, u) == kind; };
  auto clear = [&](int32_t j, int32_t u) {
    // Checked against the whole grid, not the board's range: the second pass clears to the right
    // and below, which at the last column or row would write outside the array.
    if (j >= 0 && u >= 0 && j < SIDE && u < SIDE) board.set_pt_at(j, u, PT::None);
  };
  for (int32_t u = u0; u <= u1; ++u) {
    for (int32_t j = j0; j <= j1; ++j) {
      const PT t = g(j, u);
      // An inner corner shows as three entries. With Outer_Left at (4,2), Inside at (4,3) and
      // Outer_Top at (3,3), entry (4,2) becomes Inner_BottomRight and the other two become None.
      // The scan reaches those later and finds nothing, so they are not merged twice.
      if (t == PT::Outer_Left && is(j, u + 1, PT::Inside) && is(j - 1, u + 1, PT::Outer_Top)) {
        board.set_pt_at(j, u, PT::Inner_BottomRight);
        clear(j, u + 1), clear(j - 1, u + 1);
      } else if (t == PT::Outer_Right && is(j, u + 1, PT::Inside) && is(j + 1, u + 1, PT::Outer_Top)) {
        board.set_pt_at(j, u, PT::Inner_BottomLeft);
        clear(j, u + 1), clear(j + 1, u + 1);
      } else if (t == PT::Outer_Bottom && is(j + 1, u, PT::Inside) && is(j + 1, u + 1, PT::Outer_Left)) {
        board.set_pt_at(j, u, PT::Inner_TopRight);
        clear(j + 1, u), clear(j + 1, u + 1);
      } else if (t == PT::Outer_Bottom && is(j - 1, u, PT::Inside) && is(j - 1, u + 1, PT::Outer_Right)) {
        board.set_pt_at(j, u, PT::Inner_TopLeft);
        clear(j - 1, u), clear(j - 1, u + 1);
      } else if (t == PT::Outer_BottomRight && is(j + 1, u + 1, PT::Outer_TopLeft) && g(j + 1, u) == PT::None &&
                 g(j, u + 1) == PT::None) {
        board.set_pt_at(j, u, PT::Inner_Special);
        clear(j + 1, u + 1), clear(j + 1, u), clear(j, u + 1);
      } else if (t == PT::Outer_BottomLeft && is(j - 1, u + 1, PT::Outer_TopRight) && g(j - 1, u) == PT::None &&
                 g(j, u + 1) == PT::None) {
        board.set_pt_at(j, u, PT::Inner_SpecialFlipped);
        clear(j - 1, u + 1), clear(j - 1, u), clear(j, u + 1);
      }
    }
  }
  sps_ns.placed_pieces.clear();
  engine::GameObject* holder = spv.go_board_holder.get();
  const int32_t p = spv.piece_wh;
  for (int32_t u = 0; u < SIDE; ++u) {
    for (int32_t j = 0; j < SIDE; ++j) {
      const PT t = board.visual_construction_helper_grid[u * SIDE + j];
      const auto k = static_cast<int32_t>(t);
      // Skips empty entries and also keeps the kind within the pool array it indexes below.
      if (k < 1 || k >= NUM_PIECE_KINDS) continue;
      // Recorded before the pool is asked, so the list describes the full frame even without
      // templates or a board holder.
      sps_ns.placed_pieces.push_back({t, j, u});
      if (auto& pool = sps_ns.board_pieces_go_pools[static_cast<size_t>(k)]; pool && holder) {
        if (engine::Transform* piece = pool->get(&holder->transform())) {
          // A pooled piece may carry the scale of an earlier use, so it is set again.
          piece->set_local_scale(engine::Vec3::one());
          // Integer division maps two neighbouring entries to one cell step: with piece_wh 100, j
          // = 3 and j = 4 both give x = 200. Rows grow downwards, hence the minus on y.
          piece->set_local_position(
              {static_cast<float>(p * ((j + 1) / 2)), static_cast<float>(-p * ((u + 1) / 2)), 200.0f});
        }
      }
      // Clears the other entries this piece covers. They lie to the right or below, where the scan
      // has yet to come, so they do not get pieces of their own: Inside at (4,4) clears (5,4),
      // (4,5) and (5,5).
      if (t == PT::Inside) {
        clear(j + 1, u), clear(j, u + 1), clear(j + 1, u + 1);
      } else if (t == PT::Outer_Top || t == PT::Outer_Bottom) {
        clear(j + 1, u);
      } else if (t == PT::Outer_Left || t == PT::Outer_Right) {
        clear(j, u + 1);
      }
    }
  }
}

// ---- HUD ----

bool MainScreenPuzzle::screen_puzzle_find_hud() {
  engine::GameObject* targets = hud_object(HudId::Panel_Targets);
  // Without the panel the references from an earlier search are left as they were, and hud_found
  // tells that this search failed.
  if (!targets) return sps_ns.hud_found = false;
  for (int32_t i = 0; i < Board::MAX_TARGETS; ++i) {
    sps_ns.hud_target_holders[static_cast<size_t>(i)] =
        targets->find_child("Root/TargetPanel/Targets/Target" + std::to_string(i));
  }
  for (auto& ref : sps_ns.hud_target_holders) {
    // The collect bump plays over the holder's look, on a layer of its own.
    engine::ClipPlayer* anim = ref ? ref->get_component<engine::ClipPlayer>() : nullptr;
    for (const char* clip : {"TargetCollect", "TargetCollectReset"}) {
      if (engine::ClipState* st = anim ? anim->state(clip) : nullptr) st->set_layer(1);
    }
  }
  sps_ns.txt_level_str_and_index = targets->find_child("Root/Level");
  // Emptied first, so that searching again does not add the same label twice.
  sps_ns.txt_remaining_moves.clear();
  sps_ns.animation_remaining_moves = nullptr;
  if (engine::GameObject* moves = targets->find_child("Root/TargetPanel/Header/Moves")) {
    sps_ns.animation_remaining_moves = moves->get_component<engine::ClipPlayer>();
    if (engine::GameObject* count = moves->find_child("Count")) sps_ns.txt_remaining_moves.emplace_back(count);
  }
  // True means that the panel was found; single holders, the caption or the moves counter may
  // still be null.
  return sps_ns.hud_found = true;
}

void MainScreenPuzzle::screen_puzzle_ui_prepare_targets() {
  std::vector<engine::GameObject*> holders;
  // Null holders are passed on as well, so that index i keeps meaning target i.
  for (auto& ref : sps_ns.hud_target_holders) holders.push_back(ref.get());
  screen_puzzle_ui_prepare_targets(holders, static_cast<int32_t>(PuzzlePrepareTargetType::Puzzle));
}

void MainScreenPuzzle::screen_puzzle_ui_prepare_targets(const std::vector<engine::GameObject*>& holders,
                                                        int32_t prepare_type) {
  auto& spv = main().spv_ns;
  const auto& pld = spv.board.pld;
  // All holders are hidden first; after a level with more targets, the extra ones would otherwise
  // stay visible.
  for (engine::GameObject* h : holders) {
    if (h) h->set_active(false);
  }
  const auto type = static_cast<PuzzlePrepareTargetType>(prepare_type);
  // Limited by both sides: 2 targets with 4 holders fill two, and a popup with fewer holders than
  // targets shows just the first ones.
  const int32_t count = std::min<int32_t>(pld.num_targets, static_cast<int32_t>(holders.size()));
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* h = holders[static_cast<size_t>(i)];
    if (!h) continue;
    h->set_active(true);
    const auto& target = pld.targets[static_cast<size_t>(i)];
    const ChipDefinition* cdef = spv.cdefs.find(target.cid);
    if (engine::GameObject* icon = h->find_child("Icon")) {
      if (auto* image = icon->get_component<engine::UiImage>(); image && cdef) {
        // The target picture is preferred, then the chip's first sprite, then an empty name.
        // Without a chip definition the image is not changed.
        image->sprite = !cdef->target_area_sprite.empty() ? cdef->target_area_sprite
                                                          : (cdef->sprites.empty() ? "" : cdef->sprites.front());
      }
    }
    if (auto* anim = h->get_component<engine::ClipPlayer>(); anim && anim->has("TargetCollectReset")) {
      // Stopped before sampling, since a collect clip still playing would overwrite the pose on
      // its next update.
      anim->stop();
      Util::anim_sample_zero(*anim, "TargetCollectReset");
    }
    const int32_t remaining = spv.remaining_targets[static_cast<size_t>(i)].amount;
    const char* look = "TargetChipHolder_Reset_Target";
    if (type == PuzzlePrepareTargetType::Puzzle) {
      // In the HUD a target counts as done only if nothing remains and nothing can generate more
      // of it, the same rule as in puzzle_is_target_complete.
      if (remaining <= 0 && !screen_puzzle_target_generator_exists(target.cid))
        look = "TargetChipHolder_Reset_CompleteHud";
    } else if (type == PuzzlePrepareTargetType::Level_Out_Of_Moves || type == PuzzlePrepareTargetType::Level_Quit) {
      // Here the remainder alone decides; generators are not asked. Types that match neither
      // branch keep the plain target look.
      look = remaining != 0 ? "TargetChipHolder_Reset_Failed" : "TargetChipHolder_Reset_Complete";
    }
    screen_puzzle_pose_holder_look(*h, look, false);
    // The out-of-moves and quit popups show what is still missing.
    const bool missing =
        type == PuzzlePrepareTargetType::Level_Out_Of_Moves || type == PuzzlePrepareTargetType::Level_Quit;
    // For a target of 20 with 6 still missing, the out-of-moves and quit popups print 6, while the
    // other types print 20.
    set_label(h->find_child("Count"), std::to_string(missing ? remaining : target.amount));
  }
}

void MainScreenPuzzle::screen_puzzle_pose_holder_look(engine::GameObject& holder, std::string_view clip, bool play) {
  auto* anim = holder.get_component<engine::ClipPlayer>();
  // A holder with the clip gets its look from it and returns; the code below is the fallback for
  // holders without one.
  if (anim && anim->has(clip)) {
    if (play) {
      anim->play(clip);
    } else {
      Util::anim_sample_zero(*anim, clip);
    }
    return;
  }
  // The fallback goes by the end of the name: "TargetChipHolder_Reset_CompleteHud" hides the count
  // and shows the check, "TargetChipHolder_Reset_Failed" does the opposite.
  const bool done = clip.ends_with("Complete") || clip.ends_with("CompleteHud");
  if (engine::GameObject* count = holder.find_child("Count")) count->set_active(!done);
  if (engine::GameObject* check = holder.find_child("Check")) check->set_active(done);
}

// The corner index must be 0 to 3, as it is used unchecked. A missing or hidden panel gives no
// value, which lets the caller tell it apart from a coordinate of 0.
std::optional<float> MainScreenPuzzle::screen_puzzle_hud_corner_world_x(int32_t hud_id, int corner) {
  engine::GameObject* g = hud_object(static_cast<HudId>(hud_id));
  if (!g || !g->active_in_hierarchy()) return std::nullopt;
  auto* rect = g->get_component<engine::RectTransform>();
  if (!rect) return std::nullopt;
  engine::Vec3 corners[4];
  rect->world_corners(corners);
  return screen_puzzle_screen_to_world({corners[corner].x, corners[corner].y}).x;
}

engine::Vec3 MainScreenPuzzle::screen_puzzle_screen_to_world(engine::Vec2 screen) const {
  const auto& spv = main().spv_ns;
  // A factor that is not yet set would divide by zero, so 1 is used in its place.
  const float c2s = spv.c2s > 0 ? spv.c2s : 1.0f;
  // The screen's centre becomes the origin: at a width of 1000 and a factor of 2, x = 750 gives
  // (750 - 500) / 2 = 125.
  return {(screen.x - static_cast<float>(spv.screen_width) * 0.5f) / c2s,
          (screen.y - static_cast<float>(spv.screen_height) * 0.5f) / c2s, 0};
}

// Keeps one world object per target at the place of its HUD holder, so that chips can fly towards
// it. The position is a snapshot: after the layout moves, it is out of date until the next call.
void MainScreenPuzzle::screen_puzzle_update_flight_targets() {
  for (int32_t i = 0; i < Board::MAX_TARGETS; ++i) {
    engine::GameObject* holder = sps_ns.hud_target_holders[static_cast<size_t>(i)].get();
    auto& proxy = sps_ns.flight_targets[static_cast<size_t>(i)];
    if (!holder) continue;
    // Created on first use and then moved, so that a reference to a proxy stays good between
    // updates.
    if (!proxy) proxy = engine::GameObject::create("FlightTarget" + std::to_string(i));
    auto* rect = holder->get_component<engine::RectTransform>();
    if (!rect) continue;
    engine::Vec3 corners[4];
    rect->world_corners(corners);
    // The mean of corners 0 and 2, which lie opposite each other, is the holder's centre.
    engine::Vec3 world =
        screen_puzzle_screen_to_world({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    proxy->transform().set_position(world);
  }
}

// ---- targets ----

bool MainScreenPuzzle::puzzle_is_target_complete(int16_t target_id) {
  int32_t index = -1;
  auto& entry = main().screen_puzzle_get_target_for_cid(target_id, index);
  // An id that is not among the level's targets counts as complete;
  // puzzle_is_target_complete_extended depends on this for chips with only one of their two ids
  // set.
  if (index < 0) return true;
  return entry.amount <= 0 && !screen_puzzle_target_generator_exists(entry.cid);
}

// Tells whether more of a target can still appear: from a generator on the board, in an overlay,
// or in a column's list of chips to come. A target at 0 is therefore not finished while this is
// true.
bool MainScreenPuzzle::screen_puzzle_target_generator_exists(int16_t target_id) {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  auto generates = [&](int16_t cid) {
    if (cid <= 0) return false;
    const ChipDefinition* def = spv.cdefs.find(cid);
    // The test for 0 keeps chips that generate nothing from matching a target id of 0.
    return def && def->generates_cid != 0 && def->generates_cid == target_id;
  };
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = board.get_cell_at_index(i);
    if (generates(cell.cd.cid) || generates(cell.ocd.cid)) return true;
  }
  // A negative maximum means that the board has no columns to look at.
  if (board.max.x < 0) return false;
  for (int32_t x = std::max(0, board.min.x); x <= std::min(Board::MAX_SIZE - 1, board.max.x); ++x) {
    const auto& css = board.pld.css[static_cast<size_t>(x)];
    // Entries already spawned no longer count, unless the column starts over: with 10 entries and
    // a counter at 7, entries 7 to 9 are searched, but a looping column is searched from 0.
    const int32_t k = css.should_loop ? 0 : spv.column_spawn_counter[static_cast<size_t>(x)];
    for (int32_t e = std::max(0, k); e < css.num_cids; ++e) {
      if (generates(css.cids[static_cast<size_t>(e)])) return true;
    }
  }
  return false;
}

bool MainScreenPuzzle::puzzle_is_target_complete_extended(int16_t cid) {
  const ChipDefinition* def = main().spv_ns.cdefs.find(cid);
  // With either id set, both the chip's own target and the linked one must be complete.
  if (def && (def->target_id != 0 || def->linked_target_id != 0) &&
      (!puzzle_is_target_complete(def->target_id) || !puzzle_is_target_complete(def->linked_target_id))) {
    return false;
  }
  const int16_t designated = main().puzzle_element_processor_get_designated_target_cid(cid);
  // Without a designated target there is nothing left to wait for.
  if (designated == 0) return true;
  const ChipDefinition* d = main().spv_ns.cdefs.find(designated);
  // A collector is reported as unfinished here, whatever its remaining amount is.
  if (d && d->is_collector) return false;
  return puzzle_is_target_complete(designated);
}

// ---- pointer taps ----

Board::Int2 MainScreenPuzzle::screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders(engine::Vec2 screen) {
  engine::UiSystem* ui = engine::UiSystem::current();
  // Without a UI system there are no hit areas to test, so the cell is computed from the position
  // alone.
  if (!ui) return main().screen_puzzle_calculate_cell_coord_from_screen_pos(screen);
  const float height = static_cast<float>(ui->screen().height);
  // The event system counts y from the opposite edge: at a height of 2000, a y of 300 is tested at
  // 1700. screen_puzzle_read_pointer makes the reverse change when it stores the press.
  const auto hits = ui->events().raycast_all({screen.x, height - screen.y});
  auto& board = main().spv_ns.board;
  for (const auto& hit : hits) {
    // UI hits are passed over, not treated as blocking; a press that a canvas took does not reach
    // the chips holder in the first place.
    if (hit.ui || !hit.object) continue;
    auto* view = hit.object->get_component_in_parent<Accessor_Chip>();
    if (!view) continue;
    // The view knows its chip by uid, not by cell, so the cell is looked up at the time of the
    // press. The first hit with an enabled cell wins.
    const Board::Cell& cell = board.find_chip_by_uid(view->uid());
    if (!cell.is_enabled) continue;
    return {cell.x, cell.y};
  }
  return {-1, -1};
}

// Goes from the cell's place in the chips holder to the world and then to the screen, so a moved
// or scaled holder is taken into account. Without a holder the result is a zero vector, which is
// no real position.
engine::Vec2 MainScreenPuzzle::screen_puzzle_cell_screen_pos(int32_t x, int32_t y) const {
  const auto& spv = main().spv_ns;
  const engine::GameObject* chips = spv.go_chips_holder.get();
  if (!chips) return {};
  const engine::Vec3 local = main().screen_puzzle_calculate_chip_pos(x, y, false);
  const engine::Vec3 world = chips->transform().transform_point({local.x, local.y, 0});
  return main().screen_puzzle_world_to_screen(world);
}

bool MainScreenPuzzle::screen_puzzle_read_pointer() {
  auto& spv = main().spv_ns;
  // The chips holder hears the presses that no canvas took (the event system tests
  // the UI first); the press's cell comes from the views' hit areas.
  if (engine::GameObject* chips = spv.go_chips_holder.get()) {
    // The listener is installed at the first poll and found again later, so that one press is not
    // stored by several listeners.
    if (!chips->get_component<engine::PointerEventRelay>()) {
      auto* relay = chips->add_component<engine::PointerEventRelay>();
      relay->add(engine::PointerEventType::Down, [this](engine::PointerEventData& data) {
        const engine::UiSystem* ui = engine::UiSystem::current();
        const float height = ui ? static_cast<float>(ui->screen().height) : 0.0f;
        // Only one press is kept: if two arrive between polls, the later one replaces the earlier.
        sps_ns.pending_press = engine::Vec2{data.position.x, height - data.position.y};
      });
    }
  }
  // Takes the press and clears it in one step, so it is handled once, even when it hits no cell.
  const std::optional<engine::Vec2> press = std::exchange(sps_ns.pending_press, std::nullopt);
  if (!press) return false;
  const Board::Int2 cell = screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders(*press);
  if (cell.x < 0) return false;
  spv.pending_tap = cell;
  return true;
}

// ---- level start ----

void MainScreenPuzzle::screen_puzzle_level_enter_banner_completed() {
  Main& m = main();
  auto& coroutines = m.spv_ns.coroutines;
  // Finished handles are removed first; otherwise the list would grow with each level start.
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(engine::Engine::current().scheduler().start(screen_puzzle_initial_bonus_processing(), &m,
                                                                   "screen_puzzle_initial_bonus_processing"));
}

// Runs the opening of a level in a fixed order: free boosters, extra moves, tutorial, streak
// boosters, chosen boosters, then the wait for their spawn clips. Only after that is the board
// released into the Fall state.
engine::Task MainScreenPuzzle::screen_puzzle_initial_bonus_processing() {
  Main& m = main();
  auto& spv = m.spv_ns;
  sps_ns.start_sequence_running = true;
  screen_puzzle_add_free_inboosters();
  engine::Task extra = screen_puzzle_add_extra_starting_moves();
  co_await extra;
  m.tutorial_execute(m.lvv_ns.active_level_td);
  if (spv.is_tutorial_active) {
    // The tutorial plays on a live board, so the turn logic is started for it. The loops below
    // then wait for its end and for the board to settle before more chips are placed.
    m.screen_puzzle_set_turn_state(TS::Fall, false);
    m.screen_puzzle_process_cell_groups();
    while (spv.is_tutorial_active) co_await engine::next_frame();
    while (spv.turn_state != TS::Waiting_User_Tap) co_await engine::next_frame();
  }
  // Set back after the tutorial has let the board run, so that the placements below happen in the
  // entering state.
  m.screen_puzzle_set_turn_state(TS::Entering_Level, false);
  std::vector<engine::Ref<engine::GameObject>> animations;
  std::vector<int16_t> placed;
  // The coroutine fills both lists by reference. This is sound because they live in this frame,
  // which stays suspended until the callee is done.
  engine::Task streak = screen_puzzle_streak_prebooster_placement(animations, placed);
  co_await streak;
  auto& pld = spv.board.pld;
  const bool had_preboosters = pld.num_pre_level_boosts > 0;
  if (had_preboosters) {
    // Undone near the end under the same condition. No path between leaves the coroutine, and a
    // new early return would leave the input disabled.
    m.input_disable_all();
    // Collected after the streak boosters are placed, so their cells no longer hold basic chips
    // and are not candidates.
    WeightedProbabilityList<int16_t> candidates = screen_puzzle_get_basic_chips();
    const Accessor_AnimationConfig* ac = m.main_vars_s.ac.get();
    const float delay = ac ? ac->prebooster_delay : 0.5f;
    for (int32_t i = 0; i < pld.num_pre_level_boosts; ++i) {
      const int16_t cid = pld.pre_level_boosts[static_cast<size_t>(i)];
      // Maps a booster to its counter and item slot: rocket 0, bomb 1, disco 2. Another id gives
      // -1 and is placed without being counted or paid for.
      auto counter_of = [](int16_t c) {
        if (Board::is_power_up_rocket(c)) return 0;
        if (c == Board::power_up_bomb_id) return 1;
        if (Board::is_power_up_disco(c)) return 2;
        return -1;
      };
      // A disco without a colour has nothing to draw: it is skipped and its item kept.
      if (cid == 0) continue;
      auto& used = m.av_ns.ppa.num_prebooster_used;
      if (candidates.count() == 0) {
        // Not placed, not consumed: the play's counts say so.
        for (int32_t r = i; r < pld.num_pre_level_boosts; ++r) {
          const int32_t c = counter_of(pld.pre_level_boosts[static_cast<size_t>(r)]);
          if (c >= 0) used[static_cast<size_t>(c)] = 0;
        }
        m.ds.save(true);
        break;
      }
      const int32_t counter = counter_of(cid);
      if (counter >= 0) ++used[static_cast<size_t>(counter)];
      if (counter >= 0 && m.ds.data) {
        static constexpr GameVirtualItem ITEMS[3] = {GameVirtualItem::Prebooster_1, GameVirtualItem::Prebooster_2,
                                                     GameVirtualItem::Prebooster_3};
        // At level index 8 the booster is placed and counted, but takes nothing from the player's
        // stock.
        m.ds.data->dec_vi_amount(ITEMS[counter], pld.level_index == 8 ? 0 : 1);
        // Saved before the chip is placed and once per booster, so leaving halfway through has
        // paid for those begun and not for the rest.
        m.ds.save(true);
      }
      // The -1 asks for a random cell. The draw also removes that cell from the candidates, so two
      // boosters do not land on one.
      const int16_t cell = place_prebooster(cid, candidates, animations, -1);
      placed.push_back(cell);
      const Board::Cell& anchor = spv.board.get_cell_at_index(cell);
      // Read after the placement, so this is the booster's uid and not that of the chip it
      // replaced. Three slots are filled at most.
      if (i < 3) spv.pre_level_boost_chip_uids[static_cast<size_t>(i)] = anchor.cd.uid;
      // The pause separates two boosters, so there is none after the last.
      if (i + 1 < pld.num_pre_level_boosts) {
        engine::Task wait = wait_unscaled(delay);
        co_await wait;
      }
    }
  }
  // The spawn clips run until their first "dummy" marker.
  for (;;) {
    bool playing = false;
    for (auto& ref : animations) {
      engine::GameObject* g = ref.get();
      // A destroyed or hidden chip is ignored; waiting for its clip could keep the sequence from
      // ending.
      if (!g || !g->active_in_hierarchy()) continue;
      if (auto* view = g->get_component<Accessor_Chip>()) {
        for (const char* clip : {"Spawn", "H_Spawn", "V_Spawn"}) {
          if (view->anim.is_playing(clip)) {
            playing = true;
            break;
          }
        }
      }
    }
    if (!playing) break;
    co_await engine::next_frame();
  }
  for (int16_t cell : placed) {
    const Board::Cell& anchor = spv.board.get_cell_at_index(cell);
    // The chip may have lost its view during the wait, hence the test. Idle starts only now
    // because it would cut off the spawn clip.
    if (anchor.cd.acc) anchor.cd.acc->play_idle(false);
  }
  // Tied to the same flag as the disabling call, so that the two stay paired.
  if (had_preboosters) m.input_enable_all();
  m.screen_puzzle_set_turn_state(TS::Fall, false);
  m.screen_puzzle_process_cell_groups();
  sps_ns.placed_cells = placed;
  ++sps_ns.start_sequences_run;
  // Cleared last, once the counters and the list of cells are complete, so a reader that sees
  // false finds finished results.
  sps_ns.start_sequence_running = false;
}

// Decides for each in-level booster whether it is free in this level.
void MainScreenPuzzle::screen_puzzle_add_free_inboosters() {
  Main& m = main();
  const auto& td = m.lvv_ns.active_level_td;
  const std::string first = td ? td->tutorial_id() : std::string();
  static constexpr GameVirtualItem ITEMS[3] = {GameVirtualItem::Inbooster_1, GameVirtualItem::Inbooster_2,
                                               GameVirtualItem::Inbooster_3};
  for (int32_t i = 1; i <= 3; ++i) {
    const GameVirtualItem item = ITEMS[i - 1];
    // A tutorial whose id contains "Inbooster2" makes the second booster free, so tutorial ids
    // carry meaning here and cannot be renamed freely.
    const bool from_tutorial = td && first.find("Inbooster" + std::to_string(i)) != std::string::npos;
    const bool free = from_tutorial || (m.ds.data && m.timed_vi_is_unlimited_active(item));
    // Written for false as well, so that a free booster of the previous level does not carry over.
    m.spv_ns.board.set_timed_free_vi_available(static_cast<int32_t>(item), free);
  }
}

engine::Task MainScreenPuzzle::screen_puzzle_add_extra_starting_moves() {
  Main& m = main();
  if (!m.ds.data) co_return;
  // Unlimited levels keep their look: the item would be spent for nothing.
  if (m.spv_ns.board.pld.max_moves == Board::PuzzleLevelData::NO_MOVE_LIMIT) co_return;
  bool from_streak = false;
  for (const Value& reward : streak_stage_rewards(m)) {
    from_streak = from_streak || reward_item(m, reward) == GameVirtualItem::Extra_Starting_Moves;
  }
  // The streak reward is looked at first, and if it grants the moves, no item is spent. Otherwise
  // one item is used, and with none in stock there is no bonus.
  if (!from_streak) {
    if (m.ds.data->get_vi_amount(GameVirtualItem::Extra_Starting_Moves) <= 0) co_return;
    m.ds.data->dec_vi_amount(GameVirtualItem::Extra_Starting_Moves, 1);
  }
  engine::GameObject* header = nullptr;
  if (engine::GameObject* targets = hud_object(HudId::Panel_Targets)) {
    header = targets->find_child("Root/TargetPanel/Header");
  }
  // The animation is optional: without the header or the template file the moves are still counted
  // up.
  if (header &&
      engine::Engine::current().files().find_resource(std::string("templates/") + TWEEN_3MOVES_TEMPLATE + ".json")) {
    engine::TemplateLibrary templates(engine::Engine::current().files());
    engine::Ref<engine::GameObject> tween(templates.instantiate(TWEEN_3MOVES_TEMPLATE, &header->transform(), {}));
    if (tween) {
      auto* player = tween->get_component<engine::ClipPlayer>();
      while (tween && player && player->is_playing()) co_await engine::next_frame();
      // The object is tested again after the wait, since it may have been destroyed while the
      // coroutine was suspended.
      if (tween) engine::GameObject::destroy(tween.get());
    }
  }
  engine::Task pause = wait_unscaled(0.1);
  co_await pause;
  // Read once before counting, so each step adds to the same base: 25 moves show as 26, 27 and 28,
  // with 0.2 seconds between.
  const int32_t base = m.spv_ns.board.pld.max_moves;
  for (int32_t added = 1; added <= 3; ++added) {
    m.screen_puzzle_ui_update_remaining_moves(base + added, false);
    if (added < 3) {
      engine::Task step = wait_unscaled(0.2);
      co_await step;
    }
  }
  m.ds.save(true);
}

// Turns the streak rewards into groups of chips first and places them afterwards. The kinds are
// thus drawn before the cells, an order that has to stay if the same seed is to give the same
// start.
engine::Task MainScreenPuzzle::screen_puzzle_streak_prebooster_placement(
    std::vector<engine::Ref<engine::GameObject>>& animations, std::vector<int16_t>& placed) {
  Main& m = main();
  auto& spv = m.spv_ns;
  // Two lists of cells: this one holds those with an eligible neighbour and is preferred, so that
  // a pair has room. The other holds each eligible cell and serves once the first is empty.
  WeightedProbabilityList<int16_t> streak = screen_puzzle_powerup_placement_for_streak_get_basic_chips();
  WeightedProbabilityList<int16_t> basic = screen_puzzle_get_basic_chips();
  std::vector<std::vector<int16_t>> groups;
  for (const Value& reward : streak_stage_rewards(m)) {
    const auto item = reward_item(m, reward);
    if (!item || (*item != GameVirtualItem::Prebooster_1 && *item != GameVirtualItem::Prebooster_2 &&
                  *item != GameVirtualItem::Prebooster_3)) {
      continue;
    }
    // A missing or non-integer amount counts as 0, so the reward places nothing.
    const int32_t amount =
        reward.contains("amount") && reward["amount"].is_number_integer() ? reward["amount"].get<int32_t>() : 0;
    const bool adjacent = reward.contains("is_adjacent_to_last") && reward["is_adjacent_to_last"].is_boolean() &&
                          reward["is_adjacent_to_last"].get<bool>();
    for (int32_t n = 0; n < amount; ++n) {
      // The bomb is the value for Prebooster_2; the branches below replace it for the other two.
      int16_t cid = Board::power_up_bomb_id;
      if (*item == GameVirtualItem::Prebooster_1) {
        // The lowest bit of the draw is 0 or 1 and picks one of the two rocket directions.
        cid = Board::power_up_rocket_ids[static_cast<size_t>(m.rnd_puzzle.next() & 1)];
      } else if (*item == GameVirtualItem::Prebooster_3) {
        WeightedProbabilityList<int16_t> colours;
        for (size_t c = 0; c < Board::basic_chip_ids.size(); ++c) {
          for (const auto& w : spv.board.pld.spawn_weights) {
            if (w.cid == Board::basic_chip_ids[c] && w.weight > 0) {
              // The disco ids are taken as consecutive and in the order of the basic chips: the
              // colour at c = 2 gives the first disco id plus 2. Only colours that this level
              // spawns are offered, with equal weight.
              colours.add(static_cast<int16_t>(Board::power_up_disco_ids[0] + c), 100);
            }
          }
        }
        // No colour to draw: the disco is left out.
        if (colours.count() == 0) continue;
        cid = colours.get_random_item_and_remove(m.rnd_puzzle);
      }
      // An adjacent chip joins the last group: a rocket followed by an adjacent bomb becomes
      // {rocket, bomb}. With no group yet it starts its own.
      if (adjacent && !groups.empty()) {
        groups.back().push_back(cid);
      } else {
        groups.push_back({cid});
      }
    }
  }
  // Leaves before the input is disabled, so nothing has to be undone.
  if (groups.empty()) co_return;
  const Accessor_AnimationConfig* ac = m.main_vars_s.ac.get();
  const float delay = ac ? ac->prebooster_delay : 0.5f;
  const float interval = ac ? ac->streak_to_prebooster_interval : 0.5f;
  // A placed cell has to leave both lists. place_prebooster removes it only from the list it draws
  // from, and from neither when it is given a cell.
  auto take = [&](int16_t index) {
    placed.push_back(index);
    streak.remove_item(index);
    basic.remove_item(index);
  };
  m.input_disable_all();
  for (size_t g = 0; g < groups.size() && (streak.count() > 0 || basic.count() > 0); ++g) {
    const auto& group = groups[g];
    const int16_t first = place_prebooster(group[0], streak.count() > 0 ? streak : basic, animations, -1);
    take(first);
    if (group.size() >= 2) {
      int16_t neighbour = -1;
      // The first eligible neighbour is taken, so the order of neighbour_index_deltas sets the
      // preference. The cell just used does not qualify any more, because it holds a booster now.
      for (int32_t d : spv.neighbour_index_deltas) {
        const int32_t i = first + d;
        if (i >= 0 && i < Board::NUM_CELLS &&
            is_cell_eligible_for_powerup_placement(spv.board.get_cell_at_index_safe(i))) {
          neighbour = static_cast<int16_t>(i);
          break;
        }
      }
      engine::Task wait = wait_unscaled(delay);
      co_await wait;
      // No neighbour and no cell left: the second chip is skipped.
      if (neighbour >= 0 || streak.count() > 0 || basic.count() > 0) {
        // If no neighbour was found, the index is still -1, which makes place_prebooster draw a
        // random cell; the pair is then placed apart.
        const int16_t second = place_prebooster(group[1], streak.count() > 0 ? streak : basic, animations, neighbour);
        take(second);
      }
    }
    if (g + 1 < groups.size()) {
      engine::Task wait = wait_unscaled(delay);
      co_await wait;
    }
  }
  m.input_enable_all();
  // Keeps a gap before the chosen boosters follow; with nothing placed there is nothing to
  // separate.
  if (!placed.empty()) {
    engine::Task wait = wait_unscaled(interval);
    co_await wait;
  }
}

// Replaces the chip of one cell with a booster and returns the cell used. An index of -1 draws a
// cell from the list, which must not be empty; another index is used as given and the list is left
// alone.
int16_t MainScreenPuzzle::place_prebooster(int16_t cid, WeightedProbabilityList<int16_t>& list,
                                           std::vector<engine::Ref<engine::GameObject>>& animations, int16_t index) {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (index == -1) {
    // At level index 8 a drawn rocket always takes the second direction, whichever was asked for.
    if (spv.board.pld.level_index == 8 && Board::is_power_up_rocket(cid)) cid = Board::power_up_rocket_ids[1];
    index = list.get_random_item_and_remove(m.rnd_puzzle);
  }
  Board::Cell& cell = spv.board.get_cell_at_index(index);
  engine::Ref<engine::GameObject> old_view;
  // The old view is remembered before the damage, because afterwards the cell refers to the new
  // chip's view.
  if (cell.cd.acc) old_view = &cell.cd.acc->game_object();
  m.damage_chip(index, -1, -1, false, false, false, false, -1);
  Board::Cell& anchor = spv.board.get_cell_at_index(index);
  anchor.cd.cid = cid;
  // Needs the new cid in the cell, so it comes after the assignment above.
  m.screen_puzzle_prepare_chip_for_cell(index);
  const char* clip = cid == Board::power_up_rocket_ids[0]   ? "H_Spawn"
                     : cid == Board::power_up_rocket_ids[1] ? "V_Spawn"
                                                            : "Spawn";
  m.main_sound_play_sfx(SoundID::Puzzle_Powerup_Creation, -1, 0.01f);
  if (Accessor_Chip* view = anchor.cd.acc) {
    if (view->anim.has(clip)) view->anim.play(clip);
    // Added even if the clip is missing; the wait in the start sequence then finds nothing playing
    // and goes on.
    animations.emplace_back(&view->game_object());
  }
  if (old_view && old_view->active_in_hierarchy()) {
    // The old chip shrinks away under the new one. The shared id puts this tween among the board's
    // own, so it can be ended together with them.
    engine::tweens::scale(old_view->transform(), 0.0f, 0.1)->set_id(Main::BOARD_TWEEN_ID);
  }
  m.screen_puzzle_process_cell_groups();
  return index;
}

bool MainScreenPuzzle::is_cell_eligible_for_powerup_placement(const Board::Cell& cell) {
  // Basic chips only: boosters, other elements and empty cells are not replaced.
  if (!cell.is_enabled || !Board::is_basic_chip(cell.cd.cid)) return false;
  if (cell.ocd.cid == 0) return true;
  const ChipDefinition* def = main().spv_ns.cdefs.find(cell.ocd.cid);
  // An overlay rules a cell out only if its definition shields the chip below; an overlay without
  // a definition does not.
  return !def || !def->prevents_underlay_power_up_damage;
}

WeightedProbabilityList<int16_t> MainScreenPuzzle::screen_puzzle_get_basic_chips() {
  WeightedProbabilityList<int16_t> list;
  auto& board = main().spv_ns.board;
  for (int16_t i = 0; i < Board::NUM_CELLS; ++i) {
    // Equal weights make each eligible cell equally likely.
    if (is_cell_eligible_for_powerup_placement(board.get_cell_at_index(i))) list.add(i, 1);
  }
  return list;
}

WeightedProbabilityList<int16_t> MainScreenPuzzle::screen_puzzle_powerup_placement_for_streak_get_basic_chips() {
  WeightedProbabilityList<int16_t> list;
  auto& spv = main().spv_ns;
  for (int16_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = spv.board.get_cell_at_index(i);
    if (!is_cell_eligible_for_powerup_placement(cell)) continue;
    // Recovers column and row from the index: with a side of 10, index 23 is x = 3, y = 2.
    const int32_t x = i % Board::MAX_SIZE, y = i / Board::MAX_SIZE;
    for (const auto& d : spv.neighbour_deltas) {
      if (is_cell_eligible_for_powerup_placement(spv.board.get_cell_at_safe(x + d.x, y + d.y))) {
        list.add(i, 1);
        // Stops at the first eligible neighbour, so that a cell is entered once and not favoured
        // for having several.
        break;
      }
    }
  }
  return list;
}

// ---- --level ----

std::optional<std::string> MainScreenPuzzle::screen_puzzle_start_level_text(const std::string& level_text,
                                                                            int32_t seed) {
  Main& m = main();
  auto& spv = m.spv_ns;
  // Reads straight into the live board. On an error the text is returned and neither the seed nor
  // the screen is changed.
  LevelLoadResult result = Board::load_level_from_string(level_text, spv.board, spv.cdefs, spv.serializers);
  if (!result) return result.error;
  // Seeded before the screen starts, so the draws of the start sequence repeat for the same level
  // text and seed.
  m.rnd_puzzle = Random(seed);
  engine::Log::info("[recording] SEED: " + std::to_string(seed));
  {
    // As the play button records a play: here without pre-level boosters.
    const auto& pld = spv.board.pld;
    m.analytics_puzzle_recording_start(pld.level_index, pld.curve_group, pld.curve_variant, pld.variant, pld.version,
                                       pld.max_moves, seed);
    m.analytics_puzzle_recording_num_preboosters(0);
    m.analytics_puzzle_recording_num_rndcount(0);
  }
  // Cleared first, so a level without a tutorial does not run the one of the level before.
  m.lvv_ns.active_level_td.reset();
  if (spv.board.pld.tutorial_id && !spv.board.pld.tutorial_id->empty()) {
    m.lvv_ns.active_level_td =
        Tutorial::load_level_tutorial(engine::Engine::current().files(), *spv.board.pld.tutorial_id);
  }
  sps_ns.level_loaded = true;
  // The start is passed as a callback because the banner belongs on the puzzle screen, which this
  // call first has to switch to.
  m.popup_switch_to_screen(ScreenID::Puzzle, false, true, false, [this] { screen_puzzle_start(false); });
  return std::nullopt;
}

Value MainScreenPuzzle::screen_puzzle_level_state_json() {
  // Before a level is loaded through screen_puzzle_start_level_text the result is a null value,
  // not an object with empty fields.
  if (!sps_ns.level_loaded) return Value();
  const auto& spv = main().spv_ns;
  const auto& board = spv.board;
  Value out = Value::object();
  out["index"] = board.pld.level_index;
  out["state"] = std::string(enum_name(spv.turn_state));
  out["moves_left"] = spv.remaining_moves;
  Value targets = Value::array();
  // The number of targets comes from the level data, so it is limited to the size of the array
  // read below.
  const int32_t count = std::min<int32_t>(board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    targets.push_back({{"cid", spv.remaining_targets[i].cid}, {"amount", spv.remaining_targets[i].amount}});
  }
  out["targets"] = std::move(targets);
  out["result"] = std::string(enum_name(spv.puzzle_complete_result_state));
  Value cells = Value::array();
  Value overlays = Value::array();
  for (const auto& cell : board.cells) {
    // Both arrays gain one entry per cell, so the same index in "cells" and "overlays" means the
    // same cell.
    cells.push_back(cell.cd.cid);
    overlays.push_back(cell.ocd.cid);
  }
  out["cells"] = std::move(cells);
  out["overlays"] = std::move(overlays);
  main().screen_puzzle_level_complete_state_json(out);
  return out;
}

// ---- by name ----

namespace {

template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainScreenPuzzle::*fn)(A...)) {
  // The lambda applies the member pointer to the Main it is given, so one registered call serves
  // whichever Main is passed in.
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// Lists the handlers reached by name. Methods called directly from code, such as
// screen_puzzle_start, are not in the table.
void MainScreenPuzzle::register_screen_puzzle_calls(CallRegistry<Main>& calls) {
  add_call(calls, "screen_puzzle_init", &MainScreenPuzzle::screen_puzzle_init);
  add_call(calls, "screen_puzzle_opened", &MainScreenPuzzle::screen_puzzle_opened);
  add_call(calls, "screen_puzzle_finit", &MainScreenPuzzle::screen_puzzle_finit);
  add_call(calls, "screen_puzzle_back_clicked", &MainScreenPuzzle::screen_puzzle_back_clicked);
  add_call(calls, "on_screen_puzzle_tap_2_skip_clicked", &MainScreenPuzzle::on_screen_puzzle_tap_2_skip_clicked);
  add_call(calls, "screen_puzzle_level_enter_banner_completed",
           &MainScreenPuzzle::screen_puzzle_level_enter_banner_completed);
}

}  // namespace Tovu
