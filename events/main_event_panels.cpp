/*
 * Builds the event panels inside the Panel_Events HUD item and plays their progress.
 * events_panel_enter replaces the old panels and prepares each new one; the level-complete steps
 * then fill the bar, and at a new stage empty it and set the next range. Panels are found by name,
 * which is the event type id. Work that spans frames holds Refs and looks the participation up
 * again by id, since panel and data may both be gone by then. Clips are chosen by name, with the
 * A/B variant's own clip tried first.
 */
#include <algorithm>
#include <cmath>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "events/accessor_event_panel.h"
#include "events/event_panels.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;

constexpr const char* TWEEN_ID = "SCREEN_META_EVENT_PANEL";
// Turns a length in frames into seconds at 60 frames a second, so 30 frames last half a second.
constexpr double FRAME_SECONDS = 0.016666668;
constexpr int32_t NOT_COMPLETED_FIRST = 16;
constexpr int32_t NOT_COMPLETED_LAST = 255;
// From the heads-up item (right edge, middle) to the free band under the popups.
constexpr float PANEL_CENTRE_X = -176;
constexpr float PANEL_BOTTOM_Y = -335;
constexpr float PANEL_SPACING = 255;
constexpr float PANEL_LINE_HEIGHT = 118;

int64_t frame_now() {
  auto* e = engine::Engine::current_or_null();
  return e ? e->time().frame_count() : 0;
}

engine::Transform* panels_root() {
  HudItem* item = HudItem::get(HudId::Panel_Events);
  if (!item) return nullptr;
  return item->rt_root ? &item->rt_root->transform() : &item->transform();
}

struct StageRange {
  int32_t s = 0, start = 0, target = 0;
};

// The span of points the current stage covers, or none when there is no current stage. A stage
// starts at the target of the one before it: with targets 10, 25 and 45, stage 1 runs from 10 to
// 25 and stage 0 from 0 to 10. The stage number indexes ed.stages directly, so it must lie within
// that list.
std::optional<StageRange> stage_range(const EPD& epd, const EventData& ed, bool display) {
  const int32_t s = MainEvents::events_get_cur_stage(epd, ed, display);
  if (s < 0) return std::nullopt;
  const auto i = static_cast<size_t>(s);
  return StageRange{s, s == 0 ? 0 : ed.stages[i - 1].progression_target, ed.stages[i].progression_target};
}

// Rounds halves to the even whole number, as the bar's numbers do.
int64_t round_even(float v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Counts from the start of the stage, not from zero: a bar from 10 to 25 standing at 17.6 reads
// "8/15".
std::string bar_text(const engine::Slider& sl) {
  return std::to_string(round_even(sl.value() - sl.min_value)) + "/" +
         std::to_string(static_cast<int64_t>(sl.max_value - sl.min_value));
}

// Starts at the panel itself and climbs to the top; one disabled raycaster on the way is enough to
// block the click.
bool input_blocked_above(engine::GameObject& panel) {
  for (engine::Transform* t = &panel.transform(); t; t = t->parent()) {
    auto* caster = t->game_object().get_component<engine::GraphicRaycaster>();
    if (caster && !caster->enabled()) return true;
  }
  return false;
}

EPD* participation(Main& m, int32_t kind) { return m.events_get_event_participation_data_any_state(kind); }

}  // namespace

// ---- finding ----

engine::GameObject* events_panel_of_kind(int32_t event_type_id) {
  engine::Transform* root = panels_root();
  engine::Transform* panel = root ? root->find(std::to_string(event_type_id)) : nullptr;
  return panel ? &panel->game_object() : nullptr;
}

// Never null: without an accessor or a reference object the panel's own transform serves.
engine::Transform* events_panel_box_posscale_ref(engine::GameObject& panel) {
  auto* acc = panel.get_component<Accessor_EventPanel>();
  if (acc && acc->tr_box_posscale_ref) return &acc->tr_box_posscale_ref->transform();
  return &panel.transform();
}

// ---- clips ----

std::string events_ab_suffix(bool control, int32_t variant_id) {
  // Variant 1 is "_A" and any other number is "_B"; the control group uses the plain clip names.
  if (control) return "";
  return variant_id == 1 ? "_A" : "_B";
}

