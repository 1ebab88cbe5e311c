/*
 * Keeps the player's live-event records in step with the configured definitions. Definitions are
 * loaded into ev_ns.events_data once the saved data allows changes, and nearly everything else
 * looks a kind up there, picked by A/B variant. A participation is entered when its window and
 * level gate allow, advances along its state sequence, gains progress from won levels and is
 * erased once its window ends. Queries return raw pointers into the saved list, so entering,
 * completing or reloading events makes earlier results invalid. Changes to that list are followed
 * by a save.
 */
#include "events/main_events.h"

#include <algorithm>

#include "core/reward_id.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "events/event_panels.h"
#include "events/event_windows.h"
#include "game/main.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;

// A value with no enumerator name is logged as its number, so an unexpected saved state still
// shows up in the log.
std::string state_name(EPD::State s) {
  const auto name = enum_name(s);
  return name.empty() ? std::to_string(static_cast<int32_t>(s)) : std::string(name);
}

// A track missing from level_progress reads as 0, which fails any positive ftux_level gate and
// makes the score 0.
int32_t level_index(const Data& data, size_t track) {
  return data.level_progress.size() > track ? data.level_progress[track].index : 0;
}

}  // namespace

// The downcast holds only because the object is the base part of a Main. While this constructor
// runs the Main part does not exist yet, so hooks must put off their use of it until they are
// called.
Main& MainEvents::main() { return static_cast<Main&>(*this); }

MainEvents::MainEvents() {
  // Kinds 4..8 count one per won level; the ladder kinds measure the level
  // themselves (main_events_ladder.cpp).
  events_register_ladder_hooks();
  for (int32_t kind = 4; kind <= 8; ++kind) {
    ev_ns.progress_hooks[kind] = [](const EPD&, const EventData&) { return 1; };
  }
  // The hook captures this, so a copied ev_ns would still call back into the object that
  // registered it.
  ev_ns.set_leaderboard_cache_hooks[static_cast<int32_t>(EventID::E8_Team_Tournament)] =
      [this](const EPD& epd, const Participants& rows, const Participants& in_team) {
        return events_event8_set_leaderboard_cache(epd, rows, in_team);
      };
}

// Each call is recorded before the work is done. The Tovu:: qualifier is needed because this
// member hides the free function of the same name.
void MainEvents::events_panel_enter(bool enable_info_popup, bool use_for_display_values, bool for_level_popups) {
  ev_ns.panel_calls.emplace_back("events_panel_enter");
  Tovu::events_panel_enter(main(), enable_info_popup, use_for_display_values, for_level_popups);
}

void MainEvents::events_panel_exit() { ev_ns.panel_calls.emplace_back("events_panel_exit"); }

// ---- definitions and queries ----

const EventData* MainEvents::events_get_event_data(int32_t event_type_id) {
  // Variant 0 stands for no variant and accepts the first entry of the kind. A nonzero variant
  // without an entry gives null, which the loading and completion passes treat as a kind that is
  // gone. The pointer refers into ev_ns.events_data and dies when the definitions are reloaded.
  const auto abtpd = main().ab_test_get_participation_data(MainABTest::ABTestType::Feature_Event, event_type_id);
  const int32_t variant = abtpd ? abtpd->variant_id : 0;
  for (const auto& ed : ev_ns.events_data) {
    if (ed.id == event_type_id && (variant == 0 || ed.variant_id == variant)) return &ed;
  }
  return nullptr;
}

bool MainEvents::events_is_control_group(int32_t event_type_id) {
  const auto abtpd = main().ab_test_get_participation_data(MainABTest::ABTestType::Feature_Event, event_type_id);
  // The control flag counts only together with a nonzero test id; a record without a test behaves
  // like a normal player.
  return abtpd && abtpd->ab_test_id != 0 && abtpd->control;
}

