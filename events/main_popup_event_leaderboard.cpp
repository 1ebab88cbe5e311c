// The event leaderboard popups of the endless loop, the player tournament and the
// team tournament: one row per participant from the leaderboard cache, a pinned
// copy of the own row while the own row is out of view, and reward tooltips.

#include <algorithm>
#include <cmath>

#include "core/util_anim.h"
#include "core/util_time.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_system.h"
#include "events/accessor_leaderboard.h"
#include "events/main_ranked_events.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/anim_controller_toggle_group.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_item.h"
#include "teams/accessor_team_crest.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using Tab = MainRankedEvents::TeamTournamentLeaderboardType;
using Participant = LeaderboardCache::Participant;

// Rows are spaced by this number and not by the template's own size, so 20 rows give a content
// height of 2200. A template of another height would overlap or leave gaps.
constexpr float ROW_HEIGHT = 110;
constexpr float NOTICE_HEIGHT = 64;
// Works out at 20: an open tooltip survives a scroll of up to 20 units from where it was opened
// and closes beyond that.
constexpr float TOOLTIP_CLOSE_DISTANCE = 0.1f * 200;
constexpr float TOOLTIP_UP_PIXELS = 250;
// A normalized position of 1 is the top of the list; the small margin lets a position just under 1
// count as the top too.
constexpr float TOP_POSITION = 0.999f;

// Maps kinds 4, 7 and 8 to slots 0, 1 and 2 of elv_ns and of the OWN and OTHERS clip arrays, which
// must keep this order. Any other kind would share the slot of 8.
int32_t kind_index(int32_t kind) { return kind == 4 ? 0 : (kind == 7 ? 1 : 2); }

engine::GameObject* canvas_of(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  return m.main_vars_s.popup_canvases[index].get();
}

engine::GameObject* canvas_of_kind(Main& m, int32_t kind) {
  const auto id = MainRankedEvents::events_leaderboard_popup_id(kind);
  return id ? canvas_of(m, *id) : nullptr;
}

Accessor_PopupEventLeaderboardBase* view_of(Main& m, int32_t kind) {
  engine::GameObject* canvas = canvas_of_kind(m, kind);
  if (!canvas) return nullptr;
  if (auto* v = canvas->get_component<Accessor_PopupEventLeaderboardBase>()) return v;
  return canvas->get_component_in_children<Accessor_PopupEventLeaderboardBase>(true);
}

engine::ScrollRect* scroll_of(Main& m, int32_t kind) {
  engine::GameObject* canvas = canvas_of_kind(m, kind);
  return canvas ? canvas->get_component_in_children<engine::ScrollRect>(true) : nullptr;
}

engine::ClipPlayer* anim_of(engine::GameObject* go) { return go ? go->get_component<engine::ClipPlayer>() : nullptr; }

void sample(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

void play(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) anim->play(clip);
}

void destroy_children(engine::Transform* root) {
  if (!root) return;
  // Goes backwards because destroy_now removes the child at once and would shift the indices after
  // it.
  for (size_t i = root->child_count(); i-- > 0;) engine::GameObject::destroy_now(&root->child(i)->game_object());
}

void set_text(engine::Text* t, const std::string& s) {
  if (t) t->set_text(s);
}

// Gives an empty text when there is no amount. A string is read directly, since dump would add
// quotation marks.
std::string amount_text(const Value& v) {
  if (!v.is_object() || !v.contains("amount")) return {};
  const Value& a = v["amount"];
  return a.is_string() ? a.get<std::string>() : a.dump();
}

float content_y(const Accessor_PopupEventLeaderboardBase& view) {
  return view.tr_leaderboard_players_root ? view.tr_leaderboard_players_root->local_position().y : 0;
}

bool is_team_self(const Participant& p, const EPD& epd) {
  // A null or empty team id from the server means no team.
  if (!epd.backend.team_id || epd.backend.team_id->empty()) return false;
  return LeaderboardCache::Participant::is_team_self(p, epd);
}

}  // namespace