namespace {

// Picks the variant's clip if the player has it, then the plain one, then none. For variant 1,
// "Reset" tries "Reset_A" before "Reset". No test data or a test id of 0 counts as control. A
// returned name also means anim is not null, which the callers rely on.
std::optional<std::string> clip_name(Main& m, const EPD& epd, engine::ClipPlayer* anim, const std::string& base) {
  if (!anim) return std::nullopt;
  const auto r = m.ab_test_get_participation_data(MainABTest::ABTestType::Feature_Event, epd.event_type_id);
  const bool control = !r || r->ab_test_id == 0 || r->control;
  const std::string name = base + events_ab_suffix(control, r ? r->variant_id : 0);
  if (anim->has(name)) return name;
  if (anim->has(base)) return base;
  return std::nullopt;
}

float clip_length(engine::ClipPlayer& anim, const std::string& name) {
  engine::ClipState* st = anim.state(name);
  return st ? static_cast<float>(st->clip().length()) : 0.0f;
}

}  // namespace

std::pair<bool, float> events_maybe_sample_anim_zero(Main& m, const EPD& epd, engine::ClipPlayer* anim,
                                                     const std::string& base) {
  const auto name = clip_name(m, epd, anim, base);
  if (!name) return {false, 0.0f};
  Util::anim_sample_zero(*anim, *name);
  engine::Log::info("[event-panel] anim name: " + *name);
  return {true, clip_length(*anim, *name)};
}

std::pair<bool, float> events_maybe_play_anim(Main& m, const EPD& epd, engine::ClipPlayer* anim,
                                              const std::string& base) {
  const auto name = clip_name(m, epd, anim, base);
  if (!name) return {false, 0.0f};
  anim->play(*name);
  engine::Log::info("[event-panel] anim name: " + *name + " frame: " + std::to_string(frame_now()));
  return {true, clip_length(*anim, *name)};
}

// Entry for callers that hold only the panel. The accessor's player wins over one found on the
// panel object itself.
std::pair<bool, float> events_maybe_play_anim(Main& m, engine::GameObject& panel, EPD& epd, const std::string& clip) {
  auto* acc = panel.get_component<Accessor_EventPanel>();
  engine::ClipPlayer* anim = acc && acc->anim ? acc->anim.get() : panel.get_component<engine::ClipPlayer>();
  return events_maybe_play_anim(m, epd, anim, clip);
}

// ---- entering and preparing ----

void events_panel_enter(Main& m, bool enable_info_popup, bool use_for_display_values, bool for_level_popups) {
  engine::Log::info("[events] events_panel_enter");
  std::vector<EPD*> list;
  if (m.ds.data) {
    for (auto& epd : m.ds.data->event_participations) {
      // Both ends of the range count as not completed. The list keeps pointers into the saved
      // participations, so none may be added or removed until the panels are built.
      const auto s = static_cast<int32_t>(epd.state);
      if (s >= NOT_COMPLETED_FIRST && s <= NOT_COMPLETED_LAST) list.push_back(&epd);
    }
  }
  HudItem* item = HudItem::get(HudId::Panel_Events);
  if (list.empty()) {
    if (item) item->is_conditions_met(false, true);
    return;
  }
  if (!item) return;
  item->is_conditions_met(true, true);
  if (!for_level_popups) item->show_hide(true, true, true);
  engine::Transform* root = panels_root();
  // The item's own button look stays out of the way of the panels it holds.
  for (const char* part : {"Icon", "Caption", "Badge"}) {
    if (engine::Transform* t = root->find(part)) t->game_object().set_active(false);
  }
  if (auto* look = root->game_object().get_component<engine::UiImage>()) look->set_enabled(false);
  // Panels of an earlier entering go first: the sequence finds panels by name.
  for (size_t i = root->child_count(); i-- > 0;) {
    engine::GameObject& old = root->child(i)->game_object();
    if (old.get_component<Accessor_EventPanel>()) engine::GameObject::destroy_now(&old);
  }
  int32_t row = 0;
  const int32_t count = static_cast<int32_t>(list.size());
  for (EPD* epd : list) {
    const std::string n = std::to_string(epd->event_type_id);
    engine::GameObject* panel = m.events_instantiate("Events/" + n + "/" + n, &root->game_object());
    // A panel that cannot be created takes no place, because row moves on only for those that
    // exist.
    if (!panel) continue;
    // events_panel_of_kind searches for exactly this name, so a panel named otherwise would not be
    // found.
    panel->set_name(n);
    // Two to a line under the level popups, centred on the screen; further lines
    // stack upwards.
    if (auto* rt = panel->get_component<engine::RectTransform>()) {
      // With three panels, rows 0 and 1 share the first line at x -303.5 and -48.5, y -335. Row 2
      // is alone on its line, so its column is 0 and it sits at x -176, y -217.
      const int32_t in_line = std::min(2, count - (row / 2) * 2);
      const float col = static_cast<float>(row % 2) - (static_cast<float>(in_line) - 1) / 2;
      rt->set_anchored_position(
          {PANEL_CENTRE_X + col * PANEL_SPACING, PANEL_BOTTOM_Y + PANEL_LINE_HEIGHT * static_cast<float>(row / 2)});
    }
    ++row;
    if (auto* acc = panel->get_component<Accessor_EventPanel>()) acc->is_collect_tween_anim_played = false;
    events_panel_prepare(m, *panel, *epd, enable_info_popup, use_for_display_values);
  }
}

