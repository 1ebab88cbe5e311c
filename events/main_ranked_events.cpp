// The ranked kinds' hooks and rank rewards, their priority items, heads-up items,
// the event popups Event4/Event7/Event8 and the loop-coin popup.

#include "events/main_ranked_events.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/util_anim.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using RewardType = EPD::RewardType;
using OpenState = MainPopupEvent::PopupEventOpenOptions::State;
using Complete = MainPopupPriority::PopupPriorityCompleteResult;

constexpr const char* TROPHY_TEXT_PATH = "TrophyTween/Root/Text/TxtValue";

// The values serve two ways: as bits tested against a mask with & and as ordered numbers compared
// with <. Both uses below depend on the enum keeping its numeric order.
constexpr int32_t st(State s) { return static_cast<int32_t>(s); }

// Ends with the dot, so a field name can be appended directly: kind 4 with "entry_rewards" gives
// "$.events[?(@.id == 4)].entry_rewards".
std::string prefix(int32_t kind) { return "$.events[?(@.id == " + std::to_string(kind) + ")]."; }

// Kind 8 is handled by the default, so any other number also lands on the team tournament. Pass
// only 4, 7 or 8.
HudId hud_of(int32_t kind) {
  switch (kind) {
    case 4: return HudId::Endless_Loop;
    case 7: return HudId::Player_Tournament;
    default: return HudId::Team_Tournament;
  }
}

MonitorAndDisplayValues::Type score_display_of(int32_t kind) {
  using T = MonitorAndDisplayValues::Type;
  switch (kind) {
    case 4: return T::Endless_Loop_Score;
    case 7: return T::Player_Tournament_Score;
    default: return T::Team_Tournament_Score;
  }
}

// A track that is not in the list reads as index 0, so data with fewer than three tracks can still
// be asked for track 2.
int32_t track_index(const Data& data, size_t track) {
  return data.level_progress.size() > track ? data.level_progress[track].index : 0;
}

// Null stands for two cases: an id beyond the canvas list, and a slot that holds no canvas.
// Callers have to check for it.
engine::GameObject* canvas_of(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  return m.main_vars_s.popup_canvases[index].get();
}

engine::ClipPlayer* popup_anim(Main& m, PopupID id) {
  engine::GameObject* canvas = canvas_of(m, id);
  return canvas ? canvas->get_component<engine::ClipPlayer>() : nullptr;
}

// Does nothing when the player is null or lacks the clip, so the result of popup_anim can be
// passed in unchecked.
void sample(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

}  // namespace

// An unchecked downcast: it is valid only because this object is the base part of a Main. A
// MainRankedEvents created on its own must not call it.
Main& MainRankedEvents::main() { return static_cast<Main&>(*this); }

// ---------------------------------------------------------------- rank rewards

int32_t MainRankedEvents::events_event4_entry_index(int32_t rank) { return rank <= 3 ? rank - 1 : 3; }

// Ranks 1 to 3 have their own entries 0 to 2, ranks 4 to 10 share entry 3 and everything from 11
// on shares entry 4. Rank 0 would give -1, so check for a rank of at least 1 first, as
// events_rank_rewards does.
int32_t MainRankedEvents::events_event7_entry_index(int32_t rank) {
  if (rank <= 3) return rank - 1;
  return rank <= 10 ? 3 : 4;
}