// Returns a reference into the per-kind state, so what one method writes, such as the own row or
// the open tooltip, is what the others read.
MainRankedEvents::EventLeaderboardVars& MainRankedEvents::leaderboard_vars(int32_t kind) {
  return elv_ns[kind_index(kind)];
}

std::string MainRankedEvents::events_rank_look(int32_t p) {
  switch (p) {
    case 1: return "RowReset_Rank_1st";
    case 2: return "RowReset_Rank_2nd";
    case 3: return "RowReset_Rank_3rd";
    default: return "RowReset_Rank_4thAndMore";
  }
}

// Returns three clips to be sampled in this order: the row's basic form, its rank and its gift.
// Later clips can override earlier ones, so the order matters.
std::vector<std::string> MainRankedEvents::events_leaderboard_row_looks(int32_t kind, Tab tab, const Participant& pt,
                                                                        int32_t p) {
  static const char* const ORD[] = {"1st", "2nd", "3rd"};
  std::vector<std::string> looks;
  const bool no_team = !pt.team_name || pt.team_name->empty();
  if (kind == 4) {
    looks.push_back(no_team ? "RowReset_EndlessLoop_NoTeam" : "RowReset_EndlessLoop_Team");
    looks.push_back(events_rank_look(p));
    // For example, position 2 gives the 2nd gift clip, 7 the shared 4thAndMore clip and 11 none.
    // Raising the position to at least 1 keeps the array index from going negative.
    looks.push_back(p <= 3    ? std::string("RowReset_Gift_EndlessLoop_") + ORD[std::max(p, 1) - 1]
                    : p <= 10 ? "RowReset_Gift_EndlessLoop_4thAndMore"
                              : "RowReset_Gift_EndlessLoop_None");
  } else if (kind == 7) {
    looks.push_back(no_team ? "RowReset_PlayerTournament_NoTeam" : "RowReset_PlayerTournament_Team");
    looks.push_back(events_rank_look(p));
    looks.push_back(p <= 3    ? std::string("RowReset_Gift_") + ORD[std::max(p, 1) - 1]
                    : p <= 10 ? "RowReset_Gift_4thAndMore"
                              : "RowReset_Gift_None");
  } else if (tab == Tab::Team_Battle) {
    looks.push_back("RowReset_TeamTournament_Leaderboard_Leaderboard");
    looks.push_back(events_rank_look(p));
    // Gifts end earlier here than for the other two kinds: positions 4 and 5 share one clip, and
    // from 6 on there is none.
    looks.push_back(p <= 3   ? std::string("RowReset_TeamTournament_Gift_") + ORD[std::max(p, 1) - 1]
                    : p <= 5 ? "RowReset_TeamTournament_Gift_3rd-5th"
                             : "RowReset_TeamTournament_Gift_None");
  } else {
    looks.push_back("RowReset_TeamTournament_Leaderboard_MyTeam");
    looks.push_back(events_rank_look(p));
    looks.push_back(p <= 3 ? "RowReset_TeamTournament_Gift_Player" : "RowReset_TeamTournament_Gift_None");
  }
  return looks;
}

// Builds the key of the leaderboard cache. Kind 8 keeps two lists per event, so its key depends on
// the selected tab: event id 120 gives 120_Team_Battle or 120_My_Team. Without a participation the
// name is empty.
std::string MainRankedEvents::events_leaderboard_list_name(int32_t kind) {
  const EPD* epd = main().events_get_event_participation_data_any_state(kind);
  if (!epd) return {};
  const std::string id = std::to_string(epd->backend.event_id);
  if (kind != 8) return id;
  return id + (leaderboard_vars(8).ttlt == Tab::Team_Battle ? "_Team_Battle" : "_My_Team");
}