// Shared body of the state queries: the kind must match first, then the predicate on the numeric
// state. The result points into the saved vector, so it must not be kept across code that adds or
// erases participations.
template <typename Match>
Data::EventParticipationData* MainEvents::events_find_participation(int32_t event_type_id, Match match) {
  auto& data = main().ds.data;
  if (!data || events_is_control_group(event_type_id)) return nullptr;
  for (auto& epd : data->event_participations) {
    if (epd.event_type_id == event_type_id && match(static_cast<int32_t>(epd.state))) return &epd;
  }
  return nullptr;
}

// States are tested as bits, so one mask can accept several: RUNNING_STATES is 26 = 2 + 8 + 16 and
// matches a state holding any of those three bits.
EPD* MainEvents::events_get_event_participation_data_if_state_is(int32_t kind, int32_t state_mask) {
  return events_find_participation(kind, [state_mask](int32_t s) { return (s & state_mask) != 0; });
}
EPD* MainEvents::events_get_event_participation_data_if_state_is_greater_than(int32_t kind, int32_t state) {
  return events_find_participation(kind, [state](int32_t s) { return s > state; });
}
EPD* MainEvents::events_get_event_participation_data_if_state_is_greater_than_or_equal(int32_t kind, int32_t state) {
  return events_find_participation(kind, [state](int32_t s) { return s >= state; });
}
EPD* MainEvents::events_get_event_participation_data_if_state_is_lesser_than(int32_t kind, int32_t state) {
  return events_find_participation(kind, [state](int32_t s) { return s < state; });
}
EPD* MainEvents::events_get_event_participation_data_if_state_is_lesser_than_or_equal(int32_t kind, int32_t state) {
  return events_find_participation(kind, [state](int32_t s) { return s <= state; });
}
EPD* MainEvents::events_get_event_participation_data_any_state(int32_t kind) {
  return events_find_participation(kind, [](int32_t) { return true; });
}
EPD* MainEvents::events_get_event_participation_data_if_active(int32_t kind) {
  return events_get_event_participation_data_if_state_is(kind, static_cast<int32_t>(State::Active));
}

// Wider than the if_active query: a participation still waiting for a level to end or for its
// entry popup counts here too.
bool MainEvents::events_is_event_active(int32_t kind) {
  return events_get_event_participation_data_if_state_is(kind, RUNNING_STATES) != nullptr;
}

std::vector<EPD*> MainEvents::events_get_active_non_completed_epds(bool) {
  std::vector<EPD*> out;
  auto& data = main().ds.data;
  if (!data) return out;
  for (auto& epd : data->event_participations) {
    // Only the state is compared. A participation whose is_completed flag is already set stays in
    // this list until its state moves on.
    if (epd.state == State::Active) out.push_back(&epd);
  }
  return out;
}

int32_t MainEvents::events_get_num_active_non_completed_epds(bool use_for_display_values) {
  return static_cast<int32_t>(events_get_active_non_completed_epds(use_for_display_values).size());
}

std::vector<EPD*> MainEvents::events_get_non_completed_epds(bool) {
  std::vector<EPD*> out;
  auto& data = main().ds.data;
  if (!data) return out;
  for (auto& epd : data->event_participations) {
    const auto s = static_cast<int32_t>(epd.state);
    // A numeric range instead of a mask: Active itself is included, Completed is not, and any
    // state numbered between them is taken as well.
    if (s >= static_cast<int32_t>(State::Active) && s < static_cast<int32_t>(State::Completed)) out.push_back(&epd);
  }
  return out;
}

std::vector<EPD*> MainEvents::events_get_epds_with_new_progress(const std::vector<EPD*>&) {
  std::vector<EPD*> out;
  auto& data = main().ds.data;
  if (!data) return out;
  for (auto& epd : data->event_participations) {
    if (epd.new_progress_for_display > 0) out.push_back(&epd);
  }
  return out;
}

// ---- state machine and windows ----

int64_t MainEvents::events_now_local() { return Util::time_unix_local(); }

