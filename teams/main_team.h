#pragma once
// MainTeam: the player's team as the client holds it at run time (tv_ns), its queries
// and resets, the team start-up, the team poller, the team button and the meta team
// tab bars, and the team crests (catalogue, composition with its PNG cache, picker).
//
// Timing:
// - team_init_once reads the polling intervals, makes the crest texture pool, refunds
//   nothing by itself (an unconfirmed founding fee is settled by the first change
//   stamps answer, see team_on_change_times) and starts team_data_check_co and the
//   crest pre-render task.
// - team_data_check_co runs for the whole session: suggested teams, own join
//   requests, change stamps, status change, team data (in a team only), then
//   team_data_check_wait_co, whose limit is read again before every second.
// - Team popups never fetch: they draw what the poller cached and compare stamps.
// - Every answer arrives on the main thread; a refused (malformed) answer is a failed
//   request of its operation and changes no cache.
// - With no game server configured the poller sends nothing and the player has no
//   team.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data.h"
#include "core/json_record.h"
#include "core/popup_id.h"
#include "core/popup_sub_id.h"
#include "core/team_definition.h"
#include "core/texture_pool.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "net/team_backend_action_type.h"
#include "teams/team_crest_composer.h"

namespace engine {
class GameObject;
class SpriteCatalogue;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;
enum class HudId : int32_t;
class Accessor_TeamCrest;
class Accessor_PopupTeamCrest;
class Accessor_PopupTeamRequests;
class Accessor_PopupTeamRequests_RequestRow;
class Accessor_PopupTeamChat;
class Accessor_PopupTeamChat_RequestFriendRow;
class Accessor_PopupTeamLives;
class Accessor_PopupTeamLives_LifeRow;
class Accessor_PopupTeamInfoCommon;
class Accessor_PopupTeamInfo;
class Accessor_PopupTeam_MemberRow;

class MainTeam {
 public:
  using TeamDataChangeTimes = Data::TeamDataChangeTimes;

#define QB_TEAM_STATUSES(X) X(Checking, 0) X(In_A_Team, 1) X(No_Team, 2)
  QB_MEMBER_ENUM(TeamStatus, int32_t, QB_TEAM_STATUSES)
#undef QB_TEAM_STATUSES
#define QB_TEAM_JOIN_SOURCES(X) X(Random, 0) X(Search, 1)
  QB_MEMBER_ENUM(TeamJoinSource, int32_t, QB_TEAM_JOIN_SOURCES)
#undef QB_TEAM_JOIN_SOURCES

  // One chat or help request entry as the chat draws it.
  struct TeamMessageData {
    std::string id;
    std::string message;
    Value message_obj;
    QB_JSON_RECORD(TeamMessageData, "Tovu.Main+TeamMessageData, qb_main", QB_JSON_FIELD(id), QB_JSON_FIELD(message),
                   QB_JSON_FIELD(message_obj))
  };

  struct TeamVarsNonSerializable {
    TeamStatus team_status_prev = TeamStatus::Checking;
    TeamStatus team_status = TeamStatus::Checking;
    // Stamps of the cached data.
    TeamDataChangeTimes change_times_local;
    // The last stamps the server answered.
    TeamDataChangeTimes change_times_remote;
    // The player's team as last received; none without one.
    std::optional<TeamDefinition::TeamData> team_data;
    std::optional<TeamDefinition::TeamJoinRequestData> join_request_data;
    // The cached chat; entries the client echoed itself carry the id "dummy".
    std::optional<TeamDefinition::TeamMessagesData> messages_data;
    std::optional<TeamDefinition::TeamHelpData> help_request_data;
    std::optional<TeamDefinition::TeamSearchResultData> search_result_data;
    std::optional<TeamDefinition::TeamSelfJoinRequestData> self_join_request_data;
    bool popup_team_drawn_initial = false;
    bool popup_team_messages_drawn_initial = false;
    bool popup_team_join_requests_drawn_initial = false;
    bool popup_team_join_drawn = false;
    // A team flow switched the priority engine off and must switch it on again.
    bool popup_priority_disabled = false;
    std::optional<TeamDefinition::TeamCrestsData> team_crests_data;
    // The team popup opened from the team tab; None when the team area is closed.
    PopupID cur_open_team_popup = PopupID::None;
    engine::Ref<engine::GameObject> cur_open_team_myteam_tooltip;
    int64_t last_search_result_data_fetch_time_ut = 0;
    int64_t last_self_join_data_fetch_time_ut = 0;
    int64_t last_get_life_inbox_fetch_time_ut = 0;
    bool manual_search_active = false;
    float team_myteam_prev_scroll_y_val = 0;
    Value team_join_row_data;
    std::unique_ptr<TexturePool> team_crest_texture_pool;
    // The analytics copy of the team; none without team data.
    std::optional<Value> team_data_json_str_cache_for_analytics;
    TeamJoinSource team_join_source = TeamJoinSource::Random;
    int32_t BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META = 60;
    int32_t BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM = 10;
    int32_t BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM_MESSAGES = 3;
    int32_t BACKEND_TEAM_SEARCH_RESULT_DATA_FETCH_INTERVAL = 300;
    int32_t BACKEND_TEAM_SELF_JOIN_DATA_FETCH_INTERVAL = 120;
    int32_t BACKEND_TEAM_GET_LIFE_INBOX_FETCH_INTERVAL = 60;
    int32_t TEAM_DATA_LOADING_TIMEOUT_NO_DATA = 5;
    int32_t TEAM_DATA_LOADING_TIMEOUT_WITH_DATA = 10;