void MainRankedEvents::popup_event_leaderboard_prepare(int32_t kind) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  engine::ScrollRect* scroll = scroll_of(m, kind);
  // Preparation runs again for later openings, so the flag keeps the listener to one; a second
  // would run the scroll handler twice per movement.
  if (scroll && !v.scroll_bound) {
    v.scroll_bound = true;
    scroll->on_value_changed.add_listener(
        [this, kind](engine::Vec2) { on_popup_event_leaderboard_scroll_value_changed(kind); });
  }
  // Kind 4 is scrolled to the top here because popup_event_leaderboard_draw leaves its position
  // alone.
  if (kind == 4 && scroll) scroll->set_normalized_position({0, 1});
  if (kind == 8) {
    // Must be set before anything is drawn, since the tab decides which cached list the name
    // points to.
    v.ttlt = Tab::Team_Battle;
    if (HudItem* back = HudItem::get(HudId::Back)) {
      if (auto* button = back->game_object().get_component_in_children<engine::Button>(true)) {
        // The Back item is shared HUD, so earlier listeners are removed first; otherwise one tap
        // would also run what was bound before.
        button->on_click.remove_all_listeners();
        button->on_click.add_listener([this] { main().popup_close_top(); });
      }
    }
    if (HudItem* panel = HudItem::get(HudId::Panel_Team_Tournament_Leaderboard)) {
      if (auto* tabs = panel->game_object().get_component_in_children<engine::ToggleGroup>(true))
        Tovu::select(*tabs, 0, false);
    }
  }
  EPD* epd = m.events_get_event_participation_data_any_state(kind);
  if (!epd) return;
  popup_event_leaderboard_prepare_helper(kind);
  // Looked up again because the saved list may have moved during the drawing and the request,
  // which would leave the first pointer dangling.
  epd = m.events_get_event_participation_data_any_state(kind);
  if (!epd) return;
  const int32_t s = static_cast<int32_t>(epd->state);
  // Each of these three states shows the finished look; any other state shows the one in progress.
  // The same two clips serve all the leaderboard kinds.
  constexpr int32_t COMPLETE_LOOK = 64 | 128 | 256;
  sample(anim_of(canvas_of_kind(m, kind)), (s & COMPLETE_LOOK) != 0
                                               ? "PopupReset_Event_EndlessLoop_Leaderboard_Complete"
                                               : "PopupReset_Event_EndlessLoop_Leaderboard_Inprogress");
  // Seeing the leaderboard is what these states wait for.
  if (epd->state == State::Waiting_Entry_Popup || epd->state == State::Waiting_Completion_Popup)
    m.popup_event_update_event_state(*epd);
}

// Draws what the cache holds at once and asks the server only if that is missing or stale. An old
// list thus stays visible until the answer triggers a second draw.
void MainRankedEvents::popup_event_leaderboard_prepare_helper(int32_t kind) {
  Main& m = main();
  popup_event_leaderboard_draw(kind);
  const EPD* epd = m.events_get_event_participation_data_any_state(kind);
  if (!epd) return;
  const std::string name = events_leaderboard_list_name(kind);
  const auto cache = m.leaderboard_get_cache(name);
  if (cache && MainEvents::leaderboard_is_fresh(*cache, Util::time_unix())) return;
  const int32_t event_id = epd->backend.event_id;
  // Counts only real requests; an opening served by a fresh cache returns before this line.
  ++leaderboard_vars(kind).requests;
  // Kind 8 passes no list name because its answer holds two lists, which the callback stores
  // itself; the other kinds pass the name of their single list.
  m.events_get_leaderboard(
      event_id, kind, false, kind == 8 ? std::string() : name,
      [this, kind, event_id](bool success, std::optional<std::string>, const MainEvents::Participants& rows,
                             const MainEvents::Participants& in_team) {
        // A failed request changes nothing on screen: a stale list stays, and so does the loading
        // display if there was no list.
        if (!success) return;
        Main& mm = main();
        play(anim_of(canvas_of_kind(mm, kind)), "Loading_Hide");
        if (kind == 8) {
          // Only the event id captured at the time of the request goes into the key, so the answer
          // is stored under the event it was asked for, even if the participation has changed
          // since.
          EPD key;
          key.backend.event_id = event_id;
          mm.events_event8_set_leaderboard_cache(key, rows, in_team);
        }
        // Reads from the cache rather than from the answer, so for kind 8 it shows the tab
        // selected now, not the one selected when the request started.
        popup_event_leaderboard_draw(kind);
      });
}