void events_panel_prepare(Main& m, engine::GameObject& panel, EPD& epd, bool enable_info_popup,
                          bool use_for_display_values) {
  auto* acc = panel.get_component<Accessor_EventPanel>();
  const EventData* ed = m.events_get_event_data(epd.event_type_id);
  if (!acc || !ed) return;
  // Disables every panel's button once a level is entered or an event opened. It finds the panels
  // when the message arrives instead of keeping pointers to them, so panels replaced since then do
  // no harm.
  const MHubCallback listener{
      &m, "mhub_event_panel_listener", [&m](const MHubMessage&) {
        if (engine::Transform* root = panels_root()) {
          for (auto* p : root->game_object().get_components_in_children<Accessor_EventPanel>(true)) {
            if (p->btn) {
              p->btn->set_interactable(false);
              p->btn->on_click.remove_all_listeners();
            }
          }
        }
      }};
  for (const char* id : {"Level_Enter_Events", "Level_Enter_Play"}) {
    MHubMessage key;
    key.type = MHubMessageType::Button_Clicked;
    key.id = id;
    // Prepare runs once per panel, so the listener is taken off before it is added to keep
    // subscriptions from piling up.
    m.mhub_unsub(key, listener);
    m.mhub_sub(key, listener);
  }
  acc->event_id = epd.event_type_id;
  const int32_t kind = epd.event_type_id;
  // The same switch picks the points here and the stage below, so the number and its range always
  // come from the same set of values.
  const int32_t p = use_for_display_values ? epd.progression_for_display : epd.progression;
  const auto st = stage_range(epd, *ed, use_for_display_values);
  if (st) {
    if (acc->sl_progress) {
      // The range is set before the value, so the value is placed within the new stage's bounds.
      // At 17 points in a stage from 10 to 25 the text reads "7/15".
      acc->sl_progress->min_value = static_cast<float>(st->start);
      acc->sl_progress->max_value = static_cast<float>(st->target);
      acc->sl_progress->set_value(static_cast<float>(p), false);
    }
    if (acc->txt_progress) {
      acc->txt_progress->set_text(std::to_string(p - st->start) + "/" + std::to_string(st->target - st->start));
    }
  }
  if (acc->btn) {
    // Cleared first so that preparing a panel again does not make one click run the handler twice.
    acc->btn->on_click.remove_all_listeners();
    acc->btn->set_interactable(enable_info_popup);
  }
  engine::Log::info(std::string("[events] events_event_panel_prepare enable_info_popup: ") +
                    (enable_info_popup ? "True" : "False"));
  if (enable_info_popup && acc->btn) {
    // The click may come after the panel is destroyed, so the listener keeps a Ref and the plain
    // id, not the panel or its participation.
    engine::Ref<engine::GameObject> self(&panel);
    acc->btn->on_click.add_listener([&m, self, kind] {
      if (engine::GameObject* o = self.get()) events_event_panel_click_handler(m, *o, kind);
    });
  }
  // The order matters: "Reset" gives a known pose, the stage's enter pose goes over it, and only
  // then may pending progress start its clip.
  events_maybe_sample_anim_zero(m, epd, acc->anim.get(), "Reset");
  if (st) events_maybe_sample_anim_zero(m, epd, acc->anim.get(), std::to_string(st->s) + "_Enter");
  events_event_panel_maybe_progress(m, panel, epd);
  if (kind == 2 || kind == 9) {
    m.events_populate_reward_visual(kind, epd, use_for_display_values, acc->tr_box_root.get(), acc->acc_reward.get(),
                                    acc->anim.get());
  }
}