    // ---- run-time bookkeeping beyond the records above ----
    // The poller's task (for tests and the state dump) and the current wait.
    engine::TaskHandle poller;
    double poll_wait_secs = 0;
    int32_t poll_cycles = 0;
    // The founding fee waits for the first usable change-stamps answer.
    bool fee_settle_pending = false;
    // Invalid crest strings already logged (each once per session).
    std::vector<std::string> refused_crests;
    // The composer of crest textures (made on first use).
    std::shared_ptr<TeamCrestComposer> crest_composer;
    // Crests composed this session (for tests and the benchmarks).
    int32_t crests_composed = 0;
    // The pre-render walk of the catalogue has ended.
    bool crest_prerender_done = false;
    // Chat entries already logged as no valid message (each once per session).
    std::vector<std::string> chat_refused_ids;
    // Full redraws of the chat (for tests and the benchmarks).
    int32_t chat_redraws = 0;
  };
  TeamVarsNonSerializable tv_ns;

  // The create popup's record; its logo is the crest the picker edits.
  struct PopupTeamCreateVarsNonSerializable {
    bool is_edit_mode = false;
    TeamDefinition::TeamData team_data;
  };
  PopupTeamCreateVarsNonSerializable ptcv_ns;

  // The crest picker's state, from its prepare to the next prepare.
  struct PopupTeamCrestVarsNonSerializable {
    int32_t initial_selected_index = -1;
    std::optional<std::string> initial_selected_str;
    int32_t selected_index = -1;
    // The row the list was scrolled to at prepare.
    int32_t scroll_row = 0;
  };
  PopupTeamCrestVarsNonSerializable ptcrv_ns;
  static constexpr int32_t CREST_ITEMS_PER_ROW = 6;
  static constexpr float CREST_ROW_SIZE = 370;

  // Wait limit while a level is played: no polling.
  static constexpr double WAIT_LIMIT_PUZZLE = 2147483648.0;
  // Team area entry level (index of the core track).
  static constexpr int32_t TEAM_UNLOCK_LEVEL_INDEX = 20;
  static constexpr double TAB_INPUT_SETTLE_TIMEOUT_SECS = 5.0;

  // ---- queries and updates of the team state ----
  bool team_is_player_in_team();
  TeamDefinition::TeamType team_get_type();
  TeamDefinition::MemberType team_get_player_member_type();
  // The analytics' form: the same answer (the saved data is the Main's own).
  TeamDefinition::MemberType team_get_player_member_type(const Data&) { return team_get_player_member_type(); }
  bool team_is_member_player(std::string_view member_id);
  static int team_compare_message_change_times(const TeamDataChangeTimes& t1, const TeamDataChangeTimes& t2);
  void team_updated_team_data_received(TeamDefinition::TeamData team_data);
  void team_reset_drawn_flags(bool clear_search_data);
  void team_reset_data();
  // The popups' row clear hooks (chat and join requests), called by name when built.
  void team_clear_popup_rows();

