// The team chat: chat messages, member notices and help requests in time order, the
// message field, asking the team for lives and helping a team mate. Helps are sent in
// the background until the server settles them, across restarts; the reward of a help
// is granted at the press and taken back when the server refuses it.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "core/util_text.h"
#include "core/util_time.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"
#include "teams/accessor_team_chat.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;
using Status = MainBackend::BackendHttpStatus;

namespace {

// Values of the "type" field in a message object. The row dispatch compares against both
// constants, and the entries built here after a send or a request carry them too, so a local entry
// takes the same path as a fetched one.
constexpr const char* TYPE_CHAT = "type:chat";
constexpr const char* TYPE_HELP_REQUEST = "type:help_request";
constexpr const char* POSE_CHAT_ON = "PopupReset_TeamChat_ChatOn";
constexpr const char* CLIP_LIFE_ADD = "Row_TeamChat_Chat_LifeAdd";
constexpr const char* CLIP_REQUEST_CLOSE = "Row_TeamChat_Request_Close";
constexpr const char* POSE_PASSIVE = "RowReset_TeamChat_RequestFriend_Passive";
constexpr const char* POSE_ACTIVE = "RowReset_TeamChat_RequestFriend_Active";
// Path of the reward entry in the config. The grant reads it with ".pack" appended, while the
// take-back reads the entry itself and its first pack.
constexpr const char* HELP_REWARD = "economy.reward.team_help";
// The slider's upper end, the number after the slash in the count text, and the count at which a
// pressed request row closes.
constexpr int32_t MAX_HELPS = 5;
constexpr size_t MAX_SHOWN_MESSAGE_CHARS = 500;
constexpr float ROW_GAP = 8;
constexpr double HELP_RETRY_SECS = 5;

// A missing key, a value that is no string and a non-object all give an empty text, so callers can
// chain lookups on unchecked data but can't tell absent from empty.
std::string text_of(const Value& obj, const char* key) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Anything that is no number gives 0. A fractional number loses its fraction, so 3.9 becomes 3.
int64_t int_of(const Value& obj, const char* key) {
  if (!obj.is_object()) return 0;
  const auto it = obj.find(key);
  if (it == obj.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number()) return static_cast<int64_t>(it->get<double>());
  return 0;
}

// The server sends a boolean, the client's own entries carry a number.
bool truthy(const Value& obj, const char* key) {
  if (!obj.is_object()) return false;
  const auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return false;
}

// The first max code points of a UTF-8 text.
std::string cut_chars(const std::string& text, size_t max) {
  size_t at = 0;
  // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a character is
  // never split. With max 2, "éab" gives "éa": the first round moves at to 2, the second to 3.
  for (size_t count = 0; at < text.size() && count < max; ++count) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

// A cached entry told apart from a later one of the same id (the client's own "dummy").
std::string entry_key(const Value& entry) {
  // The time sits in the nested message object when there is one, otherwise in the entry itself.
  // Two local entries from seconds 1000 and 1060 get the keys "dummy@1000" and "dummy@1060".
  const Value& obj = entry.is_object() && entry.contains("message_obj") ? entry["message_obj"] : entry;
  return text_of(entry, "id") + "@" + std::to_string(int_of(obj, "unix_time_utc"));
}

// The search goes on behind the inserted text, so a player name that itself contains the
// placeholder is not replaced again and can't keep the loop running. The searched text must not be
// empty, since an empty one is found at every position.
void replace_all(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Null while no engine exists. Callers then skip the start, so their background work does not run.
engine::Scheduler* scheduler() {
  auto* eng = engine::Engine::current_or_null();
  return eng ? &eng->scheduler() : nullptr;
}

// Rows stand top to bottom in child order; the content grows with them.
void layout_rows(engine::Transform& root) {
  // Rows of height 100 and 60 land at -50 and -138, each placed by its middle, and the content
  // becomes 176 high, because the gap also follows the last row. A child without a rect takes no
  // room, and the content keeps its width.
  float y = 0;
  for (size_t i = 0; i < root.child_count(); ++i) {
    auto* rt = root.child(i)->game_object().get_component<engine::RectTransform>();
    if (!rt) continue;
    const float h = rt->size_delta().y;
    rt->set_anchored_position({0, -(y + h * 0.5F)});
    y += h + ROW_GAP;
  }
  if (auto* content = root.game_object().get_component<engine::RectTransform>()) {
    content->set_size_delta({content->size_delta().x, y});
  }
}

engine::ClipPlayer* popup_anim(Accessor_PopupTeamChat& view) {
  return view.game_object().get_component<engine::ClipPlayer>();
}

// A missing view or a missing clip player counts as not playing.
bool clip_playing(Accessor_PopupTeamChat* view, const char* clip) {
  engine::ClipPlayer* anim = view ? popup_anim(*view) : nullptr;
  return anim && anim->is_playing(clip);
}

void play_if_there(engine::ClipPlayer* anim, const char* clip) {
  if (anim && anim->has(clip)) anim->play(clip);
}

}  // namespace

// ---- pure rules ----

std::string MainTeam::popup_team_chat_time_text(int64_t seconds_ago) {
  // A message stamped ahead of the local clock would give a negative age, so it is shown as 0
  // seconds old. The suffix is added only if the formatter returned some text.
  std::string text = Util::seconds_to_text(std::max<int64_t>(0, seconds_ago), true, true, " ", "{0:D}", "d", "h", "m",
                                           "s", true, 2, -1);
  if (!text.empty()) text += " ago";
  return text;
}

// Doubles as the test for "is this a notice": no value means the type is none. The returned word
// is the ending of the pose clip's name, so "type:promote_auto" leads to
// RowReset_TeamChat_Notification_PromoteAuto, and a new kind needs a clip named to match.
std::optional<std::string> MainTeam::popup_team_chat_notice_kind(std::string_view type) {
  static const std::pair<std::string_view, const char*> kinds[] = {
      {"type:leave", "Left"},    {"type:promote", "Promote"}, {"type:promote_auto", "PromoteAuto"},
      {"type:demote", "Demote"}, {"type:join", "Join"},       {"type:kick", "Kick"},
      {"type:create", "Create"}};
  for (const auto& [t, kind] : kinds) {
    if (t == type) return std::string(kind);
  }
  return std::nullopt;
}

// Guards what the row builders and the sort read later. The time must be an integer, so a
// fractional one is refused. The text of a chat message is not required; without it the row shows
// an empty text.
bool MainTeam::popup_team_chat_valid_message(const Value& obj) {
  if (!obj.is_object()) return false;
  for (const char* key : {"type", "from_id", "from"}) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return false;
  }
  const auto t = obj.find("unix_time_utc");
  return t != obj.end() && t->is_number_integer();
}

// Merges both cached lists into one list in time order. It works on copies and leaves the caches
// as they are, so each redraw can call it again.
std::vector<MainTeam::TeamMessageData> MainTeam::popup_team_chat_entries() {
  std::vector<TeamMessageData> list;
  const auto refuse = [this](const std::string& id) {
    // An id is remembered at its first refusal, so the warning comes once instead of at every
    // redraw. Entries without an id share the empty one and so share a single warning.
    if (std::find(tv_ns.chat_refused_ids.begin(), tv_ns.chat_refused_ids.end(), id) != tv_ns.chat_refused_ids.end())
      return;
    tv_ns.chat_refused_ids.push_back(id);
    Log::warning("[team] Chat entry " + id + " is no valid message; it gets no row");
  };
  if (tv_ns.messages_data && tv_ns.messages_data->data.is_array()) {
    for (const Value& entry : tv_ns.messages_data->data) {
      TeamMessageData d;
      d.id = text_of(entry, "id");
      d.message = text_of(entry, "message");
      // A chat entry holds its message object as JSON text. With exceptions off, a broken text
      // parses to a discarded value, which is no object, so the check below refuses it like any
      // other bad entry.
      d.message_obj = Value::parse(d.message, nullptr, false);
      if (!popup_team_chat_valid_message(d.message_obj)) {
        refuse(d.id);
        continue;
      }
      list.push_back(std::move(d));
    }
  }
  if (tv_ns.help_request_data && tv_ns.help_request_data->data.is_array()) {
    for (const Value& entry : tv_ns.help_request_data->data) {
      TeamMessageData d;
      d.id = text_of(entry, "id");
      d.message = text_of(entry, "message");
      // A help request is read from its parsed object, not from its text. That is where a press on
      // the help button writes the new count, so a redraw shows it.
      if (entry.is_object() && entry.contains("message_obj")) d.message_obj = entry["message_obj"];
      if (!popup_team_chat_valid_message(d.message_obj)) {
        refuse(d.id);
        continue;
      }
      list.push_back(std::move(d));
    }
  }
  // The sort is stable: entries of the same second keep the order they were added in, chat
  // messages before help requests.
  std::stable_sort(list.begin(), list.end(), [](const TeamMessageData& a, const TeamMessageData& b) {
    return int_of(a.message_obj, "unix_time_utc") < int_of(b.message_obj, "unix_time_utc");
  });
  return list;
}

// ---- popup ----

Accessor_PopupTeamChat* MainTeam::popup_team_chat_view() {
  // Looked up anew on each call and null when the popup has no canvas. Coroutines call it again
  // after a wait, because a pointer taken before the wait may no longer be valid.
  const auto index = static_cast<size_t>(PopupID::Team_Chat);
  auto& canvases = main().main_vars_s.popup_canvases;
  engine::GameObject* canvas = index < canvases.size() ? canvases[index].get() : nullptr;
  return canvas ? canvas->get_component_in_children<Accessor_PopupTeamChat>(true) : nullptr;
}

void MainTeam::popup_team_chat_prepare() { popup_team_common_prepare_back_button_to_meta(); }
void MainTeam::popup_team_chat_front_from_back() { popup_team_common_prepare_back_button_to_meta(); }

void MainTeam::popup_team_chat_clear() {
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  if (!view) return;
  if (engine::ClipPlayer* anim = popup_anim(*view); anim && anim->state(POSE_CHAT_ON)) {
    Util::anim_sample_zero(*anim, POSE_CHAT_ON);
  }
  engine::Transform* root = view->tr_chat_content_root.get();
  if (!root) return;
  while (root->child_count() > 0) engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
  // With no children left, this sets the content's height back to 0.
  layout_rows(*root);
}

// Rebuilds the whole list from the cached data. The chat task calls it when its stamps show a
// change; a message or request the player just sent gets its row added directly instead.
void MainTeam::popup_team_chat_prepare_helper() {
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  if (!view) return;
  if (engine::InputField* field = view->hidden_message_input.get()) {
    // This runs at each rebuild, so the old listener has to go first. Otherwise one finished edit
    // would send the text once for every rebuild so far.
    field->on_end_edit.remove_all_listeners();
    field->on_end_edit.add_listener([this](const std::string& text) { popup_team_chat_send(text); });
  }
  popup_team_chat_clear();
  for (const TeamMessageData& entry : popup_team_chat_entries()) {
    popup_team_chat_prepare_message_row(*view, entry, false);
  }
  if (engine::Transform* root = view->tr_chat_content_root.get()) layout_rows(*root);
}

// Picks the row builder by type. An entry that is valid but of an unknown type gets no row and no
// log line.
void MainTeam::popup_team_chat_prepare_message_row(Accessor_PopupTeamChat& acc, const TeamMessageData& team_message,
                                                   bool play_anim) {
  const std::string type = text_of(team_message.message_obj, "type");
  if (type == TYPE_CHAT) {
    popup_team_chat_prepare_chat_row(acc, team_message.message_obj, play_anim);
  } else if (type == TYPE_HELP_REQUEST) {
    popup_team_chat_prepare_request_row(acc, team_message.message_obj, play_anim);
  } else if (popup_team_chat_notice_kind(type)) {
    popup_team_chat_prepare_notification_row(acc, team_message.message_obj, play_anim);
  }
}

namespace {

// Clones a template into the list, switches the clone on even if the template is kept inactive,
// and places all rows again. Null when the template or the content root is missing; the row
// builders then stop.
engine::GameObject* new_row(Accessor_PopupTeamChat& acc, engine::GameObject* tpl) {
  engine::Transform* root = acc.tr_chat_content_root.get();
  if (!tpl || !root) return nullptr;
  engine::GameObject* go = engine::GameObject::instantiate(*tpl, root);
  go->set_active(true);
  layout_rows(*root);
  return go;
}

}  // namespace

void MainTeam::popup_team_chat_prepare_chat_row(Accessor_PopupTeamChat& acc, const Value& message, bool) {
  // The sender's id, not the name, decides whether the message stands on the player's own side, so
  // two members with the same name are told apart.
  const bool mine = team_is_member_player(text_of(message, "from_id"));
  engine::GameObject* go = new_row(acc, (mine ? acc.template_row_chat_me : acc.template_row_chat_friend).get());
  auto* row = go ? go->get_component<Accessor_PopupTeamChat_MessageRow>() : nullptr;
  if (!row) return;
  if (auto* t = row->txt_user_name.get()) t->set_text(popup_team_peer_name(text_of(message, "from")));
  if (auto* t = row->txt_message_time.get()) {
    // The age is worked out once, when the row is built; a rebuild works it out afresh.
    t->set_text(popup_team_chat_time_text(Util::time_unix() - int_of(message, "unix_time_utc")));
  }
  if (auto* t = row->txt_content.get()) {
    // Cut first, escape second: the limit then counts the characters as typed, and the cut can't
    // fall inside an escape sequence.
    t->set_text(engine::escape_rich_text(cut_chars(text_of(message, "message"), MAX_SHOWN_MESSAGE_CHARS)));
  }
}

void MainTeam::popup_team_chat_prepare_notification_row(Accessor_PopupTeamChat& acc, const Value& message, bool) {
  engine::GameObject* go = new_row(acc, acc.template_row_notification.get());
  auto* row = go ? go->get_component<Accessor_PopupTeamChat_NotificationRow>() : nullptr;
  if (!row) return;
  // The dispatch calls this builder only for types that have a kind, so the fallback matters only
  // for a direct call with another type.
  const std::string kind = popup_team_chat_notice_kind(text_of(message, "type")).value_or("Left");
  if (auto* anim = go->get_component<engine::ClipPlayer>()) {
    const std::string clip = "RowReset_TeamChat_Notification_" + kind;
    if (anim->state(clip)) Util::anim_sample_zero(*anim, clip);
  }
  row->from = popup_team_peer_name(text_of(message, "from"));
  // Every text of the row gets the name, whichever one the pose shows. The placeholder stands in
  // the template's own text, so a fresh clone always has it to replace, if the template does.
  for (auto& ref : row->txt_notification) {
    if (engine::Text* t = ref.get()) {
      std::string shown = t->text();
      replace_all(shown, "{Player_Name}", row->from);
      t->set_text(shown);
    }
  }
}

void MainTeam::popup_team_chat_prepare_request_row(Accessor_PopupTeamChat& acc, const Value& message, bool) {
  const std::string from_id = text_of(message, "from_id");
  const bool mine = team_is_member_player(from_id);
  engine::GameObject* go = new_row(acc, (mine ? acc.template_row_request_me : acc.template_row_request_friend).get());
  auto* row = go ? go->get_component<Accessor_PopupTeamChat_RequestFriendRow>() : nullptr;
  if (!row) return;
  // The id is what the row is known by later: a press queues it, and the closing of a request
  // finds its row through it.
  row->user_id = from_id;
  row->from = popup_team_peer_name(text_of(message, "from"));
  if (auto* t = row->txt_requesting_player.get()) {
    std::string shown = t->text();
    replace_all(shown, "{Player_Name}", row->from);
    t->set_text(shown);
  }
  if (auto* slider = row->sl_request.get()) {
    // The range is set before the count below, because the count text is made from the value read
    // back from the slider.
    slider->min_value = 0;
    slider->max_value = MAX_HELPS;
  }
  const auto& queued = main().ds.data->team.queued_helps;
  // A help still in the queue counts as given even if the fetched data doesn't list it yet.
  // Without this, a rebuild or a restart during a pending help would offer the button again.
  row->already_helped =
      truthy(message, "already_helped") || std::find(queued.begin(), queued.end(), row->user_id) != queued.end();
  popup_team_chat_update_request_help_count(static_cast<int32_t>(int_of(message, "help_count")), *row);
  // The player's own request has no help button to wire or pose.
  if (mine) return;
  if (auto* b = row->btn_help.get()) {
    // The row can be destroyed by a rebuild while the listener exists, so the listener holds a
    // reference that it tests instead of a plain pointer.
    engine::Ref<Accessor_PopupTeamChat_RequestFriendRow> ref(row);
    b->on_click.remove_all_listeners();
    b->on_click.add_listener([this, ref] {
      if (ref) on_popup_team_chat_help_button_clicked(*ref);
    });
  }
  popup_team_chat_request_row_update_help_button_state(*row);
}

void MainTeam::popup_team_chat_update_request_help_count(int32_t count,
                                                         Accessor_PopupTeamChat_RequestFriendRow& acc_row) {
  engine::Slider* slider = acc_row.sl_request.get();
  if (!slider) return;
  slider->set_value(static_cast<float>(count), false);
  if (auto* t = slider->game_object().get_component_in_children<engine::Text>(true)) {
    // The text follows the slider, not the argument: a slider value of 3 reads "3/5".
    t->set_text(std::to_string(static_cast<int32_t>(std::lround(slider->value()))) + "/" + std::to_string(MAX_HELPS));
  }
}

void MainTeam::popup_team_chat_request_row_update_help_button_state(Accessor_PopupTeamChat_RequestFriendRow& acc_row) {
  auto* anim = acc_row.game_object().get_component<engine::ClipPlayer>();
  const char* clip = acc_row.already_helped ? POSE_PASSIVE : POSE_ACTIVE;
  if (anim && anim->state(clip)) Util::anim_sample_zero(*anim, clip);
}

// ---- the chat task ----

engine::Task MainTeam::popup_team_chat_co() {
  Main& m = main();
  int64_t loading_since = 0;
  bool loading_shown = false;
  if (m.ds.data) {
    // A copy: a settled help leaves the saved list while the others still start.
    const std::vector<std::string> queued = m.ds.data->team.queued_helps;
    for (const std::string& id : queued) {
      if (auto* s = scheduler())
        s->start(popup_team_chat_background_help_co(id), &m, "popup_team_chat_background_help_co");
    }
  }
  for (;;) {
    co_await engine::next_frame();
    if (tv_ns.cur_open_team_popup != PopupID::Team_Chat || !m.ds.data) continue;
    Accessor_PopupTeamChat* view = popup_team_chat_view();
    engine::ClipPlayer* anim = view ? popup_anim(*view) : nullptr;
    // Drawing needs a member whose team check is finished and both lists; one list alone would
    // show an incomplete history.
    const bool ready = team_is_player_in_team() && tv_ns.team_status != TeamStatus::Checking && tv_ns.messages_data &&
                       tv_ns.help_request_data;
    if (ready) {
      auto& shown = m.ds.data->team.change_times_for_display;
      // The stamps of what was drawn are saved with the player's data, so after a restart they can
      // match although no row exists yet. The drawn flag forces the first draw in that case. After
      // it, only newer messages or a higher help stamp, such as local 5 against shown 3, cause a
      // rebuild.
      const bool up_to_date = tv_ns.popup_team_messages_drawn_initial &&
                              team_compare_message_change_times(tv_ns.change_times_local, shown) != 1 &&
                              tv_ns.change_times_local.help_requests <= shown.help_requests;
      if (up_to_date) continue;
      if (loading_shown) {
        // With the stamps at 1, any later local help stamp above 1 counts as newer and brings
        // another rebuild.
        tv_ns.change_times_local.help_requests = tv_ns.change_times_remote.help_requests = shown.help_requests = 1;
        play_if_there(anim, "Team_Loading_Hide");
      }
      loading_since = 0;
      loading_shown = false;
      shown.messages = tv_ns.change_times_local.messages;
      shown.help_requests = tv_ns.change_times_local.help_requests;
      popup_team_chat_prepare_helper();
      ++tv_ns.chat_redraws;
      // The list jumps to the end on the first draw, or when it already stands there, where the
      // normalized position is 0. A player who has scrolled up to older messages is left in place.
      bool to_bottom = !tv_ns.popup_team_messages_drawn_initial;
      if (!to_bottom && view && view->scroll) to_bottom = view->scroll->normalized_position().y < 0.001F;
      if (to_bottom) {
        if (auto* s = scheduler()) s->start(popup_team_chat_scroll_to_bottom_co(true), &m, "popup_team_chat_scroll");
      }
      tv_ns.popup_team_messages_drawn_initial = true;
      m.ds.save(false);
      continue;
    }
    const int64_t now = Util::time_unix();
    // The first frame without usable data only starts the clock; 0 means it isn't running. Short
    // gaps therefore pass without the loading clip.
    if (loading_since == 0) {
      loading_since = now;
      continue;
    }
    // How long to wait depends on whether both lists are still cached, that is, whether only the
    // team state is pending or the data itself is missing.
    const int32_t delay = tv_ns.messages_data && tv_ns.help_request_data ? tv_ns.TEAM_DATA_LOADING_TIMEOUT_WITH_DATA
                                                                         : tv_ns.TEAM_DATA_LOADING_TIMEOUT_NO_DATA;
    if (!loading_shown && now - loading_since > delay) {
      if (view && view->tr_chat_content_root) {
        engine::Transform* root = view->tr_chat_content_root.get();
        while (root->child_count() > 0)
          engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
      }
      play_if_there(anim, "Team_Loading_Show");
      loading_shown = true;
    }
  }
}

// The move starts a frame later, once the caller has finished adding rows. The reference is tested
// again after each wait, because the popup can go away in the middle of the scroll.
engine::Task MainTeam::popup_team_chat_scroll_to_bottom_co(bool instant) {
  co_await engine::next_frame();
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  engine::Ref<engine::ScrollRect> scroll(view ? view->scroll.get() : nullptr);
  if (!scroll) co_return;
  if (instant) {
    scroll->set_normalized_position({scroll->normalized_position().x, 0});
    co_return;
  }
  const float from = scroll->normalized_position().y;
  constexpr double DURATION = 0.5;
  const double start = engine::Engine::current().time().unscaled_time();
  for (;;) {
    const double t = std::min(1.0, (engine::Engine::current().time().unscaled_time() - start) / DURATION);
    if (!scroll) co_return;
    // Moves evenly to 0 over half a second: from 0.4, a quarter of a second gives t = 0.5 and
    // position 0.2. The last step has t = 1 and so lands exactly on 0. Unscaled time keeps it
    // moving when the game's time is slowed or stopped.
    scroll->set_normalized_position({scroll->normalized_position().x, from * static_cast<float>(1.0 - t)});
    if (t >= 1.0) co_return;
    co_await engine::next_frame();
  }
}

// ---- sending a message ----

void MainTeam::on_popup_team_chat_message_button_clicked() {
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  // Opens the field only. The sending starts from its end-edit listener, set in
  // popup_team_chat_prepare_helper.
  if (engine::InputField* field = view ? view->hidden_message_input.get() : nullptr) field->activate();
}

void MainTeam::popup_team_chat_send(const std::string& text) {
  if (auto* s = scheduler()) s->start(popup_team_chat_send_co(text), &main(), "popup_team_chat_send_co");
}

// Takes the text by value, since the coroutine outlives the listener call whose argument it came
// from. The message is added to the cache and the list only after the server has accepted it.
engine::Task MainTeam::popup_team_chat_send_co(std::string text) {
  Main& m = main();
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  engine::InputField* field = view ? view->hidden_message_input.get() : nullptr;
  if (!tv_ns.messages_data) {
    Util::show_message(TEAM_ERROR_TEXT);
    co_return;
  }
  if (field) field->deactivate();
  // Leaving the field empty, or finishing while the loading clip plays, ends without a message to
  // the player. In both cases the field keeps its text.
  if (clip_playing(view, "Team_Loading_Show") || text.empty()) co_return;
  if (field) field->set_text("", false);
  bool success = false;
  // The callback writes into locals that stay alive across the await. If it is never called,
  // success stays false and the send is handled as failed.
  engine::Task op = m.backend_teams_message_co(text, [&](bool ok, Status) { success = ok; });
  co_await op;
  if (!success) {
    // The typed text comes back, so the player can send it again.
    view = popup_team_chat_view();
    // Only an empty field gets the text back, so anything typed during the wait is not
    // overwritten.
    if (view && view->hidden_message_input && view->hidden_message_input->text().empty()) {
      view->hidden_message_input->set_text(text, false);
    }
    Util::show_message(TEAM_ERROR_TEXT);
    co_return;
  }
  // The object carries the four fields the validity check asks for; without them the next rebuild
  // would refuse the entry and the player's message would vanish from the list.
  Value obj = Value::object();
  obj["type"] = TYPE_CHAT;
  obj["from_id"] = m.ds.data->get_client_id();
  obj["from"] = m.ds.data->settings.name.value_or("");
  obj["unix_time_utc"] = Util::time_unix();
  obj["message"] = text;
  if (tv_ns.messages_data) {
    if (!tv_ns.messages_data->data.is_array()) tv_ns.messages_data->data = Value::array();
    Value entry = Value::object();
    entry["id"] = "dummy";
    entry["message_obj"] = obj;
    // A rebuild parses chat entries from this text, so it has to be filled even though the object
    // is stored beside it.
    entry["message"] = obj.dump();
    tv_ns.messages_data->data.push_back(std::move(entry));
  }
  view = popup_team_chat_view();
  if (view) {
    popup_team_chat_prepare_chat_row(*view, obj, true);
    if (auto* s = scheduler()) s->start(popup_team_chat_scroll_to_bottom_co(false), &m, "popup_team_chat_scroll");
  }
  m.analytics_message_team_message_sent();
}

// ---- asking for lives ----

void MainTeam::on_popup_team_chat_request_button_clicked() {
  if (auto* s = scheduler()) s->start(popup_team_chat_request_help_co(), &main(), "popup_team_chat_request_help_co");
}

// Asks the server for lives and, if accepted, replaces the player's old request row with a new
// one. An answer that a request is already running counts as a success here, with its own status.
engine::Task MainTeam::popup_team_chat_request_help_co() {
  Main& m = main();
  if (!tv_ns.help_request_data) {
    Util::show_message(TEAM_ERROR_TEXT);
    co_return;
  }
  // Exactly 10 waiting gifts still pass; the eleventh blocks the request.
  if (m.ds.data->team.life_gifts.size() > 10) {
    Util::show_message("Your inbox is full. You already have more than 10 lives.");
    co_return;
  }
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  engine::Ref<engine::Button> button(view ? view->btn_request.get() : nullptr);
  // Off while the request is under way, so a second press can't send another. It comes back on
  // before the result is looked at, which covers the failing path too.
  if (button) button->set_interactable(false);
  bool success = false;
  Status status = Status::HTTP_ERROR;
  int32_t seconds = 0;
  engine::Task op = m.backend_teams_request_help_co([&](bool ok, Status st, int32_t secs) {
    success = ok;
    status = st;
    seconds = secs;
  });
  co_await op;
  if (button) button->set_interactable(true);
  if (!success) {
    Util::show_message(TEAM_ERROR_TEXT);
    co_return;
  }
  if (status == Status::ALREADY_REQUESTED) {
    Util::show_message("You have to wait for requesting lives again.");
  } else {
    const std::string self = m.ds.data->get_client_id();
    view = popup_team_chat_view();
    if (view && view->tr_chat_content_root) {
      engine::Transform* root = view->tr_chat_content_root.get();
      // The old row is looked for before the new one is built. In the other order, a player
      // without an old row would have the new one found and closed.
      for (size_t i = 0; i < root->child_count(); ++i) {
        auto* row = root->child(i)->game_object().get_component<Accessor_PopupTeamChat_RequestFriendRow>();
        if (row && row->user_id == self) {
          if (auto* s = scheduler()) s->start(popup_team_chat_remove_request_row_co(row), &m, "remove_request_row");
          break;
        }
      }
    }
    Value obj = Value::object();
    obj["type"] = TYPE_HELP_REQUEST;
    obj["from_id"] = self;
    obj["from"] = m.ds.data->settings.name.value_or("");
    obj["help_count"] = 0;
    obj["already_helped"] = 0;
    obj["unix_time_utc"] = Util::time_unix();
    if (view) popup_team_chat_prepare_request_row(*view, obj, true);
    if (tv_ns.help_request_data) {
      if (!tv_ns.help_request_data->data.is_array()) tv_ns.help_request_data->data = Value::array();
      Value entry = Value::object();
      entry["id"] = "dummy";
      entry["message_obj"] = obj;
      entry["message"] = obj.dump();
      tv_ns.help_request_data->data.push_back(std::move(entry));
    }
    if (view) {
      if (auto* s = scheduler()) s->start(popup_team_chat_scroll_to_bottom_co(false), &m, "popup_team_chat_scroll");
    }
    m.analytics_message_team_help_requested();
  }
  // Reached for a new request and for one already running, so the countdown shows the server's
  // remaining seconds in both cases. A failed call leaves the old value.
  tv_ns.change_times_remote.time_to_new_help_request_in_secs = seconds;
  MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Request_Help_Timer);
}