// Sets up the run: intervals, visual definitions, then the two tasks. Without an engine there are
// no visual definitions and no tasks, so the event definitions stay empty until
// events_load_definitions is called directly.
void MainEvents::events_init_once() {
  ev_ns.BACKEND_EVENT_SYNC_INTERVAL_IN_SECS = main().ci("backend.event_sync_interval_in_secs");
  ev_ns.BACKEND_EVENT_CLAIM_INTERVAL_IN_SECS = main().ci("backend.event_claim_interval_in_secs");
  ev_ns.pending_event_completion_dict.clear();
  auto* engine = engine::Engine::current_or_null();
  if (engine) {
    if (auto defs = EventsVisualDefinition::load(engine->files())) ev_ns.events_visualdefs = std::move(*defs);
  }
  auto& data = main().ds.data;
  // The streak goes back to 0 when the last level was not completed. This needs only the saved
  // record, so it can run before the definitions are there.
  if (data && !data->last_level_completed) events_reset_event3_progress();
  if (engine) {
    engine->scheduler().start(events_update_events_from_config(), &main(), "events_update_events_from_config");
    engine->scheduler().start(events_co(), &main(), "events_co");
  }
}

engine::Task MainEvents::events_update_events_from_config() {
  for (;;) {
    // The data pointer is fetched again each frame, since it may still be null when the task
    // starts.
    auto& data = main().ds.data;
    if (data && data->is_event_data_modification_allowed) break;
    co_await engine::next_frame();
  }
  events_load_definitions();
}

// Replaces the definitions first and then cleans the saved records against them; the order matters
// because events_get_event_data reads the new list. With no configured events the list is empty,
// so each saved participation is dropped.
void MainEvents::events_load_definitions() {
  const auto events = main().ca("events");
  std::vector<EventData> defs = events ? EventData::read_all(*events) : std::vector<EventData>{};
  // A window that does not parse would make the kind's entry and clean-up guess.
  std::erase_if(defs, [](const EventData& d) {
    if (EventWindows::window_texts_valid(d)) return false;
    engine::Log::error("[events] Event " + std::to_string(d.id) + " variant " + std::to_string(d.variant_id) +
                       " refused: its window texts do not parse");
    return true;
  });
  ev_ns.events_data = std::move(defs);

  auto& data = main().ds.data;
  if (!data) return;
  bool changed = false;
  const size_t before = data->event_participations.size();
  std::erase_if(data->event_participations,
                [this](const EPD& epd) { return events_get_event_data(epd.event_type_id) == nullptr; });
  changed = data->event_participations.size() != before;
  for (auto& epd : data->event_participations) {
    const EventData* d = events_get_event_data(epd.event_type_id);
    // A completed record keeps its progression, and back() below needs at least one stage.
    if (!d || epd.is_completed || d->stages.empty()) continue;
    const int32_t last_target = d->stages.back().progression_target;
    if (epd.progression > last_target) {
      // Progress beyond a shortened ladder is put one below its end: 120 with a last target of 100
      // becomes 99, so the next point can still reach the last stage. The level pour relies on
      // this, since it adds at most target minus progression, which would be negative here.
      // Progress equal to the target is left alone.
      epd.progression = last_target - 1;
      changed = true;
    }
  }
  if (changed) main().ds.save(false);
}

void MainEvents::popup_event_update_event_state(EPD& epd) {
  auto& data = main().ds.data;
  // A record shown for a reason other than participation has no sequence to walk; only its server
  // event id is remembered as seen, and its state stays.
  if (epd.backend.display_reason != EPD::DisplayReason::Event_Participation) {
    if (data) data->team.seen_event_id_for_intro_for_non_event_participation_display_reason = epd.backend.event_id;
    main().ds.save(false);
    return;
  }
  const EventData* d = events_get_event_data(epd.event_type_id);
  if (!d || d->state_sequence.empty()) return;
  const auto& seq = d->state_sequence;
  const auto it = std::find(seq.begin(), seq.end(), static_cast<int32_t>(epd.state));
  State next;
  if (it == seq.end()) {
    // A state outside the sequence restarts at the first entry. Otherwise the state moves one
    // entry on, and at the last one it stays without a save.
    next = static_cast<State>(seq.front());
  } else if (it + 1 == seq.end()) {
    engine::Log::warning("[events] Update event state, event_type_id: " + std::to_string(epd.event_type_id) +
                         " already at the last state " + state_name(epd.state) + "; kept");
    return;
  } else {
    next = static_cast<State>(*(it + 1));
  }
  engine::Log::info("[events] Update event state, event_type_id: " + std::to_string(epd.event_type_id) +
                    " event_id: " + std::to_string(epd.backend.event_id) + ", old state: " + state_name(epd.state) +
                    ", new state: " + state_name(next));
  epd.state = next;
  if (next == State::Completed) ev_ns.pending_event_completion_dict[epd.event_type_id] = true;
  main().ds.save(false);
}