  // ---- start-up and polling ----
  void team_init_once();
  engine::Task team_data_check_co();
  engine::Task team_data_check_wait_co();
  double team_get_data_check_wait_limit();
  bool team_is_team_popup_showing() const { return tv_ns.cur_open_team_popup != PopupID::None; }
  // The change-stamps callback of the poller.
  void team_on_change_times(bool success, const TeamDataChangeTimes& times, int32_t status);
  // Whether popups may be moved now (a meta screen, or nothing under way).
  bool team_popups_may_be_moved();
  // Closes every team popup (the team area); with reset_data and no team the team
  // caches are forgotten too.
  void team_close_all(bool reset_data);
  // Asks to join a team; cb(success, status) once the server answered, input
  // disabled until then.
  engine::Task team_join_team(std::string team_id, std::function<void(bool, int32_t)> cb);
  // What the player is told when a join fails with this status.
  static std::string team_join_failure_text(int32_t status);

  // ---- heads-up items and the meta team tab ----
  void on_screen_meta_team_hud_clicked();
  void on_screen_meta_team_tab_clicked(PopupID popup_id, HudId hud_id, int32_t index);
  engine::Task on_screen_meta_team_tab_clicked_co(PopupID popup_id, HudId hud_id, int32_t index,
                                                  PopupSubID popup_sub_id);
  void on_screen_meta_team_join_clicked();
  void on_screen_meta_team_create_clicked();
  void on_screen_meta_team_chat_clicked();
  void on_screen_meta_team_myteam_clicked();
  void on_screen_meta_team_requests_clicked();
  // The clip the within-team tab bar is posed at.
  std::string team_hud_layout_clip();
  void team_prepare_team_hud();

  struct TeamBadges {
    bool new_join_requests = false;
    bool pending_help = false;
    bool unread_messages = false;
    bool lives_can_be_asked = false;
    bool join_request_rows = false;
  };
  TeamBadges team_get_badges();
  // The team button's badge: none, or its colour name ("Red", "Green").
  std::optional<std::string> team_button_badge();
  void hud_Button_Team_refresh();
  void hud_Panel_Team_Within_refresh();
  void popup_team_common_prepare(bool back_to_meta);
  void popup_team_common_prepare_back_button_to_meta();
  void on_popup_team_tutorial_unlock_close_clicked();
  // Points the Back button at closing the top popup only.
  void popup_team_common_prepare_back_button();
  engine::Task team_get_myteam_helper(std::function<void(bool)> cb);

  // ---- crests ----
  static std::string team_serialize_crest(const Value& crest_jo);
  static Value team_deserialize_crest(const std::optional<std::string>& crest_str);
  // The catalogue crest parts of a string, or none (logged once per string) when it
  // is not a crest of the loaded catalogue.
  std::optional<TeamDefinition::CrestParts> team_valid_crest(std::string_view crest_str);
  // Composes (or takes from the pool or PNG cache) the texture of a crest string;
  // null for an invalid crest or a full pool. The caller puts the texture back.
  Texture2D* team_crest_texture(std::string_view crest_str, bool* composed = nullptr);
  engine::Task team_read_crests_from_disk_co();
  int32_t team_crest_size() const;
  // The cache file of a valid crest ("Crests/2--1-....png" in the temporary cache).
  std::optional<std::filesystem::path> team_crest_cache_file(std::string_view crest_str);
  // Writes a PNG through a temporary file and a rename, so a crash never leaves half a file.
  static bool team_write_png_atomically(const engine::Image& image, const std::filesystem::path& file);

  // ---- crest picker (Team_Crest) ----
  void popup_team_crest_init_once() {}
  void popup_team_crest_closed() {}
  void popup_team_crest_prepare();
  void popup_team_crest_front_from_back();
  void on_popup_team_crest_close_clicked();
  void on_popup_team_crest_confirm_button_clicked();
  int32_t popup_team_crest_row_count();
  // The crests of a row: (index, crest) of each visible cell, at most six.
  std::vector<std::pair<int32_t, Value>> popup_team_crest_row_cells(int32_t row);
  void popup_team_crest_cell_selected(int32_t index);
  void popup_team_crest_cell_unselected(int32_t index);
  // A cell of the picker: drags over it scroll the list, its toggle selects its crest.
  void popup_team_crest_prepare_crest_cell(const Value& team_crest_obj, Accessor_TeamCrest& acc_cell);
  // The picker's view, when the popup is loaded.
  Accessor_PopupTeamCrest* popup_team_crest_view();

  // Shows a crest string in a crest view (an empty string leaves the view as it was).
  void popup_team_draw_crest(std::string_view team_crest_str, Accessor_TeamCrest& acc_cell);
  void popup_team_draw_crest_object(const Value& team_crest_obj, Accessor_TeamCrest& acc_cell);