// Only reads the participation and builds the list; queue_rank_rewards does the granting. An empty
// list means that nothing was earned. For kind 4 at rank 7, not late, the single path is
// "$.events[?(@.id == 4)].completion_rewards[3]", because ranks 4 to 10 share the last entry.
std::vector<MainRankedEvents::RankReward> MainRankedEvents::events_rank_rewards(int32_t kind, const EPD& epd,
                                                                                RewardType reward_type) {
  std::vector<RankReward> out;
  const auto& b = epd.backend;
  const auto entry = [&](const std::string& key, int32_t index) {
    return prefix(kind) + key + "[" + std::to_string(index) + "]";
  };
  switch (kind) {
    case 4:
      // Kind 4 stops paying after rank 10, unlike kind 7, whose last entry has no upper limit.
      if (b.rank >= 1 && b.rank <= 10) {
        // A late participation is paid from its own list, completion_rewards_late, with the same
        // indexes and the same reward ids.
        const std::string key = std::string("completion_rewards") + (b.late_participation ? "_late" : "");
        out.push_back(
            {MainEvents::events_get_rank_reward_id(4, b.rank), entry(key, events_event4_entry_index(b.rank))});
      }
      break;
    case 7:
      // This check also covers the entry reward, which does not depend on the rank otherwise: an
      // unranked participation gets neither.
      if (b.rank < 1) break;
      if (reward_type == RewardType::Entry) {
        // The entry reward is one entry and not a list, hence the fixed id and a path without an
        // index.
        out.push_back({7001, prefix(7) + "entry_rewards"});
      } else {
        out.push_back({MainEvents::events_get_rank_reward_id(7, b.rank),
                       entry("completion_rewards", events_event7_entry_index(b.rank))});
      }
      break;
    case 8:
      // A player who added no score gets nothing, not even the team reward of a team that finished
      // first.
      if (b.in_team_score <= 0) break;
      // Team ranks 1 to 5 use ids 8002 to 8006 and entries 0 to 4, so rank 1 gives 8002 with
      // completion_rewards[0].
      if (b.rank >= 1 && b.rank <= 5) out.push_back({8001 + b.rank, entry("completion_rewards", b.rank - 1)});
      // Independent of the team's rank, so one participation can earn both rewards. In-team ranks
      // 1 to 3 use ids 8007 to 8009, which start right after the last team id.
      if (b.in_team_rank >= 1 && b.in_team_rank <= 3) {
        out.push_back({8006 + b.in_team_rank, entry("contribution_rewards", b.in_team_rank - 1)});
      }
      break;
    default: break;
  }
  return out;
}

namespace {

// Turns the reward table's entries into pending rewards without presenting them. The claim items
// later ask for the same reward ids, so the ids in the table and in the claim list at the bottom
// have to agree.
void queue_rank_rewards(Main& m, int32_t kind, RewardType reward_type) {
  EPD* epd = m.events_get_event_participation_data_any_state(kind);
  if (!epd) return;
  // The table would return an empty list here anyway. What the early return adds is that [RANK]
  // keeps its old value; kinds 4 and 8 write it even when the rank earns nothing.
  if (kind == 7 && epd->backend.rank < 1) return;
  m.sv_set("[RANK]", std::to_string(epd->backend.rank));
  const auto rewards = MainRankedEvents::events_rank_rewards(kind, *epd, reward_type);
  for (const auto& r : rewards) {
    const auto pack = m.co(r.config_path + ".pack");
    // A missing or malformed pack costs only its own reward: the loop logs it and goes on, so a
    // broken team entry does not hold back the contribution reward.
    if (!pack || !pack->is_object()) {
      engine::Log::error("[events] rank reward " + std::to_string(r.reward_id) + ": no pack at " + r.config_path);
      continue;
    }
    // The hold lives until the end of the loop body, so it spans both executing the pack and
    // recording its items as pending. Keep both calls inside its scope.
    Datastore::WriteHold hold(m.ds);
    auto items = m.reward_execute_pack(*pack, static_cast<RewardId>(r.reward_id), GameCurrency::None, 0, 0,
                                       GameCurrency::None, true);
    // Stores the executed items together with the configuration path they came from. The items are
    // moved, so the local list must not be used after this call.
    m.reward_add_pending(static_cast<RewardId>(r.reward_id), r.config_path, std::move(items), false);
  }
}

}  // namespace

void MainRankedEvents::events_event4_get_rewards(RewardType t) { queue_rank_rewards(main(), 4, t); }
void MainRankedEvents::events_event7_get_rewards(RewardType t) { queue_rank_rewards(main(), 7, t); }
void MainRankedEvents::events_event8_get_rewards(RewardType t) { queue_rank_rewards(main(), 8, t); }

// Gives the path of the first fixed item in entry rank - 1, so rank 2 reads "[1].pack.fixed[0]".
// The late list is used only when a participation exists and is marked late; without one the
// regular list applies.
std::string MainRankedEvents::events_event4_get_completion_reward_name_for_rank(int32_t rank) {
  const EPD* epd = main().events_get_event_participation_data_any_state(4);
  const bool late = epd && epd->backend.late_participation;
  return prefix(4) + "completion_rewards" + (late ? "_late" : "") + "[" + std::to_string(rank - 1) + "].pack.fixed[0]";
}

