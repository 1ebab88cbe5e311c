// Event server sync and reward claims: the loop that keeps the server-run
// participations in step with the game's server, the answers' handlers and the
// leaderboard request.

#include <algorithm>
#include <set>

#include "core/random.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "events/event_sync_answer.h"
#include "events/main_events.h"
#include "game/main.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using ClaimState = EPD::ClaimState;
using RewardType = EPD::RewardType;
using Element = EventSyncAnswer::Element;

constexpr size_t CORE_TRACK = 0;
// Indexes into level_progress, like CORE_TRACK. The list may be shorter, so its size is tested
// before a track is used.
constexpr size_t LOOP_TRACK = 2;
constexpr int32_t ENDLESS_LOOP_KIND = 4;
// Keeps a rank's reward id inside its kind's block of 1000.
constexpr int32_t MAX_RANK_IN_BLOCK = 998;
constexpr double BACKOFF_FLOOR_SECS = 2;

// States are compared as numbers in many places below, so the enum's values must keep rising in
// the order a participation goes through them.
int32_t st(State s) { return static_cast<int32_t>(s); }

// Null and empty team ids both mean "no team".
bool same_team(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a.value_or("") == b.value_or("");
}

// Elapsed seconds since a stamp; a clock set back counts as elapsed.
bool due(int32_t now, int32_t since, double secs, bool strictly) {
  // Subtracted in 64 bits, as two far-apart 32-bit stamps could overflow.
  const int64_t elapsed = int64_t{now} - since;
  if (elapsed < 0) return true;
  // The two modes differ only at the exact limit: after 10 of 10 seconds the strict one is not yet
  // due.
  return strictly ? elapsed > secs : elapsed >= secs;
}

// Runs a server operation, then marks it ended: the server client takes its next
// request only once the operation is over, not when its callback has run.
engine::Task run_then(engine::Task op, std::function<void()> after) {
  co_await op;
  after();
}

// Accepts the single bits from 1 to 512. Taking v & (v - 1) clears the lowest set bit, so 64
// leaves 0 and passes, while 96 leaves 64 and fails. Zero and negative values fail the first test.
bool is_state_value(int32_t v) { return v > 0 && v <= 512 && (v & (v - 1)) == 0; }

std::string state_text(State s) {
  const auto name = enum_name(s);
  return name.empty() ? std::to_string(st(s)) : std::string(name);
}

}  // namespace

// Kind 7 with rank 3 gives 7004. Ranks above 998 share the last id, 7999, and negative ranks share
// 7001 with rank 0.
int32_t MainEvents::events_get_rank_reward_id(int32_t event_type_id, int32_t rank) {
  return event_type_id * 1000 + 1 + std::clamp(rank, 0, MAX_RANK_IN_BLOCK);
}

bool MainEvents::events_is_reward_waiting(int32_t reward_id) {
  const auto& data = main().ds.data;
  if (!data) return false;
  return std::any_of(data->rewards.begin(), data->rewards.end(),
                     [reward_id](const Data::RewardData& r) { return r.reward_id == reward_id; });
}

// Decides what to claim next, if anything. An entry reward waiting for its claim comes first and
// holds back the completion claim, but is itself held back while the intro popup is pending.
// Completion is claimed once the state is past the completion popup, unless it is already marked
// claimed.
RewardType MainEvents::events_claim_type(const EPD& epd) {
  const EventData* d = events_get_event_data(epd.event_type_id);
  if (!d || !d->backend_controlled || epd.backend.display_reason != EPD::DisplayReason::Event_Participation)
    return RewardType::None;
  if (epd.backend.entry_claim_state == ClaimState::Waiting_For_Claim)
    return epd.state == State::Waiting_Intro_Popup ? RewardType::None : RewardType::Entry;
  if (epd.backend.completion_claim_state == ClaimState::Claimed) return RewardType::None;
  if (st(epd.state) > st(State::Waiting_Completion_Popup)) return RewardType::Completion;
  return RewardType::None;
}