// Enters each client-run kind that passes all gates and has no record yet. Server-run kinds are
// skipped here. Appending can move the saved vector, so participation pointers taken before this
// call must be fetched again afterwards.
void MainEvents::events_maybe_enter_events() {
  auto& data = main().ds.data;
  if (!data) return;
  const int64_t now = events_now_local();
  for (int32_t kind = FIRST_EVENT_KIND; kind <= LAST_EVENT_KIND; ++kind) {
    const EventData* d = events_get_event_data(kind);
    if (!d || d->backend_controlled || !d->active) continue;
    if (events_is_control_group(kind)) continue;
    // An always-on kind has no date window, so its start is simply now; for the others
    // is_within_date_limits fills in the start.
    int64_t week_start = now;
    if (!d->always_on) {
      const auto within = EventWindows::is_within_date_limits(now, *d, week_start);
      if (!within || !*within) continue;
    }
    if (level_index(*data, 0) < d->ftux_level) continue;
    // Any record of the kind blocks a second entry, whatever its state, so a finished event can be
    // entered again only after its old record has been erased.
    const bool exists = std::any_of(data->event_participations.begin(), data->event_participations.end(),
                                    [kind](const EPD& epd) { return epd.event_type_id == kind; });
    if (exists) continue;
    EPD epd;
    epd.event_type_id = kind;
    epd.week_start_local = EventWindows::format_date_time(week_start);
    // Both values start equal, so a nonzero initial_progression is not shown as a gain.
    epd.progression = d->initial_progression;
    epd.progression_for_display = d->initial_progression;
    epd.is_completed = false;
    epd.state = d->starting_state == 0 ? State::Waiting_Intro_Popup : static_cast<State>(d->starting_state);
    epd.progression_at_last_level_start = -1;
    epd.stage_at_last_level_start = -1;
    data->event_participations.push_back(std::move(epd));
    main().ds.save(false);
    main().analytics_event_status(kind, 1, true);
    engine::Log::info("[events] Participating the event: " + std::to_string(kind));
  }
  events_restart_event_timers();
}

// Marks first and erases after the loop, since erasing inside it would invalidate the iteration. A
// missing or inactive definition is checked before the always-on and server-run exemptions, so it
// removes those kinds too.
void MainEvents::events_maybe_complete_events() {
  auto& data = main().ds.data;
  if (!data) return;
  const int64_t now = events_now_local();
  bool changed = false;
  for (auto& epd : data->event_participations) {
    const EventData* d = events_get_event_data(epd.event_type_id);
    // A kind whose definition went away (variant changed) goes like an inactive one.
    if (!d || !d->active) {
      epd.state = State::Delete;
      changed = true;
      continue;
    }
    if (d->always_on || d->backend_controlled) continue;
    // A filled ladder gets its completion popup even if the window has just ended, because
    // continue skips the end check for this pass. A later pass deletes the record once its window
    // is over.
    if (epd.is_completed && epd.state == State::Active) {
      epd.state = State::Waiting_Completion_Popup;
      changed = true;
      continue;
    }
    const auto week_start = EventWindows::parse_date_time(epd.week_start_local);
    const auto window = week_start ? EventWindows::window_for_week(*d, *week_start, &epd) : std::nullopt;
    // A clock set back leaves the participation alone: it goes only once past its end.
    if (!window || now <= window->end) continue;
    epd.state = State::Delete;
    changed = true;
  }
  const size_t before = data->event_participations.size();
  std::erase_if(data->event_participations, [](const EPD& epd) { return epd.state == State::Delete; });
  // The size comparison catches records that already were in Delete when the pass began and so
  // never set changed.
  if (changed || data->event_participations.size() != before) main().ds.save(false);
}