  // ---- team popups: common parts ----
  // The numbers of the team information panel.
  struct TeamInfoTexts {
    std::string name, description, member_count, team_id, team_type, required_level, help_points, team_score;
  };
  static TeamInfoTexts popup_team_info_common_texts(const TeamDefinition::TeamData& data);
  // The rank clip of a member row ("RowReset_Rank_1st" .. "RowReset_Rank_4thAndMore").
  static std::string popup_team_rank_clip(int32_t rank);
  static std::string popup_team_member_type_clip(TeamDefinition::MemberType type);
  // The "+N" text that rises from a row.
  static std::string currency_tween_text(std::string_view sprite_name, int32_t amount);
  // Peer text (names, descriptions) as rich text shows it literally; a missing name is "Player".
  static std::string popup_team_peer_name(std::string_view name);
  // The player-name check before creating or joining: true when the action may run;
  // otherwise the name popup opens and cb_name retries the action once a name is set.
  bool popup_team_name_check(const char* cb_name, std::function<void()> retry);
  // Re-enables the priority engine when a team flow switched it off.
  void popup_team_release_priority();
  // The search text trimmed, or none (after the message) when it is too short.
  static std::optional<std::string> popup_team_trimmed_at_least_3(std::string_view typed, const char* message);

  // ---- Team_Join ----
  void popup_team_join_init_once() {}
  void popup_team_join_prepare();
  void popup_team_join_front_from_back();
  void on_popup_team_join_search_button_clicked();
  void on_popup_team_join_search_clear_button_clicked();
  engine::Task popup_team_join_search(std::string typed);
  void popup_team_join_join_clicked(Value row);
  void popup_team_join_mhub_cb();
  bool popup_team_join_is_pending(std::string_view team_id) const;
  void popup_team_join_clear();
  void popup_team_join_clear_search_input();
  // Draws the rows of search_result_data.
  void popup_team_join_prepare_helper();
  // Draws the list when it is ready and not drawn; the loading look after its delay.
  engine::Task popup_team_join_co();
  static constexpr float JOIN_ROW_HEIGHT = 112;

  // ---- Team_Create ----
  void popup_team_create_init_once() {}
  void popup_team_create_prepare(std::optional<TeamDefinition::TeamData> team_data);
  void popup_team_create_front_from_back();
  void on_popup_team_create_create_button_clicked();
  // Shows the type, the required level and the mode in the popup.
  void popup_team_create_show_values();
  void popup_team_create_change_team_type();
  void on_popup_team_create_team_type_prev_button_clicked() { popup_team_create_change_team_type(); }
  void on_popup_team_create_team_type_next_button_clicked() { popup_team_create_change_team_type(); }
  void on_popup_team_create_required_level_prev_button_clicked();
  void on_popup_team_create_required_level_next_button_clicked();
  void on_popup_team_create_edit_crest_button_clicked();
  // Founds or edits the team with the typed name and description.
  engine::Task popup_team_create_create(std::string typed_name, std::string typed_description);
  void popup_team_create_mhub_cb();
  static constexpr int32_t CREST_TILL_FLAGS = 134;
  static constexpr size_t TEAM_DESCRIPTION_MAX_CHARS = 119;
  // A random crest of the first CREST_TILL_FLAGS catalogue entries; empty without a catalogue.
  std::string popup_team_create_random_crest();
  // Create button: the inputs as typed (for the name check's retry).
  std::string ptc_typed_name, ptc_typed_description;

  // ---- Team_MyTeam ----
  static constexpr float POPUP_TEAM_MYTEAM_ROW_HEIGHT = 200;
  // The tooltip clips a row tap poses: (placement, variant); no tooltip when none.
  // variant empty: the tooltip keeps the variant it last showed.
  struct TooltipPose {
    std::string placement;
    std::string variant;
  };
  static std::optional<TooltipPose> popup_team_myteam_tooltip_pose(TeamDefinition::MemberType role,
                                                                   TeamDefinition::MemberType row_type, bool is_self,
                                                                   float pointer_y, float divider_y);
  static bool popup_team_myteam_scroll_closes_tooltip(float prev_y, float y) {
    return std::abs(prev_y - y) > POPUP_TEAM_MYTEAM_ROW_HEIGHT * 0.1F;
  }
  static constexpr float MYTEAM_ROW_SPACING = 104;
  void popup_team_myteam_init_once() {}
  void popup_team_myteam_prepare();
  void popup_team_myteam_closed();
  void popup_team_myteam_front_from_back();
  void popup_team_myteam_close_cur_tooltip();
  void popup_team_myteam_prepare_helper();
  void popup_team_myteam_row_clicked(engine::GameObject* row, const TeamDefinition::Member& member);
  // Asks for confirmation of a kick, demote or promote.
  void popup_team_myteam_action_clicked(TeamBackendActionType action, TeamDefinition::Member member);
  void on_popup_team_myteam_scroll_value_changed(float val_x, float val_y);
  // Draws when the team is there and its change time moved; the loading look otherwise.
  engine::Task popup_team_myteam_co();
  // A kick, demote or promote confirmed for a member: the server action, then the answer.
  engine::Task popup_team_myteam_member_action(TeamBackendActionType action, TeamDefinition::Member member);
  void register_team_popup_calls(CallRegistry<Main>& calls);