// ---- helping ----

void MainTeam::on_popup_team_chat_help_button_clicked(Accessor_PopupTeamChat_RequestFriendRow& acc) {
  Main& m = main();
  auto& queued = m.ds.data->team.queued_helps;
  if (std::find(queued.begin(), queued.end(), acc.user_id) != queued.end() || acc.already_helped) {
    popup_team_chat_update_request_row(acc);
    Util::show_message("You have already responded to this help request.");
    return;
  }
  // Queued before the task starts, and marked for saving, so a help cut off by closing the game is
  // sent again when popup_team_chat_co next starts.
  queued.push_back(acc.user_id);
  m.ds.is_dirty = true;
  const float before = acc.sl_request ? acc.sl_request->value() : 0;
  popup_team_chat_update_request_help_count(static_cast<int32_t>(std::lround(before)) + 1, acc);
  play_if_there(acc.anim_life.get(), CLIP_LIFE_ADD);
  popup_team_chat_update_request_row(acc);
  const std::string user_id = acc.user_id;
  if (auto* s = scheduler()) {
    s->start(popup_team_chat_background_help_co(user_id), &m, "popup_team_chat_background_help_co");
  }
  // The fifth help fills the request: from 4 the slider goes to 5 and the row closes without
  // waiting for the server.
  if (acc.sl_request && std::lround(acc.sl_request->value()) >= MAX_HELPS) {
    if (auto* s = scheduler()) s->start(popup_team_chat_remove_request_row_co(&acc), &m, "remove_request_row");
  }
}