// Needs no participation, since kind 8 has no separate late list.
std::string MainRankedEvents::events_event8_get_completion_reward_name_for_rank(int32_t rank) {
  return prefix(8) + "completion_rewards[" + std::to_string(rank - 1) + "].pack.fixed[0]";
}

std::string MainRankedEvents::events_event8_get_contribution_reward_name_for_rank(int32_t rank) {
  return prefix(8) + "contribution_rewards[" + std::to_string(rank - 1) + "].pack.fixed[0]";
}

// Assigns by kind, so running it again replaces the hooks instead of adding a second set. The
// lambdas keep a bare this pointer and must not be called once this object is gone.
void MainRankedEvents::events_register_ranked_hooks() {
  auto& hooks = main().ev_ns.get_rewards_hooks;
  hooks[4] = [this](RewardType t) { events_event4_get_rewards(t); };
  hooks[7] = [this](RewardType t) { events_event7_get_rewards(t); };
  hooks[8] = [this](RewardType t) { events_event8_get_rewards(t); };
}

// ---------------------------------------------------------------- priority items

bool MainRankedEvents::priority_event_intro_should_show(int32_t kind) {
  Main& m = main();
  const EPD* epd = m.events_get_event_participation_data_if_state_is(kind, st(State::Waiting_Intro_Popup));
  if (!epd) return false;
  // Kinds 4 and 7 show their intro whenever it is waiting, and so does kind 8 when the player
  // takes part in the event.
  if (kind != 8 || epd->backend.display_reason == EPD::DisplayReason::Event_Participation) return true;
  // A kind-8 event displayed for another reason shows its intro only while its id differs from the
  // one stored as seen in the team data. The id is compared here but not stored. Without loaded
  // data the intro stays away.
  return m.ds.data &&
         epd->backend.event_id != m.ds.data->team.seen_event_id_for_intro_for_non_event_participation_display_reason;
}

void MainRankedEvents::priority_event_intro_show(int32_t kind) { main().popup_event_open(kind, OpenState::Intro); }

std::optional<PopupID> MainRankedEvents::events_leaderboard_popup_id(int32_t kind) {
  switch (kind) {
    case 4: return PopupID::Event4_Endless_Loop_Leaderboard;
    case 7: return PopupID::Event7_Player_Tournament_Leaderboard;
    case 8: return PopupID::Event8_Team_Tournament_Leaderboard;
    default: return std::nullopt;
  }
}

// The phase is the number of an OpenState: Progress from the entry item, Completion from the
// completion item. A kind without a leaderboard popup opens nothing.
void MainRankedEvents::priority_event_leaderboard_show(int32_t kind, int32_t phase) {
  const auto id = events_leaderboard_popup_id(kind);
  if (!id) return;
  MainPopupEvent::PopupEventOpenOptions o{kind, static_cast<OpenState>(phase)};
  // The kind-8 popup is opened on its main tournament sub-popup; the other two have none.
  main().popup_open(*id, o.to_value(), {}, std::string(), kind == 8 ? PopupSubID::Tournament_Main : PopupSubID::None);
}

// Asking has a side effect: it can move the participation to its next state. Take kind 4 at rank
// 12: no reward was queued, so none is waiting, and once the completion claim is Claimed the state
// moves on. The answer is still false, because there is nothing to present.
bool MainRankedEvents::priority_reward_claim_should_show(int32_t kind, int32_t reward_id, bool entry_claim,
                                                         int32_t advance_state_mask) {
  Main& m = main();
  if (m.events_is_reward_waiting(reward_id)) return true;
  EPD* epd = m.events_get_event_participation_data_any_state(kind);
  // With a mask of 0 this test always returns, so an item registered that way can show its reward
  // but cannot move the state on from here.
  if (!epd || (st(epd->state) & advance_state_mask) == 0) return false;
  const auto claim = entry_claim ? epd->backend.entry_claim_state : epd->backend.completion_claim_state;
  // A rank that earned nothing: the claim item moves the participation on.
  if (claim == EPD::ClaimState::Claimed) m.popup_event_update_event_state(*epd);
  return false;
}