void MainRankedEvents::popup_event_leaderboard_draw(int32_t kind) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  Accessor_PopupEventLeaderboardBase* view = view_of(m, kind);
  // These references point into rows that are about to be destroyed, so they are cleared first.
  // This happens even when there is no view to draw into.
  v.tr_player_row = {};
  v.cur_open_tooltip = {};
  v.rows = 0;
  v.pinned_shown = false;
  v.list_name = events_leaderboard_list_name(kind);
  if (!view) return;
  destroy_children(view->tr_leaderboard_players_root.get());
  destroy_children(view->tr_always_visible_row_root.get());
  // Starts the running height that popup_event_leaderboard_prepare_row adds to; it must be 0
  // before the first row.
  v.content_height = 0;
  // Kind 4 keeps its scroll position, so a redraw after the server's answer does not throw the
  // player back to the top.
  if (kind != 4) {
    if (engine::ScrollRect* scroll = scroll_of(m, kind)) scroll->set_normalized_position({0, 1});
  }
  const EPD* epd = m.events_get_event_participation_data_any_state(kind);
  // No participation is treated like an empty cache: both end in the loading display with no rows.
  const auto cache = epd ? m.leaderboard_get_cache(v.list_name) : std::nullopt;
  if (!cache) {
    play(anim_of(canvas_of_kind(m, kind)), "Loading_Show");
  } else {
    // Allows one notice per draw; prepare_row sets it once the notice is placed.
    v.notification_placed = false;
    // A copy, so the comparison below does not depend on a pointer into the saved list while rows
    // are being built.
    const EPD own = *epd;
    // The position is counted from the order of the cached list, starting at 1. It drives the
    // looks, gifts and rank text, while the pinning test uses the participant's own rank field.
    int32_t p = 0;
    for (const Participant& pt : cache->participants) {
      ++p;
      popup_event_leaderboard_prepare_row(kind, pt, p, false);
      // In the team battle tab a row stands for a team, so it is compared with the own team;
      // elsewhere a row stands for a player.
      const bool self =
          kind == 8 && v.ttlt == Tab::Team_Battle ? is_team_self(pt, own) : Participant::is_player_self(pt, *m.ds.data);
      // The own row is built twice: once in the list and once as the copy in the pinned holder.
      if (self) popup_event_leaderboard_prepare_row(kind, pt, p, true);
    }
    v.rows = p;
  }
  // The height is known only after all rows are placed. Eight rows make 880, or 944 with the
  // notice; the width is kept.
  if (auto* content = view->tr_leaderboard_players_root
                          ? view->tr_leaderboard_players_root->game_object().get_component<engine::RectTransform>()
                          : nullptr) {
    content->set_size_delta({content->size_delta().x, v.content_height});
  }
  // The true argument makes the pinned row depend on the rank alone, without comparing positions
  // of rows that were only just created.
  popup_event_leaderboard_scroll_handler(kind, true);
}