void events_event_panel_click_handler(Main& m, engine::GameObject& panel, int32_t kind) {
  if (input_blocked_above(panel)) return;
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  MHubMessage msg;
  msg.type = MHubMessageType::Button_Clicked;
  // This is one of the keys events_panel_prepare listens for, so opening one event also turns off
  // the buttons of the other panels.
  msg.id = "Level_Enter_Events";
  m.mhub_send(msg);
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, false);
  m.popup_event_open(kind, MainPopupEvent::PopupEventOpenOptions::State::Progress);
}

// Plays the clip for points gained but not yet shown. The first value is false when nothing is
// pending or the panel has no accessor or event data. It is true even if no clip was found, with a
// length of 0, so callers can wait for the length either way.
std::pair<bool, float> events_event_panel_maybe_progress(Main& m, engine::GameObject& panel, EPD& epd) {
  engine::Log::info("[events] events_event_panel_maybe_progress " + std::to_string(epd.new_progress_for_display));
  auto* acc = panel.get_component<Accessor_EventPanel>();
  const EventData* ed = m.events_get_event_data(epd.event_type_id);
  if (epd.new_progress_for_display == 0 || !acc || !ed) return {false, 0.0f};
  const int32_t kind = epd.event_type_id;
  if (kind == 2 || kind == 9) {
    Accessor_GoldenTagPanel* tags =
        kind == 2 ? static_cast<Accessor_GoldenTagPanel*>(panel.get_component<Accessor_Event2Panel>())
                  : panel.get_component<Accessor_Event9Panel>();
    if (tags) {
      const int32_t pending = epd.new_progress_for_display;
      // While double rewards are active the tag shows half the pending points, but at least 1: 8
      // shows 4, and 1 still shows 1.
      const int32_t v = m.spv_ns.is_double_rewards_active ? std::max(1, pending / 2) : pending;
      if (tags->txt_collected_neon_chips_golden_tag)
        tags->txt_collected_neon_chips_golden_tag->set_text(std::to_string(v));
      if (tags->txt_collected_neon_chips) tags->txt_collected_neon_chips->set_text(std::to_string(v));
    }
  }
  // With no current stage the number is raised to 0, so the clip names stay well formed.
  const std::string s = std::to_string(std::max(0, MainEvents::events_get_cur_stage(epd, *ed, true)));
  const bool again = acc->is_collect_tween_anim_played;
  const std::string n3 = again ? "n_Progress_No_Collect_Tween"
                               : (m.spv_ns.is_double_rewards_active ? "n_Progress_GoldenTag" : "n_Progress");
  std::pair<bool, float> played{false, 0.0f};
  // Goes from the most specific name to the most general and stops at the first that plays. On
  // stage 1, a first call with double rewards tries "1_Progress", "n_Progress_GoldenTag" and
  // "n_Progress"; a later call starts with "1_Progress_No_Collect_Tween". The n is a literal part
  // of the name.
  for (const std::string& name :
       {s + (again ? "_Progress_No_Collect_Tween" : "_Progress"), s + "_Progress", n3, std::string("n_Progress")}) {
    played = events_maybe_play_anim(m, epd, acc->anim.get(), name);
    if (played.first) break;
  }
  // Remembered on the panel, so the collect tween is not asked for again until events_panel_enter
  // builds a new one.
  acc->is_collect_tween_anim_played = true;
  return {true, played.second};
}

// ---- the level-complete sequence's steps ----