// Marks the cached request as helped and grants the reward. Both happen only if the request is
// still cached and the row isn't marked yet, so the row's flag is what keeps one row from paying
// twice.
void MainTeam::popup_team_chat_update_request_row(Accessor_PopupTeamChat_RequestFriendRow& acc) {
  Main& m = main();
  if (!tv_ns.help_request_data || !tv_ns.help_request_data->data.is_array()) return;
  Value* found = nullptr;
  for (Value& entry : tv_ns.help_request_data->data) {
    if (entry.is_object() && entry.contains("message_obj") && text_of(entry["message_obj"], "from_id") == acc.user_id) {
      found = &entry["message_obj"];
      break;
    }
  }
  if (!found || acc.already_helped) return;
  // The cached count rises along with the slider, so a rebuild before the next fetch shows the
  // same number.
  const int64_t count = int_of(*found, "help_count") + 1;
  (*found)["help_count"] = count;
  (*found)["already_helped"] = 1;
  acc.already_helped = true;
  popup_team_chat_request_row_update_help_button_state(acc);
  m.analytics_message_team_helped(acc.user_id, static_cast<int32_t>(count + 1));
  MainSpend::Items items;
  if (const auto pack = m.co(std::string(HELP_REWARD) + ".pack"); pack && pack->is_object()) {
    Datastore::WriteHold hold(m.ds);
    items = m.reward_execute_pack(*pack, RewardId::Team_Help, GameCurrency::None, 0, 0, GameCurrency::None, true);
    m.reward_add_pending(RewardId::Team_Help, HELP_REWARD, std::move(items), false);
  } else {
    Log::error(std::string("[team] No reward pack at ") + HELP_REWARD + ".pack: the help earns nothing");
  }
  m.spend_ensure_rewards_taken(RewardId::Team_Help, false);
  if (engine::Text* t = acc.txt_currency_tween.get()) {
    t->set_text(currency_tween_text("Gem", 2));
    t->game_object().set_active(true);
  }
}