// Builds one row, either in the list or as the pinned copy. Only list rows go through place and
// add to the content height.
void MainRankedEvents::popup_event_leaderboard_prepare_row(int32_t kind, const Participant& pt, int32_t p,
                                                           bool pinned) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  Accessor_PopupEventLeaderboardBase* view = view_of(m, kind);
  if (!view || !view->template_row_leaderboard_player) return;
  const bool my_team = kind == 8 && v.ttlt == Tab::My_Team;
  engine::Transform* parent = pinned ? view->tr_always_visible_row_root.get() : view->tr_leaderboard_players_root.get();
  if (!parent) return;
  // Puts an item half its height below the current end and then moves the end: the first row lands
  // at -55 and the second at -165.
  const auto place = [&v](engine::GameObject* go, float height) {
    if (auto* rt = go->get_component<engine::RectTransform>())
      rt->set_anchored_position({0, -v.content_height - height / 2});
    v.content_height += height;
  };
  // Set before the first list row with a score of 0, separating contributors from the rest. After
  // three scoring rows it lands at -362 and the next row at -449. The pinned copy is left out
  // because it must not add height.
  if (my_team && !pinned && !v.notification_placed && pt.score == 0 && view->template_row_notification) {
    engine::GameObject* notice = engine::GameObject::instantiate(*view->template_row_notification, parent);
    notice->set_name("Notice");
    notice->set_active(true);
    place(notice, NOTICE_HEIGHT);
    v.notification_placed = true;
  }
  engine::GameObject* go = engine::GameObject::instantiate(*view->template_row_leaderboard_player, parent);
  go->set_name(pinned ? "PinnedRow" : "Row" + std::to_string(p));
  go->set_active(true);
  if (pinned) {
    // Top-anchored like the list rows: its top edge at the holder's top.
    if (auto* rt = go->get_component<engine::RectTransform>())
      rt->set_anchored_position({0, -rt->size_delta().y * (1 - rt->pivot().y)});
  } else {
    place(go, ROW_HEIGHT);
  }
  // Without the row component the object stays in its place unfilled, so the rows after it keep
  // their positions.
  auto* row = go->get_component<Accessor_Popup_Leaderboard_Row>();
  if (!row) return;
  row->participant = pt;
  // Kind 4 rows get no gift buttons and so open no tooltips, which is why other methods skip the
  // tooltip steps for that kind.
  if (kind != 4) {
    // The listener holds a reference that is checked when the button is tapped, because a redraw
    // destroys the rows.
    engine::Ref<Accessor_Popup_Leaderboard_Row> ref(row);
    for (auto& b : row->btn_gifts) {
      if (!b) continue;
      b->on_click.remove_all_listeners();
      b->on_click.add_listener([this, kind, ref, p] {
        if (Accessor_Popup_Leaderboard_Row* r = ref.get())
          on_popup_event_leaderboard_row_reward_tooltip_opened(kind, *r, p);
      });
    }
  }
  for (auto& t : row->txt_rank) set_text(t.get(), std::to_string(p));
  // Kind 8 leaves a missing name blank; the other kinds put a default in its place. Names are
  // escaped below so that markup characters in them appear as plain text.
  const std::string name = kind == 8 ? pt.name.value_or("") : MainPopup::popup_get_player_name_or_default(pt.name);
  set_text(row->txt_member_name.get(), engine::escape_rich_text(name));
  const std::string team = pt.team_name.value_or("");
  // In kind 8 a row without a team name shows the participant's own name here.
  set_text(row->txt_team_name.get(), engine::escape_rich_text(kind == 8 && team.empty() ? pt.name.value_or("") : team));
  set_text(row->txt_score.get(), std::to_string(pt.score));
  if (Accessor_TeamCrest* crest = row->team_crest.get()) {
    const std::string logo = pt.team_logo.value_or("");
    // In the own team's tab the crest is hidden even when a logo is present.
    const bool draw = !my_team && !logo.empty();
    crest->game_object().set_active(draw);
    if (draw) m.popup_team_draw_crest(logo, *crest);
  }
  engine::ClipPlayer* anim = anim_of(go);
  const auto looks = events_leaderboard_row_looks(kind, v.ttlt, pt, p);
  // Sampled before the gift and reward are filled in, so what is set below has the last word over
  // the clips.
  for (const auto& look : looks) sample(anim, look);
  engine::GameObject* reward_go = go->find_child("Reward");
  auto* reward = reward_go ? reward_go->get_component<Accessor_Reward>() : nullptr;
  // Hidden by default; only the branches below that have a reward record to show turn it on again.
  if (reward_go) reward_go->set_active(false);
  if (kind == 4 && p <= 10) {
    // Positions 4 to 10 share one reward record, so 7 is looked up as 4. Positions 1 to 3 get only
    // the amount text, because the icon is turned on from 4 upwards.
    const auto item = m.co(events_event4_get_completion_reward_name_for_rank(std::min(p, 4)));
    if (item) set_text(row->txt_gift_amount.get(), amount_text(*item));
    if (item && item->is_object() && p >= 4 && reward) {
      reward_go->set_active(true);
      reward->set_reward_record(*item);
    }
  } else if (kind == 8 && !my_team && p <= 5) {
    if (const auto item = m.co(events_event8_get_completion_reward_name_for_rank(p)))
      set_text(row->txt_gift_amount.get(), amount_text(*item));
  } else if (my_team && p <= 3 && reward) {
    // The own team's tab rewards contribution, so it uses a different lookup from the team battle
    // and stops after position 3.
    const auto item = m.co(events_event8_get_contribution_reward_name_for_rank(p));
    if (item && item->is_object()) {
      reward_go->set_active(true);
      reward->set_reward_record(*item);
      // The reward icon opens the row's tooltip too. Kind 8 can be written out here because only
      // its own-team tab reaches this branch.
      if (auto* b = reward_go->get_component_in_children<engine::Button>(true)) {
        engine::Ref<Accessor_Popup_Leaderboard_Row> ref(row);
        b->on_click.remove_all_listeners();
        b->on_click.add_listener([this, ref, p] {
          if (Accessor_Popup_Leaderboard_Row* r = ref.get())
            on_popup_event_leaderboard_row_reward_tooltip_opened(8, *r, p);
        });
      }
    }
  }
  const EPD* epd = m.events_get_event_participation_data_any_state(kind);
  const bool self = kind == 8 && v.ttlt == Tab::Team_Battle ? (epd && is_team_self(pt, *epd))
                                                            : Participant::is_player_self(pt, *m.ds.data);
  static const char* const OWN[] = {"RowReset_EndlessLoop_Me", "RowReset_PlayerTournament_Me",
                                    "RowReset_TeamTournament_Me"};
  static const char* const OTHERS[] = {"RowReset_EndlessLoop_Others", "RowReset_PlayerTournament_Others",
                                       "RowReset_TeamTournament_Others"};
  // Only the list row is remembered. If the pinned copy replaced it, the scroll handler would
  // compare the copy with itself and hide the wrong row.
  if (self && !pinned) v.tr_player_row = &go->transform();
  // Sampled last, so the look of the own row can override the general row clips above.
  sample(anim, self ? OWN[kind_index(kind)] : OTHERS[kind_index(kind)]);
}