  // ---- join requests (Team_Requests) ----
  void popup_team_requests_init_once() {}
  void popup_team_requests_prepare();
  void popup_team_requests_front_from_back();
  void popup_team_requests_clear();
  // Draws the rows of join_request_data (only while it exists).
  void popup_team_requests_prepare_helper();
  void popup_team_request_prepare_request_row(Accessor_PopupTeamRequests& acc, const Value& team_message);
  void on_popup_team_requests_confirm_button_clicked(Accessor_PopupTeamRequests_RequestRow& acc);
  void on_popup_team_requests_reject_button_clicked(Accessor_PopupTeamRequests_RequestRow& acc);
  // Approve or reject through the server, then the row leaves.
  engine::Task popup_team_requests_decide_co(engine::Ref<Accessor_PopupTeamRequests_RequestRow> row,
                                             TeamBackendActionType action);
  engine::Task popup_team_requests_remove_request_row_co(engine::Ref<Accessor_PopupTeamRequests_RequestRow> row);
  // Draws when the requests are there and their change time moved; the loading look otherwise.
  engine::Task popup_team_requests_co();
  Accessor_PopupTeamRequests* popup_team_requests_view();
  void register_team_requests_calls(CallRegistry<Main>& calls);

  // ---- Team_Chat: messages, notices and help requests ----
  void popup_team_chat_init_once() {}
  void popup_team_chat_prepare();
  void popup_team_chat_front_from_back();
  // Runs for the whole session; redraws the open chat when the cached data moved past
  // what was shown, and shows the loading look after its time-out.
  engine::Task popup_team_chat_co();
  void popup_team_chat_prepare_helper();
  void popup_team_chat_clear();
  // "1h 2m ago"; empty for less than a second.
  static std::string popup_team_chat_time_text(int64_t seconds_ago);
  // The notice kind of an entry type ("Left", "Join", ...), none for other types.
  static std::optional<std::string> popup_team_chat_notice_kind(std::string_view type);
  // An object with string type, from_id and from and an integer unix_time_utc.
  static bool popup_team_chat_valid_message(const Value& message_obj);
  // Chat messages and help requests merged, oldest first; invalid entries left out
  // (each logged once).
  std::vector<TeamMessageData> popup_team_chat_entries();
  void popup_team_chat_prepare_message_row(Accessor_PopupTeamChat& acc, const TeamMessageData& team_message,
                                           bool play_anim);
  void popup_team_chat_prepare_chat_row(Accessor_PopupTeamChat& acc, const Value& message, bool play_anim);
  void popup_team_chat_prepare_notification_row(Accessor_PopupTeamChat& acc, const Value& message, bool play_anim);
  void popup_team_chat_prepare_request_row(Accessor_PopupTeamChat& acc, const Value& message, bool play_anim);
  engine::Task popup_team_chat_scroll_to_bottom_co(bool instant);
  void on_popup_team_chat_message_button_clicked();
  // The message field's submit action.
  void popup_team_chat_send(const std::string& text);
  engine::Task popup_team_chat_send_co(std::string text);
  void popup_team_chat_update_request_help_count(int32_t count, Accessor_PopupTeamChat_RequestFriendRow& acc_row);
  void popup_team_chat_request_row_update_help_button_state(Accessor_PopupTeamChat_RequestFriendRow& acc_row);
  void on_popup_team_chat_request_button_clicked();
  engine::Task popup_team_chat_request_help_co();
  void on_popup_team_chat_help_button_clicked(Accessor_PopupTeamChat_RequestFriendRow& acc);
  // Marks the member's request helped and grants the help reward (once per row).
  void popup_team_chat_update_request_row(Accessor_PopupTeamChat_RequestFriendRow& acc);
  // Sends one help until the server settles it (retried every 5 seconds).
  engine::Task popup_team_chat_background_help_co(std::string user_id);
  // Takes the first fixed entry of the help reward back (never below 0).
  void team_help_take_back_reward();
  void popup_team_chat_remove_help_request_by_from_id(const std::string& from_id);
  engine::Task popup_team_chat_remove_request_row_co(engine::Ref<Accessor_PopupTeamChat_RequestFriendRow> row);
  // Counts the ask-again cooldown down every second, on every screen.
  engine::Task team_help_request_timer_co();
  Accessor_PopupTeamChat* popup_team_chat_view();
  // The rows as the player sees them: kind, from, text.
  Value popup_team_chat_rows_state();
  void register_team_chat_calls(CallRegistry<Main>& calls);