// Undoes the grant by lowering the currency of the first fixed item in the reward's first pack by
// that item's amount. If the config has no such item or its currency is unknown, it logs an error
// and leaves the balance alone.
void MainTeam::team_help_take_back_reward() {
  Main& m = main();
  const auto entry = m.co(HELP_REWARD);
  const auto first = entry ? m.main_spend_get_pack0(entry.get()) : nullptr;
  if (!first) {
    Log::error(std::string("[team] No fixed entry in ") + HELP_REWARD + ": nothing to take back");
    return;
  }
  const auto& names = m.main_vars_ns.config_currency_to_game_currency_mapping;
  const auto it = names.find(text_of(*first, "currency_type"));
  if (it == names.end()) {
    Log::error("[team] The help reward's currency is unknown: nothing to take back");
    return;
  }
  m.ds.data->dec_currency_amount(it->second, static_cast<int32_t>(int_of(*first, "amount")));
  MonitorAndDisplayValues::refresh_currency(it->second);
}

// Repeats until the server settles the help. Accepted: the reward stays. Already helped, or an
// invalid request: the reward is taken back, and for an invalid one the row closes too. Any other
// failure waits five seconds and tries again with the help still queued.
engine::Task MainTeam::popup_team_chat_background_help_co(std::string user_id) {
  Main& m = main();
  for (;;) {
    // Declared inside the loop, so no result of an earlier try carries over into the next.
    bool answered = false, success = false;
    std::optional<std::string> error;
    Status status = Status::HTTP_ERROR;
    engine::Task op = m.backend_teams_help_co(user_id, [&](bool ok, std::optional<std::string> err, Status st) {
      answered = true;
      success = ok;
      error = std::move(err);
      status = st;
    });
    co_await op;
    // An invalid request is final, since repeating it can't succeed, so it ends the loop although
    // the call failed.
    const bool invalid = !success && error && error->find("INVALID_HELP_REQUEST") != std::string::npos;
    if (answered && (success || invalid)) {
      auto& local = tv_ns.change_times_local;
      // Lowers all three help stamps to 1, so the next local stamp above 1 leads to a rebuild with
      // the server's count.
      local.help_requests = tv_ns.change_times_remote.help_requests = 1;
      m.ds.data->team.change_times_for_display.help_requests = 1;
      auto& queued = m.ds.data->team.queued_helps;
      queued.erase(std::remove(queued.begin(), queued.end(), user_id), queued.end());
      m.ds.save(false);
      if (invalid) popup_team_chat_remove_help_request_by_from_id(user_id);
      if (invalid || status == Status::ALREADY_HELPED) {
        team_help_take_back_reward();
        // Saved a second time, because the save above was made before the currency was lowered.
        m.ds.save(false);
      }
      co_return;
    }
    co_await engine::wait_unscaled_seconds(HELP_RETRY_SECS);
  }
}