// Decides between the list row and its pinned copy: by rank at the top of the list or after a
// redraw, and by comparing positions once the list has been scrolled.
bool MainRankedEvents::popup_event_leaderboard_should_show_player_row(int32_t kind, bool manual_scroll_position) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  engine::Transform* own = v.tr_player_row.get();
  if (!own) return false;
  const auto* row = own->game_object().get_component<Accessor_Popup_Leaderboard_Row>();
  const int32_t rank = row ? row->participant.rank : 0;
  // Rank 6 is thus still left to the list for kind 4 but gets pinned for the other kinds.
  const int32_t limit = kind == 4 ? 6 : 5;
  engine::ScrollRect* scroll = scroll_of(m, kind);
  // At the top the rank alone tells whether the row fits in view, so no positions are needed. A
  // missing scroll area is handled the same way.
  if (manual_scroll_position || !scroll || scroll->normalized_position().y >= TOP_POSITION) return rank > limit;
  Accessor_PopupEventLeaderboardBase* view = view_of(m, kind);
  engine::Transform* holder = view ? view->tr_always_visible_row_root.get() : nullptr;
  if (!holder || holder->child_count() == 0) return false;
  // Height grows upwards, so the copy shows only while the own row lies below it. Once scrolling
  // brings the list row level with the copy or above it, the list row takes over.
  return own->position().y < holder->child(0)->position().y;
}