engine::Task MainEvents::events_co() {
  // A pending request makes the first pass sync without waiting for the interval.
  ev_ns.needs_sync = 1;
  for (;;) {
    events_sync_pass();
    co_await engine::next_frame();
  }
}

// Runs every frame and sends at most one request, a claim before a sync; true means one was sent.
// The flags and the leaderboard counter tested first keep the requests from overlapping, so an
// answer is not applied while another is still expected.
bool MainEvents::events_sync_pass() {
  auto& data = main().ds.data;
  if (!data || ev_ns.sync_in_flight || ev_ns.claim_in_flight || ev_ns.fetching_leaderboard > 0) return false;
  const int32_t now = Util::time_unix();

  // At most one claim per claim interval: the first participation that has one.
  if (due(now, ev_ns.last_claim_ut, ev_ns.BACKEND_EVENT_CLAIM_INTERVAL_IN_SECS, true)) {
    for (const auto& epd : data->event_participations) {
      const RewardType type = events_claim_type(epd);
      if (type == RewardType::None) continue;
      // Stamped when sent, so a claim that fails also waits a full interval before it is tried
      // again.
      ev_ns.last_claim_ut = now;
      // Set before sending, because the answer can arrive inside the call, as it does without a
      // server. Set afterwards, the flag would stay on and block every later pass.
      ev_ns.claim_in_flight = true;
      ++ev_ns.claim_requests;
      // Copied out because the list may change before the answer arrives; the answer finds the
      // participation again by this id.
      const int32_t event_id = epd.backend.event_id;
      engine::Log::info("[events] claim, event_id: " + std::to_string(event_id) +
                        " reward_type: " + std::string(enum_name(type)));
      ClaimHandler done = [this, event_id, type](bool success, BackendHttpStatus status) {
        ev_ns.claim_in_flight = false;
        events_claim_answer(event_id, type, success, status);
      };
      if (ev_ns.send_claim) {
        ev_ns.send_claim(event_id, type, std::move(done));
      } else if (main().backend_get_base_url().empty()) {
        // With no server address the claim is answered as a failure at once, which clears the flag
        // and leaves the claim for a later interval.
        done(false, BackendHttpStatus::HTTP_ERROR);
      } else {
        engine::Task op =
            main().backend_events_claim_co(event_id, type, [this, done](bool success, BackendHttpStatus status) {
              // The answer's handler clears the flag while the server operation is still
              // finishing, so the flag is raised again and run_then lowers it when the operation
              // ends.
              done(success, status);
              ev_ns.claim_in_flight = true;
            });
        engine::Task run = run_then(std::move(op), [this] { ev_ns.claim_in_flight = false; });
        engine::Engine::current().scheduler().start(std::move(run), &main(), "backend_events_claim_co");
      }
      // Leaves the loop at once: an immediate answer may have run a hook that changed the list
      // being walked.
      return true;
    }
  }

  // The wait after a failure comes first, so even a requested sync can't cut it short.
  if (ev_ns.retry_wait_secs > 0 && !due(now, ev_ns.retry_from_ut, ev_ns.retry_wait_secs, false)) return false;
  // A pending request skips only the regular interval.
  if (ev_ns.needs_sync <= 0 && !due(now, ev_ns.last_sync_ut, ev_ns.BACKEND_EVENT_SYNC_INTERVAL_IN_SECS, false))
    return false;

  // These three run only when a sync is about to be sent, not on every frame.
  events_maybe_complete_events();
  events_maybe_enter_events();
  main().ab_test_process();
  ev_ns.last_sync_ut = now;
  // Describes only the sync being started; the answer sets it again if a new loop event begins.
  ev_ns.new_endless_loop = false;
  ev_ns.sync_in_flight = true;
  ++ev_ns.sync_requests;
  SyncHandler done = [this](bool success, std::optional<std::string> error, const std::optional<Value>& answer,
                            std::optional<std::string> team_id) {
    ev_ns.sync_in_flight = false;
    events_sync_answer(success, error, answer, team_id);
  };
  if (ev_ns.send_sync) {
    ev_ns.send_sync(std::move(done));
  } else if (main().backend_get_base_url().empty()) {
    done(false, "no server", std::nullopt, std::nullopt);
  } else {
    engine::Task op = main().backend_events_sync_co(
        [this, done](bool success, std::optional<std::string> error,
                     std::shared_ptr<MainBackend::BackendEventResponseData> record,
                     std::optional<std::string> team_id) {
          // A missing record becomes an empty answer, which goes through the same checks as any
          // other.
          done(success, std::move(error), record ? record->data : std::nullopt, std::move(team_id));
          // The same hand-over as for claims: the flag stays up until the whole operation has
          // ended.
          ev_ns.sync_in_flight = true;
        },
        false);
    engine::Task run = run_then(std::move(op), [this] { ev_ns.sync_in_flight = false; });
    engine::Engine::current().scheduler().start(std::move(run), &main(), "backend_events_sync_co");
  }
  return true;
}