void MainTeam::popup_team_chat_remove_help_request_by_from_id(const std::string& from_id) {
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  engine::Transform* root = view ? view->tr_chat_content_root.get() : nullptr;
  if (!root) return;
  // Starts the closing for every row of the member. The rows can't disappear under this loop,
  // because each closing task waits half a second before it destroys anything.
  for (size_t i = 0; i < root->child_count(); ++i) {
    auto* row = root->child(i)->game_object().get_component<Accessor_PopupTeamChat_RequestFriendRow>();
    if (row && row->user_id == from_id) {
      if (auto* s = scheduler()) s->start(popup_team_chat_remove_request_row_co(row), &main(), "remove_request_row");
    }
  }
}

engine::Task MainTeam::popup_team_chat_remove_request_row_co(engine::Ref<Accessor_PopupTeamChat_RequestFriendRow> row) {
  if (!row) co_return;
  // Copied before the first wait: the cached entries are still cleared at the end even if a
  // rebuild has destroyed the row by then.
  const std::string user_id = row->user_id;
  // Only the member's entries cached now leave: a new request of the same member added
  // while the old row closes (the player asking again) stays.
  std::set<std::string> leaving;
  if (tv_ns.help_request_data && tv_ns.help_request_data->data.is_array()) {
    for (const Value& entry : tv_ns.help_request_data->data) {
      if (entry.is_object() && entry.contains("message_obj") && text_of(entry["message_obj"], "from_id") == user_id)
        leaving.insert(entry_key(entry));
    }
  }
  co_await engine::wait_unscaled_seconds(0.5);
  if (auto* anim = row ? row->game_object().get_component<engine::ClipPlayer>() : nullptr;
      anim && anim->has(CLIP_REQUEST_CLOSE)) {
    anim->play(CLIP_REQUEST_CLOSE);
    // A clip that never ends (a loop by mistake) holds the row a second past its length at most.
    const double limit = anim->state(CLIP_REQUEST_CLOSE)->length() + 1.0;
    const double start = engine::Engine::current().time().unscaled_time();
    // The row is tested first because the clip player sits on the same object; once the row is
    // gone, the player must not be touched.
    while (row && anim->is_playing(CLIP_REQUEST_CLOSE) &&
           engine::Engine::current().time().unscaled_time() - start < limit) {
      co_await engine::next_frame();
    }
  }
  // Checked again, since the cached list may have been replaced during the waits. An entry leaves
  // only if it belongs to the member and its key was noted at the start: with "dummy@1000" noted,
  // a newer "dummy@1060" stays.
  if (tv_ns.help_request_data && tv_ns.help_request_data->data.is_array()) {
    Value kept = Value::array();
    for (Value& entry : tv_ns.help_request_data->data) {
      const bool of_member = entry.is_object() && entry.contains("message_obj") &&
                             text_of(entry["message_obj"], "from_id") == user_id && leaving.count(entry_key(entry));
      if (!of_member) kept.push_back(std::move(entry));
    }
    tv_ns.help_request_data->data = std::move(kept);
  }
  if (!row) co_return;
  // The parent is read before the row is destroyed, as it can't be reached through the row
  // afterwards. The layout then closes the gap.
  engine::Transform* root = row->game_object().transform().parent();
  engine::GameObject::destroy_now(&row->game_object());
  if (root) layout_rows(*root);
}

