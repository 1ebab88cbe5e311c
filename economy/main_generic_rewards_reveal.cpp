// The reveal of a pending record on the reward panel: a box that flies in and opens
// (or the items alone), the widgets in their slots, and their flight to the
// heads-up items; and the overlay's scene.

#include <algorithm>
#include <array>

#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/hud_item.h"
#include "shell/main_shell.h"

namespace Tovu {

namespace {

constexpr const char* TAG = "[generic-rewards] ";

void log(const std::string& text) { engine::Log::info(TAG + text); }

// Plays the clip when the player has it; false otherwise.
bool play(engine::ClipPlayer* p, const std::string& clip) {
  if (!p || !p->has(clip)) return false;
  p->play(clip);
  return true;
}

// When the player or the clip is missing, every entry is zero, so a caller that computes t[1] -
// t[0] gets a flight of zero length with no delay instead of an error.
std::array<float, 10> dummy_times(engine::ClipPlayer* p, const std::string& clip) {
  if (!p || !p->has(clip)) return {};
  return MainShell::find_first_n_dummy_times(p->state(clip)->clip(), 2);
}

// Without a player the wait is already satisfied, so a reveal whose panel has no clip player moves
// on instead of hanging.
engine::WaitUntil while_playing(engine::ClipPlayer* p, std::string clip = {}) {
  if (!p) return engine::wait_until([] { return true; });
  return engine::wait_while_playing(*p, std::move(clip));
}

bool in_group(const Value& item, const char* key, const std::vector<std::string_view>& names) {
  // An item that is no object, lacks the key or holds something other than a string belongs to no
  // group. The type is tested before get_ref, which needs a string.
  if (!item.is_object()) return false;
  const auto it = item.find(key);
  if (it == item.end() || !it->is_string()) return false;
  const std::string& v = it->get_ref<const std::string&>();
  return std::any_of(names.begin(), names.end(), [&v](std::string_view n) { return v == n; });
}

}  // namespace

// ---- display order ----

int32_t MainGenericRewards::generic_rewards_display_rank(const Value& item) {
  // The position in this table is the rank, so reordering the rows changes the display order. The
  // views point at string literals, which outlive the static table.
  static const std::vector<std::vector<std::string_view>> groups = {
      {"showroom_category_unlock", "showroom_subcategory_unlock", "showroom_item_unlock", "showroom_item"},
      {"life"},
      {"gems"},
      {"coin"},
      {"money"},
  };
  // Both keys are tried for one group before the next group, so the lowest matching group wins
  // whichever key matched. An item with virtual_item_type "money" and currency_type "gems" gets 2,
  // not 4.
  for (size_t g = 0; g < groups.size(); ++g) {
    if (in_group(item, "virtual_item_type", groups[g]) || in_group(item, "currency_type", groups[g])) {
      return static_cast<int32_t>(g);
    }
  }
  // Nothing matched, so the item ranks after all groups: five rows give 5.
  return static_cast<int32_t>(groups.size());
}

void MainGenericRewards::generic_rewards_sort_for_display(std::vector<Value>& items) {
  // Items coin A, life, coin B have the ranks 3, 1, 3 and come out as life, coin A, coin B.
  std::stable_sort(items.begin(), items.end(), [](const Value& a, const Value& b) {
    return generic_rewards_display_rank(a) < generic_rewards_display_rank(b);
  });
}

bool MainGenericRewards::generic_rewards_is_plain_name(std::string_view name) {
  // An empty name is refused here because all_of returns true for an empty range.
  if (name.empty()) return false;
  // The ranges are spelled out, so the locale plays no part, and unsigned char keeps bytes above
  // 127 from turning negative. Slashes and dots fail the test, so the name stays a single path
  // segment when it is put into "Boxes/<name>/Prefab".
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void MainGenericRewards::generic_rewards_alias_clips(engine::ClipPlayer& player) {
  for (engine::ClipState* st : player.states()) {
    const std::string& name = st->name();
    // For "Chest_Big_Enter" the last underscore is at 9, which gives "Enter". A name without an
    // underscore, or one that ends in it, has no suffix to use and is skipped.
    const size_t cut = name.rfind('_');
    if (cut == std::string::npos || cut + 1 >= name.size()) continue;
    const std::string short_name = name.substr(cut + 1);
    // A short name already present is kept, so of two clips with the same suffix the first one
    // visited gets it. It also makes repeated calls harmless, which matters because the slot
    // widgets go through here again on each reveal.
    if (!player.has(short_name)) player.add_clip(st->clip_ptr(), short_name);
  }
}

// ---- the reveal ----

engine::Task MainGenericRewards::generic_rewards_execute_rd_box_and_rewards_helper(bool is_called_for_box) {
  // The box part runs first: fly in, wait for a tap, open. The items part follows for both kinds
  // of reveal: fill the slots, wait for a tap, fly to the heads-up items, then clear up. With
  // is_called_for_box set but no usable box, the first part is skipped and the record is shown as
  // items alone.
  Main& m = main();
  log(std::string("generic_rewards_execute_rd_box_and_rewards_helper is_box: ") +
      (is_called_for_box ? "True" : "False"));
  // Taken once before the first suspension, so both messages below carry the same name. Without a
  // record it is empty and they carry just "Reward_".
  const std::string reward_name = grv_ns.ad ? reward_id_text(static_cast<RewardId>(grv_ns.ad->reward_id)) : "";
  if (grv_s.go_panel_rewards) grv_s.go_panel_rewards->set_active(true);
  play(grv_s.go_panel_rewards_anim.get(), "Enter");
  generic_rewards_header_enter();

  // Stays null for a plain items reveal, an unusable box name, no running engine, no boxes root or
  // a missing template. Each of these leads to the items part.
  engine::GameObject* box = nullptr;
  if (is_called_for_box) {
    const std::string box_name =
        grv_ns.cfg.is_object() && grv_ns.cfg.contains("box_name") && grv_ns.cfg["box_name"].is_string()
            ? grv_ns.cfg["box_name"].get<std::string>()
            : std::string();
    engine::Engine* engine = engine::Engine::current_or_null();
    if (!generic_rewards_is_plain_name(box_name)) {
      engine::Log::error(std::string(TAG) + "error: box_name '" + box_name + "' is no plain name; shown as Items");
    } else if (engine && grv_s.tr_boxes_root) {
      engine::TemplateLibrary templates(engine->files());
      box = templates.instantiate("Boxes/" + box_name + "/Prefab", grv_s.tr_boxes_root.get(), {});
      if (!box)
        engine::Log::error(std::string(TAG) + "error: no box template Boxes/" + box_name + "/Prefab; shown as Items");
    }
  }
  // Stored for an items-only reveal as well: the null replaces an earlier box and makes the
  // teardown after the second tap skip itself.
  box_ = box;

  if (box) {
    engine::ClipPlayer* box_anim = box->get_component<engine::ClipPlayer>();
    // The box's clips may carry prefixed names, so the aliases must exist before "Enter", "Idle"
    // and "Exit" are looked up below.
    if (box_anim) generic_rewards_alias_clips(*box_anim);
    std::array<float, 10> t = dummy_times(box_anim, "Enter");
    engine::Transform& root = *grv_s.tr_boxes_root;
    // The root is put at the reference position and the box sits at the root's origin, so moving
    // and scaling the root alone carries the box.
    root.set_position(grv_ns.ref_position);
    box->transform().set_local_position(engine::Vec3::zero());
    box->transform().set_local_scale(engine::Vec3::one());
    // The root's scale is chosen so that the box starts at the reference size. With the root at
    // scale 1, a box of world scale 2 and a reference of 0.5 give s = 0.25, so the box appears at
    // 0.5. Only x is read, so the scale is uniform, and a zero world scale falls back to 1 to
    // avoid the division.
    const float box_world = box->transform().lossy_scale().x;
    const float s = box_world != 0 ? grv_ns.ref_scale.x / box_world : 1.0f;
    root.set_local_scale({s, s, s});
    // The flight lasts from the first to the second dummy time of "Enter". If the second is not
    // later, as with 0.4 and 0, the duration is clamped to 0.
    const double flight = std::max(0.0f, t[1] - t[0]);
    engine::tweens::move_local(root, engine::Vec3::zero(), flight)->set_id(TWEEN_ID);
    engine::tweens::scale(root, 1.0f, flight)->set_id(TWEEN_ID);
    if (grv_s.go_boxes) grv_s.go_boxes->set_active(true);
    play(grv_s.go_boxes_anim.get(), "Enter");
    // "Idle" is queued only if "Enter" really started, so it follows the entrance and does not
    // replace it.
    if (play(box_anim, "Enter") && box_anim->has("Idle")) box_anim->play_queued("Idle");
    {
      engine::WaitUntil boxes_entered = while_playing(grv_s.go_boxes_anim.get());
      co_await boxes_entered;
    }
    engine::Log::info("[tutorial] Rewards Shown");
    m.mhub_send(
        MHubMessage{MHubMessageType::Generic_Rewards, "Generic_Rewards_Chest_Shown", "Reward_" + reward_name, {}});
    if (grv_s.txt_action) grv_s.txt_action->set_text("Tap to Open");
    generic_rewards_action_enter();
    {
      // The prompt's entrance has to finish before the tap wait begins. The handle is copied
      // because co_action is shared state that a later part call can replace.
      engine::TaskHandle action = grv_ns.co_action;
      if (!action.done()) co_await action;
    }
    {
      engine::Task tap = generic_rewards_wait_for_tap();
      co_await tap;
    }
    generic_rewards_action_exit();
    Util::haptic(Util::HapticFeedbackType::Low_Intensity);
    // From here t holds the times of the "Exit" clip; the entrance times are no longer needed.
    t = dummy_times(box_anim, "Exit");
    play(box_anim, "Exit");
    play(grv_s.go_boxes_anim.get(), "Exit");
    const float open_at = t[0];
    engine::Ref<engine::ClipPlayer> box_ref = box_anim;
    // The items appear at the first dummy time of the box's "Exit" clip, while the rest of that
    // clip plays on. A destroyed box, or a clip that is missing or has already stopped, also ends
    // the wait, so the reveal cannot get stuck here.
    engine::WaitUntil opened = engine::wait_until([box_ref, open_at] {
      engine::ClipPlayer* p = box_ref.get();
      if (!p || !p->is_playing("Exit")) return true;
      return p->state("Exit")->time() >= open_at;
    });
    co_await opened;
  }
  if (grv_s.go_rewards) grv_s.go_rewards->set_active(true);
  play(grv_s.go_rewards_anim.get(), "Enter");
  // Fills and starts the slots right after their parent panel is activated; the wait below then
  // covers the panel's own clip.
  generic_rewards_execute_rd_rewards_helper_enter();

  {
    engine::WaitUntil items_entered = while_playing(grv_s.go_rewards_anim.get());
    co_await items_entered;
  }
  m.mhub_send(
      MHubMessage{MHubMessageType::Generic_Rewards, "Generic_Rewards_Items_Shown", "Reward_" + reward_name, {}});
  if (grv_s.txt_action) grv_s.txt_action->set_text("Tap to Continue");
  generic_rewards_action_enter();
  {
    engine::TaskHandle action = grv_ns.co_action;
    if (!action.done()) co_await action;
  }
  {
    engine::Task tap = generic_rewards_wait_for_tap();
    co_await tap;
  }
  generic_rewards_action_exit();
  // The opened box is removed once the second tap has come and before the items take off.
  if (box_) {
    engine::GameObject::destroy(box_.get());
    box_ = nullptr;
    if (grv_s.go_boxes) grv_s.go_boxes->set_active(false);
  }
  generic_rewards_header_exit();
  generic_rewards_description_exit();
  play(grv_s.go_rewards_anim.get(), "Exit");
  play(grv_s.go_panel_rewards_anim.get(), "Exit");
  {
    // Returns only when every flight has landed. The record is applied inside it, when the first
    // widget arrives, so by the next line the ledger may already have changed.
    engine::Task flight = generic_rewards_execute_rd_rewards_helper_exit();
    co_await flight;
  }
  // The extra pause is taken only when the double rewards flag is set and the check finds no
  // multiple reward, asked after the flights and not before.
  if (m.spv_ns.is_double_rewards_active && !generic_rewards_check_multiple_reward_exists()) {
    co_await engine::wait_seconds(DOUBLE_REWARDS_LINGER_SECONDS);
  }
  {
    engine::Ref<engine::ClipPlayer> items = grv_s.go_rewards_anim;
    engine::Ref<engine::ClipPlayer> panel = grv_s.go_panel_rewards_anim;
    // A missing player counts as finished. Both exit clips must end before the panels are
    // deactivated further down, otherwise they would be cut off.
    engine::WaitUntil exited = engine::wait_until(
        [items, panel] { return !(items && items->is_playing()) && !(panel && panel->is_playing()); });
    co_await exited;
  }
  // Undoes the show_hide calls made for the flights. The list can hold an id twice when two items
  // share a target; that id is then hidden twice.
  for (HudId id : grv_ns.enabled_huds) HudItem::show_hide(id, false, true, false);
  HudItem::refresh(true);
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  if (grv_s.go_rewards) grv_s.go_rewards->set_active(false);
  if (grv_s.go_panel_rewards) grv_s.go_panel_rewards->set_active(false);
}

void MainGenericRewards::generic_rewards_execute_rd_rewards_helper_enter() {
  log("generic_rewards_execute_rd_rewards_helper_enter");
  // All slots are cleared first because the exit helper treats each active slot as a flight; one
  // left over from a longer record would fly again. Without a record they stay hidden and nothing
  // flies.
  for (auto& slot : grv_s.go_reward_items) {
    if (slot) slot->set_active(false);
  }
  if (!grv_ns.ad) return;
  // Sorting works on a copy, so the record that is applied later keeps its own order.
  std::vector<Value> items = grv_ns.ad->rewards;
  generic_rewards_sort_for_display(items);
  // With 8 items, the first 6 in display order get a slot and the other 2 are only named in this
  // warning. The record is applied as a whole, not by slot.
  if (items.size() > static_cast<size_t>(NUM_SLOTS)) {
    engine::Log::warning(std::string(TAG) + "reward " + std::to_string(grv_ns.ad->reward_id) + " holds " +
                         std::to_string(items.size()) + " items; the first " + std::to_string(NUM_SLOTS) +
                         " are shown, all are applied");
  }
  size_t next = 0;
  for (const Value& item : items) {
    if (next >= grv_s.go_reward_items.size()) break;
    engine::GameObject* slot = grv_s.go_reward_items[next++].get();
    if (!slot) continue;
    slot->set_active(true);
    // Each slot in turn becomes the last child, so the sibling order ends up equal to the display
    // order, even after earlier landings have put slots back in a different order.
    slot->transform().set_as_last_sibling();
    Accessor_Reward* w = slot->get_component_in_children<Accessor_Reward>(true);
    if (w) {
      if (w->anim) generic_rewards_alias_clips(*w->anim);
      w->game_object().set_active(true);
      w->set_reward_record(item);
      // The flight moves and scales these transforms, so they are brought back to rest before the
      // widget is shown again.
      w->transform().reset_local();
      if (w->root) w->root->transform().reset_local();
    }
    play(slot->get_component<engine::ClipPlayer>(), "Enter");
    if (w) w->play_anim("Enter");
  }
}

engine::Task MainGenericRewards::generic_rewards_execute_rd_rewards_helper_exit() {
  Main& m = main();
  log("generic_rewards_execute_rd_rewards_helper_exit");
  m.main_sound_play_sfx(SoundID::Ui_Fly_Item, -1, 0.01f);
  // These three belong to one reveal and must be reset before the first tween starts: enabled_huds
  // lists what to hide afterwards, flights_ is what the loop at the end waits on, and applied_
  // lets the record be applied once.
  grv_ns.enabled_huds.clear();
  flights_ = 0;
  applied_ = false;

  struct Flight {
    engine::Ref<engine::GameObject> slot;
    Accessor_Reward* widget = nullptr;
    HudItem* target = nullptr;
  };
  std::vector<Flight> flights;
  for (auto& slot : grv_s.go_reward_items) {
    // The active slots are exactly those the enter helper filled.
    if (!slot || !slot->active_self()) continue;
    Accessor_Reward* w = slot->get_component_in_children<Accessor_Reward>(true);
    // A slot without a widget, a selected record or a heads-up item still becomes a flight, with a
    // null target. It finishes in place but counts like the others.
    const Accessor_Reward::RewardRecord* rec = w ? w->selected() : nullptr;
    HudItem* target = rec ? HudItem::get(rec->target_hud_id) : nullptr;
    // Targets are shown here and refreshed after the loop, before the second loop asks them for
    // their collect positions. That is why the flights are collected first and started in a pass
    // of their own.
    if (target) {
      HudItem::show_hide(rec->target_hud_id, true, true, false);
      grv_ns.enabled_huds.push_back(rec->target_hud_id);
    }
    flights.push_back({slot, w, target});
  }
  HudItem::refresh(true);

  engine::Transform* flights_root = grv_s.tr_flights.get();
  for (Flight& f : flights) {
    engine::GameObject* slot = f.slot.get();
    // The old parent is remembered because the slot moves under the flights root, above the rest
    // of the overlay, and has to return on landing for the next reveal to find it in place.
    engine::Transform* old_parent = slot->transform().parent();
    if (flights_root) slot->transform().set_parent(flights_root, true);
    // Counted before the tween is created, so even a flight of zero length is matched by the
    // decrement in land.
    ++flights_;
    // The "Exit" clip sets the timing: dummy times of 0.2 and 0.7 mean a delay of 0.2 s and a
    // flight of 0.5 s. Without the clip, both are 0.
    std::array<float, 10> t = dummy_times(f.widget ? f.widget->anim.get() : nullptr, "Exit");
    const double duration = std::max(0.0f, t[1] - t[0]);
    // The widget's root is moved when there is one, which leaves the slot's own transform to its
    // clip; otherwise the slot itself moves.
    engine::Transform& moving = f.widget && f.widget->root ? f.widget->root->transform() : slot->transform();
    const float to_scale = f.target ? f.target->collect_target_scale : 1.0f;
    // Without a target the widget keeps its position and only scales to 1. The move tween is still
    // created because its completion lands the slot and can apply the record.
    const engine::Vec3 to_pos = f.target ? f.target->get_collect_target_pos() : moving.position();
    engine::tweens::scale(moving, to_scale, duration)->set_delay(t[0]).set_id(TWEEN_ID);
    // The completion runs frames later, so it holds references and checks each one instead of
    // relying on pointers that may have gone.
    engine::Ref<engine::GameObject> slot_ref = slot;
    engine::Ref<engine::Transform> parent_ref = old_parent;
    engine::Ref<engine::Transform> moving_ref = &moving;
    Accessor_Reward* widget = f.widget;
    engine::Ref<Accessor_Reward> widget_ref = widget;
    HudItem* target = f.target;
    engine::Ref<HudItem> target_ref = target;
    engine::tweens::move(moving, to_pos, duration)
        ->set_delay(t[0])
        .set_id(TWEEN_ID)
        .on_complete([this, &m, slot_ref, parent_ref, moving_ref, widget_ref, target_ref] {
          // Stays 0 when the target has no matching collect clip, and the landing is then
          // scheduled without delay.
          float length = 0;
          if (HudItem* hud = target_ref.get(); hud && hud->collect_anim) {
            std::string clip = hud->collect_anim_name;
            if (Accessor_Reward* w = widget_ref.get(); w && w->selected())
              clip += w->selected()->collect_anim_name_postfix;
            if (hud->collect_anim->has(clip)) {
              hud->collect_anim->play(clip);
              length = hud->collect_anim->state(clip)->clip().length();
            }
          }
          // The decrement comes first and depends on no object, so the wait at the end finishes
          // even if the slot or widget has been destroyed. The rest returns the slot to its
          // parent, hides it and resets the moved transform.
          auto land = [this, slot_ref, parent_ref, moving_ref, widget_ref] {
            --flights_;
            if (Accessor_Reward* w = widget_ref.get()) w->play_collect_sfx();
            if (engine::GameObject* s = slot_ref.get()) {
              if (engine::Transform* p = parent_ref.get()) s->transform().set_parent(p, false);
              s->set_active(false);
            }
            if (engine::Transform* mv = moving_ref.get()) mv->reset_local();
            Util::haptic(Util::HapticFeedbackType::Low_Intensity);
          };
          // Landing waits for the heads-up item's collect clip to run its length. With no engine
          // there is no scheduler to call back, so it lands at once; otherwise flights_ would
          // never reach 0.
          if (engine::Engine* e = engine::Engine::current_or_null()) {
            e->scheduler().delayed_call(length, land, &m, true, "generic_rewards_collect");
          } else {
            land();
          }
          // Runs on arrival, not after the collect clip. Of three widgets the first to arrive
          // applies the whole record and the other two skip this. The flag is set before the
          // calls, so nothing they trigger can apply the record again, and the callback runs after
          // the record has been applied.
          if (!applied_) {
            applied_ = true;
            generic_rewards_spend_execute();
            if (grv_ns.cb_at_reward_apply) grv_ns.cb_at_reward_apply();
          }
        });
    // Started in the same pass as the tweens, whose delays are measured from the start of the
    // widget's "Exit" clip.
    play(slot->get_component<engine::ClipPlayer>(), "Exit");
    if (widget) widget->play_anim("Exit");
  }
  while (flights_ > 0) co_await engine::next_frame();
}

// ---- the overlay's scene ----

bool MainGenericRewards::generic_rewards_build_scene(engine::Transform* parent) {
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return false;
  Main& m = main();
  engine::HandlerLookup handlers;
  // Event names in the templates are resolved through Main's call registry: one handler tells
  // whether a name exists, the other calls it on Main.
  handlers.is_known = [&m](std::string_view name) { return m.call_registry().contains(name); };
  handlers.invoke = [&m](std::string_view name) { m.call_registry().call(m, name, nullptr); };
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* root = templates.instantiate(OVERLAY_TEMPLATE, parent, handlers);
  if (!root) {
    engine::Log::error(std::string(TAG) + "error: no overlay template " + OVERLAY_TEMPLATE);
    return false;
  }
  GenericRewardsVarsSerializable& s = grv_s;
  // Old references are dropped only after the overlay was instantiated, so a failure above leaves
  // the earlier scene references as they were.
  s = {};
  // A missing part clears this flag but does not stop the build, so one run logs every missing
  // part. The parts that were found are still filled in when the result is false.
  bool ok = true;
  auto find = [&](const char* path) -> engine::GameObject* {
    engine::GameObject* g = root->find_child(path);
    if (!g) {
      engine::Log::error(std::string(TAG) + "error: the overlay has no " + path);
      ok = false;
    }
    return g;
  };
  // Accepts null, so a part that was not found simply gets no player. A part that exists without a
  // player is not treated as an error.
  auto player = [](engine::GameObject* g) { return g ? g->get_component<engine::ClipPlayer>() : nullptr; };
  s.go_generic_rewards = root;
  s.go_generic_rewards_anim = player(root);
  s.go_panel_level_complete = find("Panel_LevelComplete");
  s.go_panel_level_complete_anim = player(s.go_panel_level_complete.get());
  s.go_panel_rewards = find("Panel_Rewards");
  s.go_panel_rewards_anim = player(s.go_panel_rewards.get());
  s.go_rewards = find("Panel_Rewards/Rewards");
  s.go_rewards_anim = player(s.go_rewards.get());
  s.go_boxes = find("Panel_Rewards/Boxes");
  s.go_boxes_anim = player(s.go_boxes.get());
  if (engine::GameObject* br = find("Panel_Rewards/Boxes/Root")) s.tr_boxes_root = &br->transform();
  s.go_action = find("Action");
  s.go_action_anim = player(s.go_action.get());
  if (engine::GameObject* t = find("Action/Root/Text")) s.txt_action = t->get_component<engine::Text>();
  s.go_header = find("Header");
  s.go_header_anim = player(s.go_header.get());
  if (engine::GameObject* t = find("Header/Root/Shadow")) s.txt_headers[0] = t->get_component<engine::Text>();
  if (engine::GameObject* t = find("Header/Root/Content")) s.txt_headers[1] = t->get_component<engine::Text>();
  if (engine::GameObject* fl = find("Flights")) s.tr_flights = &fl->transform();
  s.go_description = find("Description");
  s.go_description_anim = player(s.go_description.get());
  if (engine::GameObject* t = find("Description/Root/Text"))
    s.txt_descriptions.push_back(t->get_component<engine::Text>());
  // One reward widget in each slot.
  for (int i = 0; i < NUM_SLOTS; ++i) {
    // The template must hold Slot0 to Slot5, matching NUM_SLOTS of 6.
    const std::string path = "Panel_Rewards/Rewards/Slot" + std::to_string(i);
    engine::GameObject* slot = find(path.c_str());
    s.go_reward_items[static_cast<size_t>(i)] = slot;
    if (!slot) continue;
    if (auto* p = slot->get_component<engine::ClipPlayer>()) generic_rewards_alias_clips(*p);
    engine::GameObject* w = templates.instantiate(REWARD_TEMPLATE, &slot->transform(), handlers);
    if (w) {
      w->set_name("Reward");
      if (auto* a = w->get_component<Accessor_Reward>(); a && a->anim) generic_rewards_alias_clips(*a->anim);
    }
    slot->set_active(false);
  }
  // The overlay's root player is not in this list, so its clips answer to their full names only.
  for (engine::ClipPlayer* p :
       {s.go_panel_rewards_anim.get(), s.go_rewards_anim.get(), s.go_boxes_anim.get(), s.go_action_anim.get(),
        s.go_header_anim.get(), s.go_description_anim.get(), s.go_panel_level_complete_anim.get()}) {
    if (p) generic_rewards_alias_clips(*p);
  }
  // Each part is hidden on its own as well as the root, so activating the root later shows nothing
  // until a part is entered.
  for (engine::GameObject* g : {s.go_panel_level_complete.get(), s.go_panel_rewards.get(), s.go_rewards.get(),
                                s.go_boxes.get(), s.go_action.get(), s.go_header.get(), s.go_description.get()}) {
    if (g) g->set_active(false);
  }
  root->set_active(false);
  return ok;
}

}  // namespace Tovu