// ---- level progress, stage rewards and score ----

int32_t MainEvents::events_get_cur_stage(const EPD& epd, const EventData& ed, bool use_for_display_values) {
  // Counts the targets reached, which requires them in ascending order, and caps the count at the
  // last index. With targets 10, 30 and 60, progress 9 gives stage 0, 10 gives 1, 45 gives 2, and
  // 60 also gives 2. Without stages the result is -1, which must not be used as an index.
  if (ed.stages.empty()) return -1;
  const int32_t v = use_for_display_values ? epd.progression_for_display : epd.progression;
  int32_t reached = 0;
  for (const auto& stage : ed.stages) {
    if (stage.progression_target > v) break;
    ++reached;
  }
  return std::min(reached, static_cast<int32_t>(ed.stages.size()) - 1);
}

int32_t MainEvents::events_get_cur_stage(const EPD& epd, bool use_for_display_values) {
  const EventData* d = events_get_event_data(epd.event_type_id);
  return d ? events_get_cur_stage(epd, *d, use_for_display_values) : -1;
}

int32_t MainEvents::events_get_reward_id_for_cur_stage(int32_t event_type_id, int32_t stage) {
  // Each kind owns a block of 1000 ids: kind 3, stage 0 gives 3001. Stage 999 would already give
  // 4000, so indexes must stay below that.
  return event_type_id * 1000 + stage + 1;
}

int32_t MainEvents::events_get_progress(const EPD& epd, const EventData& ed) {
  const auto it = ev_ns.progress_hooks.find(epd.event_type_id);
  // An empty std::function counts as missing too, since calling one throws.
  if (it == ev_ns.progress_hooks.end() || !it->second) {
    engine::Log::warning("[events] events_event" + std::to_string(epd.event_type_id) + "_get_progress is missing");
    return 0;
  }
  return it->second(epd, ed);
}