void MainRankedEvents::popup_event_leaderboard_scroll_handler(int32_t kind, bool manual_scroll_position) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  Accessor_PopupEventLeaderboardBase* view = view_of(m, kind);
  if (!view) return;
  // Measured from the height saved when the tooltip opened, not from the last scroll event, so
  // many small movements add up and close it.
  if (kind != 4 && v.cur_open_tooltip && std::fabs(content_y(*view) - v.prev_scroll_y_val) > TOOLTIP_CLOSE_DISTANCE) {
    popup_event_leaderboard_close_cur_tooltip(kind);
  }
  engine::Transform* holder = view->tr_always_visible_row_root.get();
  // Without a pinned copy, as when the player is not in the list, there is nothing to swap and the
  // list row's alpha stays untouched.
  if (!holder || holder->child_count() == 0) {
    // The holder's own backing hides too.
    if (holder) holder->game_object().set_active(false);
    v.pinned_shown = false;
    return;
  }
  // The reference test comes first because the own row may have been destroyed or never built.
  const bool show = v.tr_player_row && popup_event_leaderboard_should_show_player_row(kind, manual_scroll_position);
  holder->game_object().set_active(show);
  v.pinned_shown = show;
  if (engine::Transform* own = v.tr_player_row.get()) {
    // The list row and its pinned copy are never both visible.
    if (auto* group = own->game_object().get_component<engine::CanvasGroup>()) group->alpha = show ? 0.0f : 1.0f;
  }
}

void MainRankedEvents::on_popup_event_leaderboard_scroll_value_changed(int32_t kind) {
  // False lets the handler compare positions, as the player is now scrolling.
  popup_event_leaderboard_scroll_handler(kind, false);
}

void MainRankedEvents::on_popup_event_leaderboard_row_reward_tooltip_opened(int32_t kind,
                                                                            Accessor_Popup_Leaderboard_Row& row,
                                                                            int32_t p) {
  Main& m = main();
  auto& v = leaderboard_vars(kind);
  Accessor_PopupEventLeaderboardBase* view = view_of(m, kind);
  engine::GameObject* tooltip = row.go_reward_tooltip.get();
  if (!view || !tooltip) return;
  // The pointer's height over the list's bottom edge picks the side that has room.
  float divider_y = 0;
  float pointer_y = 0;
  if (engine::Transform* divider = view->tr_divider_bottom.get()) {
    divider_y = divider->position().y;
    // Starting at the divider means that without a UI system or a converted pointer position the
    // tooltip opens upwards.
    pointer_y = divider_y;
    if (engine::UiSystem* ui = engine::UiSystem::current()) {
      if (const auto w = ui->events().screen_to_world(divider->game_object(), leaderboard_pointer_position()))
        pointer_y = w->y;
    }
  }
  // With the divider at -600 the limit is -350: a pointer at -400 opens the tooltip upwards, one
  // at -300 downwards.
  const bool up = pointer_y < divider_y + TOOLTIP_UP_PIXELS;
  const std::string base = kind == 7 ? "RowReset_PlayerTournament_Tooltip_" : "RowReset_TeamTournament_Tooltip_";
  sample(anim_of(&row.game_object()), base + (up ? "Up" : "Down"));
  v.last_tooltip_up = up;
  // Closes the open tooltip before this one is recorded, so at most one per kind is tracked as
  // open.
  popup_event_leaderboard_close_cur_tooltip(kind);
  engine::ClipPlayer* anim = anim_of(tooltip);
  // Only kind 7 fills its tooltip from the configuration, using the completion entry that matches
  // the position. The list is left alone while the clip is still playing, and a missing entry
  // keeps the previous rewards.
  if (kind == 7 && !(anim && anim->is_playing("Tooltip_OpenClose"))) {
    if (auto* list = tooltip->get_component_in_children<Accessor_Reward_Tooltip>(true)) {
      const auto fixed = m.ca("$.events[?(@.id == 7)].completion_rewards[" +
                              std::to_string(events_event7_entry_index(p)) + "].pack.fixed");
      if (fixed) list->set_rewards(*fixed);
    }
  }
  tooltip->set_active(true);
  if (anim) {
    // Stopped first so that another tap plays the clip from its start.
    anim->stop();
    play(anim, "Tooltip_OpenClose");
  }
  m.main_sound_play_sfx(SoundID::Ui_Giftbox_Touch, -1, 0.01f);
  // Saved together with the tooltip, because the scroll handler measures its closing distance from
  // this height.
  v.prev_scroll_y_val = content_y(*view);
  v.cur_open_tooltip = tooltip;
}