  // ---- team information panel, Team_About and Team_Info ----
  void popup_team_info_common_prepare(const TeamDefinition::TeamData& data, Accessor_PopupTeamInfoCommon& acc);
  // Plays the copied badge and puts the shown team id on the clipboard.
  void popup_team_common_id_text_clicked(Accessor_PopupTeamInfoCommon& acc);
  void popup_team_prepare_member_row_common(Accessor_PopupTeam_MemberRow& acc_row, const TeamDefinition::Member& member,
                                            int32_t rank);
  // The leave confirmation for a role and team size.
  static PopupSubID popup_team_leave_sub_id(TeamDefinition::MemberType role, size_t member_count);
  static std::string popup_team_about_clip(TeamDefinition::MemberType role);
  void popup_team_about_init_once() {}
  void popup_team_about_fill();
  void popup_team_about_prepare();
  void popup_team_about_front_from_back();
  void on_popup_team_about_close_clicked();
  void on_popup_team_about_id_text_clicked();
  void on_popup_team_about_leave_button_clicked();
  void on_popup_team_about_edit_button_clicked();
  engine::Task popup_team_about_enable_input_when_open_co();
  void popup_team_about_leave_confirm();
  engine::Task popup_team_about_leave_co();
  void popup_team_about_leave_decline();
  void popup_team_info_init_once() {}
  void popup_team_info_prepare(TeamDefinition::TeamData data);
  void popup_team_info_prepare_member_row(Accessor_PopupTeamInfo& acc, const TeamDefinition::Member& member,
                                          int32_t rank);
  void popup_team_info_update_join_button_state(Accessor_PopupTeamInfo& acc);
  void popup_team_info_front_from_back();
  void on_popup_team_info_close_clicked();
  void on_popup_team_info_id_text_clicked();
  void on_popup_team_info_join_button_clicked();
  void popup_team_info_mhub_cb();
  // A join-list row's info button: the team record from the server, then Team_Info.
  void popup_team_join_info_button_clicked(std::string team_id);
  engine::Task popup_team_join_info_co(std::string team_id);
  void register_team_about_calls(CallRegistry<Main>& calls);

  // ---- Team_Lives: the lives inbox ----
  void popup_team_lives_init_once() {}
  void popup_team_lives_prepare();
  void popup_team_lives_front_from_back();
  void popup_team_lives_prepare_life_row(Accessor_PopupTeamLives& acc, const std::string& player_name, int32_t index);
  // At the life maximum, or unlimited lives running.
  bool popup_team_lives_full();
  void on_popup_team_lives_add_button_clicked(Accessor_PopupTeamLives_LifeRow& row);
  void on_popup_team_lives_fill_lives_button_clicked();
  void on_popup_team_lives_request_button_clicked();
  void on_popup_team_lives_join_button_clicked();
  void on_popup_team_lives_close_button_clicked();
  engine::Task popup_team_lives_remove_life_row_at_co(int32_t index);
  engine::Task popup_team_lives_remove_life_row_co(engine::Ref<Accessor_PopupTeamLives_LifeRow> row);
  Accessor_PopupTeamLives* popup_team_lives_view();
  void register_team_lives_calls(CallRegistry<Main>& calls);

  // Opens a team popup with sample data (scripted "popup" lines); false for other popups.
  bool team_open_sample_popup(PopupID popup_id, PopupSubID popup_sub_id);
  TeamDefinition::TeamData team_sample_team(const std::string& self_id);

  // The "team" fragment of the state dump.
  Value team_state_json();

  void register_team_calls(CallRegistry<Main>& calls);
  void register_team_crest_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  engine::Task team_fetch_in_team_data();
};

}  // namespace Tovu