// Pours one win into each Active ladder, stage by stage. With targets 10 and 30, progression 8, a
// hook value of 1, difficulty 3 and double rewards, the total is 6: 2 points fill stage 0 and
// queue its reward. With overflow allowed, the other 4 bring progression to 14; without it they
// are lost and progression stays at 10.
void MainEvents::events_add_events_progress_and_rewards_to_ds(int32_t difficulty, bool double_rewards) {
  const int32_t m = double_rewards ? 2 : 1;
  const int32_t f = difficulty;
  for (EPD* p : events_get_active_non_completed_epds(false)) {
    const EventData* d = events_get_event_data(p->event_type_id);
    if (!d) continue;
    const int32_t kind = p->event_type_id;
    const int32_t g = events_get_progress(*p, *d);
    const int32_t s0 = events_get_cur_stage(*p, *d, false);
    engine::Log::info("[generic-rewards]1 epd.event_type_id: " + std::to_string(kind) +
                      " epd.progression_for_display: " + std::to_string(p->progression_for_display));
    // The display value is held at the progress before this win, while new_progress_for_display
    // collects the gain. events_reset_for_display_values later brings the two progress values
    // together.
    p->progression_for_display = p->progression;
    engine::Log::info("[generic-rewards]2 epd.event_type_id: " + std::to_string(kind) +
                      " epd.progression_for_display: " + std::to_string(p->progression_for_display));
    p->new_progress_for_display = 0;
    // The display fields are already reset for a kind without stages, but s0 is -1 there and must
    // not reach the indexing below.
    if (d->stages.empty()) continue;

    // Widened to 64 bits before multiplying, so the product cannot overflow int32_t.
    const int64_t total = int64_t{g} * m * f;
    int64_t amount = total;
    const int32_t progress_before = p->progression;
    const int32_t target_before = d->stages[static_cast<size_t>(s0)].progression_target;
    const int32_t last = static_cast<int32_t>(d->stages.size()) - 1;
    int32_t s = s0;
    for (;;) {
      const int32_t t = d->stages[static_cast<size_t>(s)].progression_target;
      // The only exit of the loop, so progress is reported once per kind with the stages before
      // and after, even when the hook gave 0.
      if (amount <= 0) {
        main().analytics_event_progress(kind, s0, target_before, progress_before, s, t, p->progression,
                                        d->stages.back().progression_target, static_cast<int32_t>(total));
        if (p->is_completed) main().analytics_event_status(kind, 1, false);
        break;
      }
      const int64_t c = std::min<int64_t>(amount, int64_t{t} - p->progression);
      p->progression += static_cast<int32_t>(c);
      p->new_progress_for_display += static_cast<int32_t>(c);
      amount -= c;
      // Falling short of the target means the whole amount was used, so the next round reports and
      // leaves.
      if (p->progression != t) continue;

      const int32_t reward_id = events_get_reward_id_for_cur_stage(kind, s);
      // The stage index in the path counts from 0 while the reward id counts from 1: kind 3, stage
      // 0 is stages[0] with id 3001. The same path names the pending reward's source.
      const std::string name = "$.events[?(@.id == " + std::to_string(kind) + ")].stages[" + std::to_string(s) + "]";
      const auto pack = main().co(name + ".pack");
      if (pack && pack->is_object()) {
        Datastore::WriteHold hold(main().ds);
        auto items = main().reward_execute_pack(*pack, static_cast<RewardId>(reward_id), GameCurrency::None, 0, 0,
                                                GameCurrency::None, true);
        main().reward_add_pending(static_cast<RewardId>(reward_id), name, std::move(items), false);
      }
      if (s != last) {
        ++s;
      } else {
        // Only the flag is set here; the state stays Active until events_maybe_complete_events
        // moves a client-run kind to its completion popup.
        if (!d->always_on && !d->prevent_progression) p->is_completed = true;
        amount = 0;
      }
      if (!d->allow_progression_overflow) amount = 0;
    }
  }
}

void MainEvents::events_reset_for_display_values() {
  engine::Log::info("[generic-rewards] events_reset_for_display_values! ");
  for (EPD* p : events_get_active_non_completed_epds(false)) {
    engine::Log::info("[generic-rewards] epd.event_type_id: " + std::to_string(p->event_type_id) +
                      " epd.progression_for_display: " + std::to_string(p->progression_for_display));
    p->progression_for_display = p->progression;
    p->new_progress_for_display = 0;
  }
}

void MainEvents::events_reset_event3_progress() {
  // Only an Active streak is cleared; one in another state keeps its progression.
  if (EPD* p = events_get_event_participation_data_if_active(static_cast<int32_t>(EventID::E3_Streak))) {
    p->progression = 0;
    main().ds.save(false);
  }
}

int32_t MainEvents::events_calculate_score(const EPD*) {
  auto& data = main().ds.data;
  if (!data) return 0;
  const bool endless =
      events_get_event_participation_data_if_state_is(static_cast<int32_t>(EventID::E4_Endless_Loop), RUNNING_STATES);
  // The endless loop reads its own track, 2, and uses 25 for both limits. A missing track gives -1
  // here and so scores 0.
  const int32_t a = level_index(*data, endless ? 2 : 0) - 1;
  const int32_t l1 = endless ? 25 : 40;
  const int32_t l2 = endless ? 25 : 60;
  if (a < 0) return 0;
  if (a < l1) return 1;
  // On the main track, index 47 gives a = 46 and scores 2, index 51 gives 50 and scores 2, and
  // index 61 gives 60 and scores 3. In the endless loop each multiple of ten that gets this far
  // scores 3, since 25 is both limits.
  if (a % 10 == 6) return 2;
  if (a % 10 == 0) return a < l2 ? 2 : 3;
  return 1;
}

}  // namespace Tovu