engine::Task events_event_panel_progress_bar_update_co(Main& m, engine::GameObject& panel, EPD& epd_in,
                                                       int32_t duration_in_frames) {
  engine::Ref<engine::GameObject> self(&panel);
  const int32_t kind = epd_in.event_type_id;
  engine::Log::info("[events] events_event_panel_progress_bar_update_co progression_for_display: " +
                    std::to_string(epd_in.progression_for_display) +
                    " new_progress_for_display: " + std::to_string(epd_in.new_progress_for_display));
  auto* acc = panel.get_component<Accessor_EventPanel>();
  const EventData* ed = m.events_get_event_data(kind);
  if (!acc || !ed || !acc->sl_progress) co_return;
  const auto st = stage_range(epd_in, *ed, true);
  if (!st) co_return;
  // In a stage from 10 to 25 with 20 shown, 3 new points fill to 23 and stay in the stage. With 8
  // new points the goal is 28, so the bar stops at 25 and the stage counts as reached.
  const int32_t goal = epd_in.progression_for_display + epd_in.new_progress_for_display;
  const bool reached = goal >= st->target;
  engine::Ref<engine::Slider> sl = acc->sl_progress.get();
  engine::Ref<engine::Text> txt = acc->txt_progress.get();
  const float end = static_cast<float>(reached ? st->target : goal);
  std::shared_ptr<engine::Tween> tween;
  try {
    auto t = engine::tweens::value(sl->value(), end, duration_in_frames * FRAME_SECONDS, [sl, txt, &m](float v) {
      // The tween can outlive the panel, so the Refs are tested on each step.
      if (!sl) return;
      sl->set_value(v, false);
      if (!txt) return;
      const std::string text = bar_text(*sl);
      // Sound and haptics follow the visible number, not the frame rate: steps that leave the text
      // unchanged stay silent.
      if (text == txt->text()) return;
      txt->set_text(text);
      m.main_sound_play_sfx(SoundID::Meta_TLE_Progress_Bar, -1, 0.01f);
      Util::haptic(Util::HapticFeedbackType::Low_Intensity);
    });
    t->set_id(TWEEN_ID);
    tween = t;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[events] the panel's bar fill failed: ") + e.what());
    co_return;
  }
  while (tween->is_active() && !tween->is_complete()) co_await engine::next_frame();
  // Frames have passed, so the panel is checked and the participation fetched again; epd_in must
  // not be used from here on.
  if (!self) co_return;
  EPD* epd = participation(m, kind);
  if (!epd) co_return;
  if (!reached) {
    events_maybe_sample_anim_zero(m, *epd, acc->anim.get(), std::to_string(st->s) + "_Idle");
    co_return;
  }
  m.main_sound_play_sfx(SoundID::Meta_TLE_Stage_Complete, -1, 0.01f);
  // Leaving stage 1 plays "1_to2".
  events_maybe_play_anim(m, *epd, acc->anim.get(), std::to_string(st->s) + "_to" + std::to_string(st->s + 1));
}

// Moves the panel to its next stage: removes the old box, drains the bar over one second, sets the
// new range and calls cb. If the panel goes away or there is no current stage, it ends without
// calling cb.
engine::Task events_event_panel_update_box_co(Main& m, engine::GameObject& panel, int32_t kind,
                                              std::function<void()> cb) {
  engine::Ref<engine::GameObject> self(&panel);
  auto* acc = panel.get_component<Accessor_EventPanel>();
  EPD* epd = participation(m, kind);
  const EventData* ed = m.events_get_event_data(kind);
  if (!acc || !epd || !ed) co_return;
  if (acc->tr_box_root && acc->tr_box_root->transform().child_count() > 0) {
    engine::GameObject::destroy_now(&acc->tr_box_root->transform().child(0)->game_object());
  }
  // Read before the drain, so the shown progression must already belong to the new stage when this
  // starts.
  const auto st = stage_range(*epd, *ed, true);
  engine::Ref<engine::Slider> sl = acc->sl_progress.get();
  engine::Ref<engine::Text> txt = acc->txt_progress.get();
  if (sl) {
    // The slider keeps its old range while it drains, so the text counts down to zero against the
    // old stage's size.
    auto t = engine::tweens::value(sl->value(), sl->min_value, 1.0, [sl, txt](float v) {
      if (!sl) return;
      sl->set_value(v, false);
      if (txt) txt->set_text(bar_text(*sl));
    });
    t->set_id(TWEEN_ID);
    std::shared_ptr<engine::Tween> tween = t;
    while (tween->is_active() && !tween->is_complete()) co_await engine::next_frame();
  }
  if (!self || !st) co_return;
  if (sl) {
    // Only now does the range change. For a stage from 25 to 45 the empty bar then reads "0/20".
    sl->min_value = static_cast<float>(st->start);
    sl->max_value = static_cast<float>(st->target);
    sl->set_value(sl->min_value, false);
  }
  if (txt) txt->set_text("0/" + std::to_string(st->target - st->start));
  if (cb) cb();
}

// Returns at once and lets the scheduler run the steps; without an engine nothing happens. Once
// the new range is set, the callback looks up panel and participation again and plays the clip for
// any points still pending.
void events_event_panel_update_box(Main& m, engine::GameObject& panel, EPD& epd) {
  auto* engine = engine::Engine::current_or_null();
  if (!engine) return;
  engine::Ref<engine::GameObject> self(&panel);
  const int32_t kind = epd.event_type_id;
  engine->scheduler().start(events_event_panel_update_box_co(m, panel, kind,
                                                             [&m, self, kind] {
                                                               EPD* p = participation(m, kind);
                                                               if (self && p) {
                                                                 events_event_panel_maybe_progress(m, *self, *p);
                                                               }
                                                             }),
                            &m, "events_event_panel_update_box");
}

}  // namespace Tovu