// ---- the cooldown ----

engine::Task MainTeam::team_help_request_timer_co() {
  MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Request_Help_Timer);
  for (;;) {
    co_await engine::wait_unscaled_seconds(1.0);
    auto& secs = tv_ns.change_times_remote.time_to_new_help_request_in_secs;
    if (secs > 0) {
      --secs;
      MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Request_Help_Timer);
    }
  }
}

// ---- state dump ----

Value MainTeam::popup_team_chat_rows_state() {
  Value rows = Value::array();
  Accessor_PopupTeamChat* view = popup_team_chat_view();
  engine::Transform* root = view ? view->tr_chat_content_root.get() : nullptr;
  if (!root) return rows;
  for (size_t i = 0; i < root->child_count(); ++i) {
    engine::GameObject& go = root->child(i)->game_object();
    Value row = Value::object();
    if (auto* r = go.get_component<Accessor_PopupTeamChat_MessageRow>()) {
      row["kind"] = "chat";
      row["from"] = r->txt_user_name ? r->txt_user_name->text() : "";
      row["text"] = r->txt_content ? r->txt_content->text() : "";
    } else if (auto* n = go.get_component<Accessor_PopupTeamChat_NotificationRow>()) {
      row["kind"] = "notice";
      row["from"] = n->from;
      std::string text;
      for (auto& t : n->txt_notification) {
        // A notice has several texts, of which the pose leaves some hidden, so the first active
        // one is reported. While the popup itself is hidden none is active and the text is empty.
        if (t && t->game_object().active_in_hierarchy()) {
          text = t->text();
          break;
        }
      }
      row["text"] = text;
    } else if (auto* q = go.get_component<Accessor_PopupTeamChat_RequestFriendRow>()) {
      row["kind"] = "request";
      row["from"] = q->from;
      row["text"] = q->txt_requesting_player ? q->txt_requesting_player->text() : "";
    } else {
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Registers the entry points that are called by name. The help button's handler is not among them:
// it needs its row and is wired when the request row is built.
void MainTeam::register_team_chat_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_chat_init_once", &MainTeam::popup_team_chat_init_once);
  add_team_call(calls, "popup_team_chat_prepare", &MainTeam::popup_team_chat_prepare);
  add_team_call(calls, "popup_team_chat_front_from_back", &MainTeam::popup_team_chat_front_from_back);
  add_team_call(calls, "popup_team_chat_clear", &MainTeam::popup_team_chat_clear);
  add_team_call(calls, "popup_team_chat_co", &MainTeam::popup_team_chat_co);
  add_team_call(calls, "team_help_request_timer_co", &MainTeam::team_help_request_timer_co);
  add_team_call(calls, "on_popup_team_chat_message_button_clicked",
                &MainTeam::on_popup_team_chat_message_button_clicked);
  add_team_call(calls, "on_popup_team_chat_request_button_clicked",
                &MainTeam::on_popup_team_chat_request_button_clicked);
}

}  // namespace Tovu