void MainRankedEvents::popup_event_leaderboard_close_cur_tooltip(int32_t kind) {
  auto& v = leaderboard_vars(kind);
  engine::GameObject* tooltip = v.cur_open_tooltip.get();
  // Cleared before the checks, so the state is reset even if the tooltip has been destroyed with
  // its row.
  v.cur_open_tooltip = {};
  if (!tooltip) return;
  if (engine::ClipPlayer* anim = anim_of(tooltip)) {
    anim->stop();
    // The one clip covers both opening and closing, so jumping to its end leaves the tooltip
    // closed. The object itself stays active.
    if (anim->has("Tooltip_OpenClose")) Util::anim_sample_one(*anim, "Tooltip_OpenClose");
  }
}

void MainRankedEvents::on_popup_event_leaderboard_close_clicked(int32_t kind) {
  if (kind != 4) popup_event_leaderboard_close_cur_tooltip(kind);
  main().popup_close_top(0);
}

void MainRankedEvents::on_popup_event_leaderboard_info_clicked(int32_t kind) {
  Main& m = main();
  if (kind != 4) popup_event_leaderboard_close_cur_tooltip(kind);
  const EPD* epd = m.events_get_event_participation_data_any_state(kind);
  // The states are compared by number: any state after Active, or no participation, switches this
  // popup to its finished look instead of opening the event's popup.
  if (!epd || static_cast<int32_t>(epd->state) > static_cast<int32_t>(State::Active)) {
    sample(anim_of(canvas_of_kind(m, kind)), "PopupReset_Event_EndlessLoop_Leaderboard_Complete");
    return;
  }
  m.popup_event_open(kind, MainPopupEvent::PopupEventOpenOptions::State::Progress);
}

void MainRankedEvents::on_popup_team_tournament_tab_clicked(Tab tab) {
  Main& m = main();
  auto& v = leaderboard_vars(8);
  // A tap on the tab already shown does nothing, so it neither redraws the list nor sends another
  // analytics message.
  if (v.ttlt == tab) return;
  // Changed before the draw below, which derives the list name from it.
  v.ttlt = tab;
  if (HudItem* panel = HudItem::get(HudId::Panel_Team_Tournament_Leaderboard)) {
    // Keeps the toggles in step with the chosen tab when the change did not come from the toggles
    // themselves.
    if (auto* tabs = panel->game_object().get_component_in_children<engine::ToggleGroup>(true))
      Tovu::select(*tabs, tab == Tab::Team_Battle ? 0 : 1, false);
  }
  // Tabs draw from the cache only: the last answer wrote both lists.
  popup_event_leaderboard_draw(8);
  m.analytics_message_popup_opened(
      PopupID::Event8_Team_Tournament_Leaderboard,
      tab == Tab::Team_Battle ? PopupSubID::Tournament_Main : PopupSubID::Tournament_InTeam, std::string("None"));
}

}  // namespace Tovu