// Runs in a fixed order: set the HUD visibility, optionally reset the reference, start the reward
// presentation, then move the participation on. The call does not report when the presentation
// ends; priority_reward_claim_is_complete answers that.
void MainRankedEvents::priority_reward_claim_show(int32_t reward_id, bool advance, bool reset_reference) {
  Main& m = main();
  HudItem::apply_hvgd(m.pv_ns.hvgd_all_hidden_except_tint, true);
  // Puts the reference back to position zero and scale one before the presentation starts, so that
  // values left by an earlier one do not carry over.
  if (reset_reference) {
    m.grv_ns.ref_position = engine::Vec3{};
    m.grv_ns.ref_scale = engine::Vec3::one();
  }
  m.generic_rewards_execute(static_cast<RewardId>(reward_id), false, true, {}, std::nullopt, {});
  if (!advance) return;
  // The kind is the thousands part of the reward id: 7001 / 1000 is 7 and 8006 / 1000 is 8. Ids
  // passed with advance set must keep this scheme, or another kind's participation would be looked
  // up.
  const int32_t kind = reward_id / 1000;
  if (EPD* epd = m.events_get_event_participation_data_any_state(kind)) m.popup_event_update_event_state(*epd);
}

// Reads one flag shared by all reward presentations, so it does not tell which reward is running.
int32_t MainRankedEvents::priority_reward_claim_is_complete() {
  return static_cast<int32_t>(main().grv_ns.in_progress ? Complete::NotCompleted : Complete::Closed);
}

// ---------------------------------------------------------------- heads-up items

EPD* MainRankedEvents::events_hud_participation(int32_t kind) {
  Main& m = main();
  if (EPD* p =
          m.events_get_event_participation_data_if_state_is_greater_than(kind, st(State::Waiting_Entry_Reward_Claim)))
    return p;
  return m.events_get_event_participation_data_if_state_is_lesser_than_or_equal(kind, st(State::Active));
}

bool MainRankedEvents::priority_event_hud_should_show(int32_t kind) {
  const Data* data = main().ds.data.get();
  const EPD* p = events_hud_participation(kind);
  // An event whose time has run out no longer animates its item, even if a level was won since the
  // last showing.
  if (!data || !p || p->remaining_secs <= 0) return false;
  const int32_t main_index = track_index(*data, 0);
  const int32_t loop_index = track_index(*data, 2);
  // Kind 4 looks only at track 2, and index 1 does not count as progress. Going from 1 to 2 shows
  // the item; going from 0 to 1 does not.
  if (kind == 4) return loop_index != p->prev_endless_loop_level_index && loop_index > 1;
  if (kind == 8 && p->backend.display_reason != EPD::DisplayReason::Event_Participation) return false;
  // Kinds 7 and 8 react to a change on either the main track or the loop track.
  return main_index != p->prev_level_index || loop_index != p->prev_endless_loop_level_index;
}

void MainRankedEvents::priority_event_hud_show(int32_t kind) {
  Main& m = main();
  Data* data = m.ds.data.get();
  EPD* p = events_hud_participation(kind);
  if (!data || !p) return;
  HudItem* item = HudItem::get(hud_of(kind));
  engine::ClipPlayer* anim = item ? item->game_object().get_component<engine::ClipPlayer>() : nullptr;
  const std::string clip = data->last_level_completed_is_double_reward ? "CurrencyTween_GoldenTag" : "CurrencyTween";
  sample(anim, clip);
  // The score is taken while the participation still holds the old level indexes; they are
  // overwritten just below.
  const int32_t score = m.events_calculate_score(p);
  // Storing the current indexes is what makes priority_event_hud_should_show answer false until
  // the next level change. It happens whether or not the HUD item or its clip exists, so a missing
  // item does not make this one show again and again.
  p->prev_endless_loop_level_index = track_index(*data, 2);
  // Kind 4 leaves the main track's index alone, since its check does not compare it.
  if (kind != 4) p->prev_level_index = track_index(*data, 0);
  m.ds.save(false);
  // Stays 0 when there is no clip to play, so the score display is still refreshed, just without
  // waiting.
  double length = 0;
  if (anim && anim->has(clip)) {
    anim->play(clip);
    if (engine::ClipState* s = anim->state(clip)) length = s->clip().length();
  }
  if (item) {
    if (engine::GameObject* t = item->game_object().find_child(TROPHY_TEXT_PATH)) {
      if (auto* text = t->get_component<engine::Text>()) text->set_text(std::to_string(score));
    }
  }
  const auto display = score_display_of(kind);
  // Waits for the length of the clip before refreshing the score display. The callback captures
  // only the display's enum value, so it does not depend on the participation or the HUD item
  // still existing.
  engine::tweens::delayed_call(
      length, [display] { MonitorAndDisplayValues::refresh(display); }, true);
}