void MainEvents::events_claim_answer(int32_t server_event_id, RewardType reward_type, bool success,
                                     BackendHttpStatus status) {
  auto& data = main().ds.data;
  if (!data) return;
  // The server's "already claimed" settles the claim like a success, but the rewards hook below is
  // skipped, so nothing is granted a second time.
  const bool already = status == BackendHttpStatus::ALREADY_CLAIMED;
  // The claim state is left as it was, so events_claim_type finds the same claim again after the
  // interval.
  if (!success && !already) {
    engine::Log::info("[events] claim failed, event_id: " + std::to_string(server_event_id) + "; tried again later");
    return;
  }
  const auto find = [&]() -> EPD* {
    for (auto& epd : data->event_participations) {
      if (epd.backend.event_id == server_event_id) return &epd;
    }
    return nullptr;
  };
  EPD* p = find();
  if (!p) return;
  const int32_t kind = p->event_type_id;
  if (success && !already) {
    const auto hook = ev_ns.get_rewards_hooks.find(kind);
    if (hook != ev_ns.get_rewards_hooks.end() && hook->second) hook->second(reward_type);
    // The kind's hook may have changed the list.
    p = find();
    if (!p) return;
  }
  // Marked here without waiting for the next sync; otherwise the next claim interval would send
  // the same claim again.
  if (reward_type == RewardType::Entry) {
    p->backend.entry_claim_state = ClaimState::Claimed;
  } else {
    p->backend.completion_claim_state = ClaimState::Claimed;
  }
  main().ds.save(false);
}

// Checks the answer, then applies it in two passes: over the listed events, then over the
// participations the answer left out. Returns true only if the answer was applied; a failed or
// refused one changes no participation and starts the retry wait.
bool MainEvents::events_sync_answer(bool success, const std::optional<std::string>& error,
                                    const std::optional<Value>& answer, const std::optional<std::string>& team_id) {
  auto& data = main().ds.data;
  const auto failed = [this] {
    if (!ev_ns.sync_backoff) {
      // An interval set below the floor would put the cap under the first wait, so the cap is at
      // least 2 seconds.
      const double cap = std::max<double>(BACKOFF_FLOOR_SECS, ev_ns.BACKEND_EVENT_SYNC_INTERVAL_IN_SECS);
      ev_ns.sync_backoff.emplace(RetryBackoff::Options{BACKOFF_FLOOR_SECS, cap, std::nullopt, std::nullopt},
                                 static_cast<int32_t>(Random::clock_seed()));
    }
    ev_ns.retry_wait_secs = ev_ns.sync_backoff->failed().value_or(BACKOFF_FLOOR_SECS);
    ev_ns.retry_from_ut = Util::time_unix();
    return false;
  };
  if (!data) return false;
  if (!success) {
    engine::Log::info("[events] sync failed: " + error.value_or("unknown error"));
    return failed();
  }

  // Checked whole before use.
  std::string fault;
  auto elements = EventSyncAnswer::read(answer, fault);
  if (elements) {
    for (const Element& e : *elements) {
      const EventData* d = events_get_event_data(e.event_type_id);
      // Kinds without a server-run definition don't spoil the answer; the loop below skips them.
      if (!d || !d->backend_controlled) continue;
      // The first entry is later cast to a State for new participations, so an empty list or a
      // value that isn't a single state bit is refused here.
      if (d->state_sequence.empty() ||
          !std::all_of(d->state_sequence.begin(), d->state_sequence.end(), is_state_value)) {
        fault = "event " + std::to_string(e.event_type_id) + " has no usable state sequence";
        // One unusable definition refuses the whole answer, so it is never applied in part.
        elements.reset();
        break;
      }
    }
  }
  if (!elements) {
    // Logged once per run of bad answers; the next good one resets the flag.
    if (!ev_ns.malformed_logged) engine::Log::error("[events] sync answer refused: " + fault);
    ev_ns.malformed_logged = true;
    return failed();
  }
  ev_ns.malformed_logged = false;
  if (ev_ns.sync_backoff) ev_ns.sync_backoff->succeeded();
  ev_ns.retry_wait_secs = 0;

  // Takes off one request rather than clearing them, so two pending requests lead to two syncs.
  if (ev_ns.needs_sync > 0) --ev_ns.needs_sync;
  auto& list = data->event_participations;
  auto& tracks = data->level_progress;
  // A track that doesn't exist reads as 0.
  const auto track_index = [&tracks](size_t t) { return tracks.size() > t ? tracks[t].index : 0; };
  const auto restart_loop_track = [&](int32_t event_id) {
    if (tracks.size() > LOOP_TRACK) {
      tracks[LOOP_TRACK].index = 1;
      tracks[LOOP_TRACK].event_id = event_id;
    }
    data->analytics.play_count_by_endless_loop_level_index.clear();
  };
  bool changed = false;
  std::set<int32_t> listed;

  for (const Element& e : *elements) {
    // Noted before any skip, so an event passed over below is not treated as dropped by the server
    // in the second pass.
    listed.insert(e.event_id);
    const EventData* d = events_get_event_data(e.event_type_id);
    if (!d || !d->backend_controlled) {
      engine::Log::info("[events] sync: no server-run definition of event " + std::to_string(e.event_type_id) +
                        "; skipped");
      continue;
    }
    const int32_t kind = e.event_type_id;
    auto it = std::find_if(list.begin(), list.end(), [&e](const EPD& p) { return p.backend.event_id == e.event_id; });
    // A team event belongs to the team it was joined with. After a team change the old
    // participation is removed and, unless its kind is still taken, created afresh below with the
    // new team id.
    if (it != list.end() && d->is_team_based && !same_team(it->backend.team_id, team_id)) {
      engine::Log::info("[events] sync: the team changed; event_id " + std::to_string(e.event_id) + " dropped");
      list.erase(it);
      it = list.end();
      changed = true;
    }
    if (it == list.end()) {
      const bool kind_taken =
          std::any_of(list.begin(), list.end(), [kind](const EPD& p) { return p.event_type_id == kind; });
      // A kind has one participation at a time. Another event of the same kind is passed over
      // while the old one is still in the list.
      if (kind_taken) continue;
      EPD np;
      np.event_type_id = kind;
      np.backend.event_id = e.event_id;
      np.backend.team_id = team_id;
      np.backend.run_id = e.run_id;
      np.state = static_cast<State>(d->state_sequence.front());
      np.prev_level_index = track_index(CORE_TRACK);
      const auto hook = ev_ns.custom_data_hooks.find(kind);
      // The data is stored as plain JSON here; the kind's own code turns it into its typed record
      // when it first needs it.
      if (hook != ev_ns.custom_data_hooks.end() && hook->second)
        np.custom_data = Json::OpenValue::of_json(hook->second());
      if (kind == ENDLESS_LOOP_KIND) {
        // Only a higher event id restarts the loop, so joining the same event again keeps the
        // player's loop level.
        if (tracks.size() > LOOP_TRACK && tracks[LOOP_TRACK].event_id < e.event_id) {
          restart_loop_track(e.event_id);
          ev_ns.new_endless_loop = true;
        }
      } else {
        np.prev_endless_loop_level_index = track_index(LOOP_TRACK);
      }
      list.push_back(std::move(np));
      // Adding may have moved the list in memory, so the iterator is taken anew.
      it = list.end() - 1;
      changed = true;
      engine::Log::info("[events] sync: participating event " + std::to_string(kind) +
                        ", event_id: " + std::to_string(e.event_id));
    }
    EPD& p = *it;
    auto& b = p.backend;
    const State old = p.state;
    // Compared before anything is copied: the display reason is overwritten a few lines below, and
    // a later comparison would miss that change.
    const bool fields_differ =
        b.initial_level != e.initial_level || b.start_date_ut != e.start_date_ut || b.end_date_ut != e.end_date_ut ||
        b.group_creation_date_ut != e.group_creation_date_ut ||
        (e.late_participation && b.late_participation != *e.late_participation) ||
        b.entry_claim_state != e.entry_claim_state || b.completion_claim_state != e.completion_claim_state ||
        b.is_completed != e.is_completed || b.rank != e.rank || b.in_team_rank != e.in_team_rank ||
        b.score != e.score || b.in_team_score != e.in_team_score || b.display_reason != e.display_reason ||
        b.group_id != e.group_id || b.bucket_index != e.bucket_index;

    if (e.display_reason == EPD::DisplayReason::Event_Participation) {
      // The advance below must see this answer's display reason.
      b.display_reason = e.display_reason;
      const auto advance = [this, &p] { popup_event_update_event_state(p); };
      const auto caps = [&p, d] {
        // With an entry reward the server hasn't marked as claimed, the state may not run ahead of
        // that claim. States are single bits, so 5 and up means 8 and up; likewise 129 in the next
        // line means 256 and up.
        if (!d->entry_rewards.is_null() && st(p.state) >= 5) p.state = State::Waiting_Entry_Reward_Claim;
        if (!d->completion_rewards.is_null() && st(p.state) >= 129) p.state = State::Waiting_Completion_Reward_Claim;
      };
      const auto es = e.entry_claim_state;
      const auto cs = e.completion_claim_state;
      // The branches go from the furthest point back: completion claimed, completion waiting,
      // entry claimed, entry waiting, then score. The first match decides, so an earlier stage
      // can't override a later one.
      if (cs == ClaimState::Claimed) {
        // With no reward left to show, the event is finished. Otherwise the state is kept between
        // the final leaderboard and the completion claim, so the player still gets to see the
        // reward.
        if (!events_is_reward_waiting(events_get_rank_reward_id(kind, b.rank))) {
          p.state = State::Completed;
        } else if (st(p.state) < st(State::Waiting_Final_Leaderboard)) {
          p.state = State::Waiting_Final_Leaderboard;
        } else if (st(p.state) > st(State::Waiting_Completion_Reward_Claim)) {
          p.state = State::Waiting_Completion_Reward_Claim;
        }
      } else if (cs == ClaimState::Waiting_For_Claim) {
        // States 32, 64 and 128 are left alone. A participation at 16 or at 256 restarts from
        // Active and is moved on from there.
        if (st(p.state) < 32 || st(p.state) > 128) {
          p.state = State::Active;
          advance();
        }
      } else if (es == ClaimState::Claimed) {
        if (st(p.state) <= 15) {
          // Goes to the reward step while the entry reward is still in the saved list, otherwise
          // straight to the entry popup.
          p.state = events_is_reward_waiting(kind * 1000 + 1) ? State::Waiting_Entry_Reward_Claim
                                                              : State::Waiting_Entry_Popup;
        }
      } else if (es == ClaimState::Waiting_For_Claim) {
        p.state = State::Waiting_Entry_Reward_Claim;
      } else if (d->level_beat_required && e.score == 0) {
        // Nothing falls back from Active or later.
        if (st(p.state) >= 2 && st(p.state) <= 15) p.state = State::Waiting_Level_Completion;
      } else if (d->level_beat_required) {
        // With a score present, a participation still at 1 or 2 is put at the level-completion
        // step and moved on at once; one already further along is only capped.
        if (st(p.state) <= 2) {
          p.state = State::Waiting_Level_Completion;
          advance();
        }
        caps();
      } else {
        caps();
      }
    }
    if (p.state != old || fields_differ) changed = true;

    // Copied after the state was worked out, so the tests above could still compare old with new.
    b.initial_level = e.initial_level;
    b.start_date_ut = e.start_date_ut;
    b.end_date_ut = e.end_date_ut;
    b.group_creation_date_ut = e.group_creation_date_ut;
    b.late_participation = e.late_participation.value_or(false);
    b.entry_claim_state = e.entry_claim_state;
    b.completion_claim_state = e.completion_claim_state;
    b.is_completed = e.is_completed;
    b.rank = e.rank;
    b.in_team_rank = e.in_team_rank;
    b.score = e.score;
    b.in_team_score = e.in_team_score;
    b.display_reason = e.display_reason;
    b.group_id = e.group_id;
    b.bucket_index = e.bucket_index;
    if (p.state != old) {
      engine::Log::info("[events] sync: event " + std::to_string(kind) + " " + state_text(old) + " -> " +
                        state_text(p.state));
    }

    // Includes the leaderboard state itself, so if the request fails, the next sync that lists the
    // event asks again.
    if (b.is_completed && d->leaderboard_for_completion_required &&
        st(p.state) <= st(State::Waiting_Final_Leaderboard)) {
      p.state = State::Waiting_Final_Leaderboard;
      const int32_t event_id = b.event_id;
      // Raised before the call because the answer may come inside it and lower the count again.
      // While it is above zero, no new claim or sync starts.
      ++ev_ns.fetching_leaderboard;
      events_get_leaderboard(
          event_id, kind, false, "",
          [this, event_id](bool ok, std::optional<std::string>, const Participants& rows, const Participants& in_team) {
            events_final_leaderboard_answer(event_id, ok, rows, in_team);
          });
    }
  }

  for (auto& p : list) {
    const EventData* d = events_get_event_data(p.event_type_id);
    // What remains are server-run participations the answer left out.
    if (!d || !d->backend_controlled || listed.contains(p.backend.event_id)) continue;
    const State old = p.state;
    if (p.backend.display_reason != EPD::DisplayReason::Event_Participation) {
      p.state = State::Delete;
    } else if (d->is_team_based && !same_team(p.backend.team_id, team_id)) {
      p.state = State::Delete;
    } else if (st(p.state) >= st(State::Completed)) {
      // A finished event goes, unless its kind still has a pending completion entry.
      if (!ev_ns.pending_event_completion_dict.contains(p.event_type_id)) p.state = State::Delete;
    } else if (st(p.state) <= 63) {
      p.state = State::Waiting_Completion_Popup;
      if (p.backend.score == 0 || p.backend.rank == 0) p.state = State::Delete;
    }
    changed = true;
    if (p.state != old) {
      engine::Log::info("[events] sync: event " + std::to_string(p.event_type_id) + " no longer listed, " +
                        state_text(old) + " -> " + state_text(p.state));
    }
    if (p.state == State::Delete && p.event_type_id == ENDLESS_LOOP_KIND) {
      if (tracks.size() > LOOP_TRACK) {
        tracks[LOOP_TRACK].index = 1;
        // With the id at 0, the next loop event with a positive id counts as new and restarts the
        // track.
        tracks[LOOP_TRACK].event_id = 0;
      }
      data->analytics.play_count_by_endless_loop_level_index.clear();
    }
  }

  const size_t before = list.size();
  // Deletion waits until here because erasing inside the loop above would invalidate its
  // iteration.
  std::erase_if(list, [](const EPD& p) { return p.state == State::Delete; });
  if (changed || list.size() != before) main().ds.save(true);
  events_restart_event_timers();
  if (main().call_registry().contains("screen_episode_update_buttons"))
    main().call_registry().call(main(), "screen_episode_update_buttons", nullptr);
  // The loop track has restarted at 1, so the loop level remembered by each participation is set
  // to match; the old number would refer to the previous loop.
  if (ev_ns.new_endless_loop) {
    for (auto& p : list) p.prev_endless_loop_level_index = track_index(LOOP_TRACK);
  }
  return true;
}