// Answers Closed when there is no participation, HUD item or clip player, so a missing piece
// cannot keep the item open forever. Both clips are checked because the show step picks one of
// them by the double-reward flag.
int32_t MainRankedEvents::priority_event_hud_is_complete(int32_t kind) {
  if (!events_hud_participation(kind)) return static_cast<int32_t>(Complete::Closed);
  HudItem* item = HudItem::get(hud_of(kind));
  engine::ClipPlayer* anim = item ? item->game_object().get_component<engine::ClipPlayer>() : nullptr;
  const bool playing = anim && (anim->is_playing("CurrencyTween") || anim->is_playing("CurrencyTween_GoldenTag"));
  return static_cast<int32_t>(playing ? Complete::NotCompleted : Complete::Closed);
}

void MainRankedEvents::hud_event_refresh(int32_t kind) {
  const EPD* p = main().events_get_event_participation_data_any_state(kind);
  if (!p) return;
  // Called in either case, with the condition as the show flag: states ordered before Active show
  // the badge, and Active and later ones hide it.
  HudItem::show_hide_notification(hud_of(kind), st(p->state) < st(State::Active), 0, -1,
                                  HudItem::NotificationColor::Red);
}

// ---------------------------------------------------------------- event popups

void MainRankedEvents::popup_ranked_event_prepare(int32_t kind, Value data) {
  Main& m = main();
  // Clears the result of the previous popup. The click handlers below set Closed or ActionTaken.
  m.ppv_ns.cur_popup_complete_result = Complete::NotCompleted;
  // Data that cannot be read as options opens the intro look.
  auto o = MainPopupEvent::PopupEventOpenOptions::from_value(data).value_or(
      MainPopupEvent::PopupEventOpenOptions{kind, OpenState::Intro});
  // The kind of the called method wins over whatever kind the options carry.
  o.event_type_id = kind;
  // Read before the common preparation moves the participation on.
  const EPD* before = m.events_get_event_participation_data_any_state(kind);
  const bool join_look =
      kind == 8 && before && before->backend.display_reason != EPD::DisplayReason::Event_Participation;
  m.popup_event_prepare(o);
  const auto id = MainPopupEvent::events_get_popup_id(kind);
  engine::ClipPlayer* anim = id ? popup_anim(m, *id) : nullptr;
  if (kind == 4) {
    // The completion state of kind 4 gets no reset pose and no looping clip.
    if (o.state == OpenState::Completion) return;
    sample(anim, o.state == OpenState::Intro ? "PopupReset_Event_Intro" : "PopupReset_Event_Inprogress");
    if (anim && anim->has("Popup_EndlessLoop")) anim->play("Popup_EndlessLoop");
    return;
  }
  // Indexed directly by the number of OpenState, so the order has to follow that enum: intro,
  // progress, completion.
  static const char* const LOOKS[] = {"PopupReset_Event_Intro", "PopupReset_Event_Inprogress",
                                      "PopupReset_Event_Completed"};
  // The join look replaces all three regular looks when a kind-8 event is displayed for a reason
  // other than participation. The pose is set before FX_Intro starts.
  sample(anim, join_look ? "PopupReset_Event_Join" : LOOKS[static_cast<int32_t>(o.state)]);
  if (anim && anim->has("FX_Intro")) {
    anim->play("FX_Intro");
    // Queued and not played, so the idle clip follows the intro effect instead of cutting it off.
    if (anim->has("PopupReset_Event_Idle")) anim->play_queued("PopupReset_Event_Idle");
  }
}

// Counterpart of the kind-4 branch in popup_ranked_event_prepare, which starts this clip.
void MainRankedEvents::popup_event4_closed() {
  engine::ClipPlayer* anim = popup_anim(main(), PopupID::Event4);
  if (anim && anim->is_playing("Popup_EndlessLoop")) anim->stop("Popup_EndlessLoop");
}

void MainRankedEvents::on_popup_ranked_event_close_clicked(int32_t) {
  Main& m = main();
  // Set before the popup closes, so that code run by the closing already finds the final result.
  m.ppv_ns.cur_popup_complete_result = Complete::Closed;
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, false);
}

void MainRankedEvents::on_popup_ranked_event_action_clicked(int32_t kind) {
  Main& m = main();
  m.ppv_ns.cur_popup_complete_result = Complete::ActionTaken;
  const auto board = events_leaderboard_popup_id(kind);
  const auto& open = m.pv_ns.open_popups;
  // When the event popup was opened on top of its own leaderboard, the popups beneath it are
  // removed first, so that the action does not lead back to them.
  if (board && std::any_of(open.begin(), open.end(), [&](const auto& p) { return p.popup_id == *board; })) {
    m.popup_kill_all_but_top();
  }
  // The shared handler takes no argument, so the kind has to be in the options before it is
  // called.
  m.pev_ns.options.event_type_id = kind;
  m.on_popup_event_action_clicked();
}

void MainRankedEvents::on_popup_event8_join_clicked() {
  Main& m = main();
  m.ppv_ns.cur_popup_complete_result = Complete::ActionTaken;
  // The popup is closed before the team button's handler runs, so whatever that handler opens is
  // not the one closed here.
  m.popup_close_top();
  m.on_screen_meta_team_hud_clicked();
}

void MainRankedEvents::on_popup_loop_coin_tap_to_continue_clicked() { main().popup_close_top(); }

// ---------------------------------------------------------------- by name