void MainEvents::events_final_leaderboard_answer(int32_t server_event_id, bool success,
                                                 const Participants& participants, const Participants& in_team) {
  // Lowered on failure too, as the sync loop stays blocked while the count is above zero.
  if (ev_ns.fetching_leaderboard > 0) --ev_ns.fetching_leaderboard;
  auto& data = main().ds.data;
  // A failure leaves the state at the final leaderboard step.
  if (!success || !data) return;
  auto it = std::find_if(data->event_participations.begin(), data->event_participations.end(),
                         [server_event_id](const EPD& p) { return p.backend.event_id == server_event_id; });
  if (it == data->event_participations.end()) return;
  EPD& p = *it;
  popup_event_update_event_state(p);
  const auto hook = ev_ns.set_leaderboard_cache_hooks.find(p.event_type_id);
  // A kind with its own hook takes over caching and also gets the in-team rows. The default below
  // keeps only the participants, under the event id as text.
  if (hook != ev_ns.set_leaderboard_cache_hooks.end() && hook->second) {
    hook->second(p, participants, in_team);
    return;
  }
  LeaderboardCache cache;
  cache.participants = participants;
  leaderboard_set_cache(std::move(cache), std::to_string(server_event_id));
}

void MainEvents::events_get_leaderboard(int32_t server_event_id, int32_t event_type_id, bool is_local,
                                        const std::string& cache_name, LeaderboardHandler handler) {
  // Wraps the handler so that all three ways of answering store the rows under the cache name
  // before the caller sees them. An empty name skips this, as with the final leaderboard, which
  // does its own caching.
  LeaderboardHandler done = [this, cache_name, handler = std::move(handler)](
                                bool success, std::optional<std::string> error, const Participants& rows,
                                const Participants& in_team) {
    if (success && !cache_name.empty()) {
      LeaderboardCache cache;
      cache.participants = rows;
      leaderboard_set_cache(std::move(cache), cache_name);
    }
    if (handler) handler(success, std::move(error), rows, in_team);
  };
  if (ev_ns.send_leaderboard) {
    ev_ns.send_leaderboard(server_event_id, event_type_id, is_local, std::move(done));
    return;
  }
  if (main().backend_get_base_url().empty()) {
    done(false, "no server", {}, {});
    return;
  }
  engine::Task op = main().backend_events_get_leaderboard_co(
      server_event_id, event_type_id,
      [done](bool success, std::optional<std::string> error, std::optional<Participants> rows,
             std::optional<Participants> in_team) {
        // Missing lists are passed on as empty ones, so the handler always receives rows it can
        // walk.
        done(success, std::move(error), rows.value_or(Participants{}), in_team.value_or(Participants{}));
      },
      is_local);
  engine::Engine::current().scheduler().start(std::move(op), &main(), "backend_events_get_leaderboard_co");
}

Value MainEvents::events_state_json() {
  Value out = Value::array();
  const auto& data = main().ds.data;
  if (!data) return out;
  for (const auto& p : data->event_participations) {
    const EventData* d = events_get_event_data(p.event_type_id);
    out.push_back({{"kind", p.event_type_id},
                   {"event_id", p.backend.event_id},
                   {"state", state_text(p.state)},
                   {"progression", p.progression},
                   {"stage", d ? events_get_cur_stage(p, *d, false) : -1},
                   {"is_completed", p.is_completed},
                   {"remaining_secs", p.remaining_secs}});
  }
  return out;
}

}  // namespace Tovu