void MainRankedEvents::register_ranked_event_calls(CallRegistry<Main>& calls) {
  // The kinds' reward hooks are installed with the by-name methods.
  using F = std::function<void(Main&)>;
  using FB = std::function<bool(Main&)>;
  using FI = std::function<int32_t(Main&)>;
  using FV = std::function<void(Main&, Value)>;
  constexpr int32_t CLAIM = st(State::Waiting_Completion_Reward_Claim);
  // The names are put together from the kind, such as "priority_event7_entry_show", and are looked
  // up as text, so renaming one breaks its callers without a compile error. Each lambda copies the
  // kind, because the loop variable is gone when it runs.
  for (const int32_t kind : {4, 7, 8}) {
    const std::string k = std::to_string(kind);
    const std::string item = "priority_event" + k;
    calls.add_function<bool>(item + "_should_show",
                             FB([kind](Main& m) { return m.priority_event_intro_should_show(kind); }));
    calls.add_function<void>(item + "_show", F([kind](Main& m) { m.priority_event_intro_show(kind); }));
    calls.add_function<bool>(item + "_entry_should_show", FB([kind](Main& m) {
                               return m.events_get_event_participation_data_if_state_is(
                                          kind, st(State::Waiting_Entry_Popup)) != nullptr;
                             }));
    calls.add_function<void>(item + "_entry_show", F([kind](Main& m) {
                               m.priority_event_leaderboard_show(kind, static_cast<int32_t>(OpenState::Progress));
                             }));
    calls.add_function<bool>(item + "_completion_should_show", FB([kind](Main& m) {
                               return m.events_get_event_participation_data_if_state_is(
                                          kind, st(State::Waiting_Completion_Popup)) != nullptr;
                             }));
    calls.add_function<void>(item + "_completion_show", F([kind](Main& m) {
                               m.priority_event_leaderboard_show(kind, static_cast<int32_t>(OpenState::Completion));
                             }));
    calls.add_function<bool>(item + "_hud_should_show",
                             FB([kind](Main& m) { return m.priority_event_hud_should_show(kind); }));
    calls.add_function<void>(item + "_hud_show", F([kind](Main& m) { m.priority_event_hud_show(kind); }));
    calls.add_function<int32_t>(item + "_hud_is_complete",
                                FI([kind](Main& m) { return m.priority_event_hud_is_complete(kind); }));
    calls.add_function<void, Value>("popup_event" + k + "_prepare",
                                    FV([kind](Main& m, Value v) { m.popup_ranked_event_prepare(kind, std::move(v)); }));
    calls.add_function<void>("on_popup_event" + k + "_close_clicked",
                             F([kind](Main& m) { m.on_popup_ranked_event_close_clicked(kind); }));
    calls.add_function<void>("on_popup_event" + k + "_action_clicked",
                             F([kind](Main& m) { m.on_popup_ranked_event_action_clicked(kind); }));
    // Kinds 7 and 8 have nothing to undo on closing but still get the name. Kind 4 is left out
    // because its real handler is registered below.
    if (kind != 4) calls.add_function<void>("popup_event" + k + "_closed", F([](Main&) {}));
  }
  calls.add_function<void>("popup_event4_closed", F([](Main& m) { m.popup_event4_closed(); }));
  calls.add_function<void>("on_popup_event8_join_clicked", F([](Main& m) { m.on_popup_event8_join_clicked(); }));
  calls.add_function<void>("hud_Endless_Loop_refresh", F([](Main& m) { m.hud_event_refresh(4); }));
  calls.add_function<void>("hud_Player_Tournament_refresh", F([](Main& m) { m.hud_event_refresh(7); }));
  calls.add_function<void>("hud_Team_Tournament_refresh", F([](Main& m) { m.hud_event_refresh(8); }));

  // Reward claims: (item, kind, reward id of the participation, entry claim, states
  // in which a claimed-but-empty reward moves it on, advance after the grant, reset
  // the presentation's reference first).
  struct Claim {
    const char* item;
    int32_t kind;
    // A plain function pointer, so the lambdas in the table must not capture anything. The id is
    // worked out on each call, because the rank is known only from the participation.
    int32_t (*reward_id)(const EPD&);
    bool entry_claim;
    int32_t advance_mask;
    bool advance;
    bool reset_reference;
  };
  // Of the two kind-8 claims only the team reward moves the participation on. The player reward
  // has mask 0 and no advance, so the pair does not move the state twice.
  static const Claim claims[] = {
      {"event4_completion_reward_claim", 4,
       [](const EPD& p) { return MainEvents::events_get_rank_reward_id(4, p.backend.rank); }, false, CLAIM, true,
       false},
      {"event7_entry_reward_claim", 7, [](const EPD&) { return 7001; }, true, st(State::Waiting_Entry_Reward_Claim),
       true, false},
      {"event7_completion_reward_claim", 7,
       [](const EPD& p) { return MainEvents::events_get_rank_reward_id(7, p.backend.rank); }, false, CLAIM, true, true},
      {"event8_completion_teamreward_claim", 8,
       [](const EPD& p) { return MainEvents::events_get_rank_reward_id(8, p.backend.rank); }, false, CLAIM, true,
       false},
      {"event8_completion_playerreward_claim", 8,
       [](const EPD& p) { return 8006 + std::clamp(p.backend.in_team_rank, 0, 3); }, false, 0, false, false},
  };
  // Each row becomes three names, for example "priority_event7_entry_reward_claim_should_show" and
  // the same with "_show" and "_is_complete".
  for (const Claim& c : claims) {
    const std::string item = std::string("priority_") + c.item;
    // Kind 4 and 7 wait in their claim state; the kind-8 items look at any state.
    const int32_t wait_mask = c.kind == 8 ? -1 : (c.entry_claim ? st(State::Waiting_Entry_Reward_Claim) : CLAIM);
    calls.add_function<bool>(item + "_should_show", FB([c, wait_mask](Main& m) {
                               EPD* p = m.events_get_event_participation_data_if_state_is(c.kind, wait_mask);
                               if (!p) return false;
                               return m.priority_reward_claim_should_show(c.kind, c.reward_id(*p), c.entry_claim,
                                                                          c.advance_mask);
                             }));
    calls.add_function<void>(item + "_show", F([c](Main& m) {
                               // The participation is looked up again, in any state, because
                               // nothing is kept from the "_should_show" call. If it is gone,
                               // nothing is granted.
                               EPD* p = m.events_get_event_participation_data_any_state(c.kind);
                               if (!p) return;
                               m.priority_reward_claim_show(c.reward_id(*p), c.advance, c.reset_reference);
                             }));
    calls.add_function<int32_t>(item + "_is_complete",
                                FI([](Main& m) { return m.priority_reward_claim_is_complete(); }));
  }
  calls.add_function<void>("on_popup_loop_coin_tap_to_continue_clicked",
                           F([](Main& m) { m.on_popup_loop_coin_tap_to_continue_clicked(); }));
  // The loop-coin popup needs no setup, so its two setup names are registered with empty bodies.
  calls.add_function<void>("popup_loop_coin_init_once", F([](Main&) {}));
  calls.add_function<void>("popup_loop_coin_prepare", F([](Main&) {}));
  register_ranked_leaderboard_calls(calls);
  // Installing the hooks here means that one call makes the ranked kinds complete, with no
  // separate setup step to forget.
  events_register_ranked_hooks();
}

}  // namespace Tovu
