/*
 * Defines plain structs with default values, each of which lists its saved members in a
 * QB_JSON_RECORD line; a member left out of that line exists only at run time. The defaults
 * describe a fresh record, and several use -1 or an absent optional to keep "not set yet" apart
 * from a real zero or an empty text. Larger records hold smaller ones by value, in vectors or in
 * maps, so a parent's list brings its nested records along. The structs do no checking of their
 * own: keeping related members in step is up to the code that fills them.
 */
#pragma once
// The smaller records of the saved data: level progress, rewards, episodes and
// cinematics, event participations, A/B tests, and the state records of the meta
// game, offers, store and teams. Plain records; Data reaches them as Data::<Name>.
//
// Enumerations owned by other subsystems (reward ids, A/B test types, offer types,
// chest rarity, team member and team types, episode task types) are kept as their
// integer values, which is also their saved form.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/data_analytics.h"
#include "core/json_record.h"

namespace Tovu::data_record {

// All five numbers are saved and start at 0, so a default record cannot be told from one that was
// filled with zeros.
struct LevelProgressData {
  int32_t index = 0;
  int32_t variant = 0;
  int32_t version = 0;
  int32_t difficulty = 0;
  int32_t event_id = 0;
  QB_JSON_RECORD(LevelProgressData, "Tovu.Data+LevelProgressData, qb_core", QB_JSON_FIELD(index),
                 QB_JSON_FIELD(variant), QB_JSON_FIELD(version), QB_JSON_FIELD(difficulty), QB_JSON_FIELD(event_id))
};

// Equality takes in all three members: {12, 0, false} does not match {12, 0, true}, so only exact
// matches count as equal. A member added here joins the comparison by itself, but is saved only
// once it is also listed below.
struct LevelSuccessRecord {
  int32_t index = 0;
  int32_t endless_loop_event_id = 0;
  bool is_doubled = false;
  // The server sync removes the records equal to those the server lists.
  bool operator==(const LevelSuccessRecord&) const = default;
  QB_JSON_RECORD(LevelSuccessRecord, "Tovu.Data+LevelSuccessRecord, qb_core", QB_JSON_FIELD(index),
                 QB_JSON_FIELD(endless_loop_event_id), QB_JSON_FIELD(is_doubled))
};

struct ABTestParticipationData {
  int32_t ab_test_id = 0;
  int32_t type = 0;  // Main::ABTestType: None 0, Level 1, Feature 2, Feature_Event 3
  int32_t feature_id = 0;
  int32_t variant_id = 0;
  int32_t final_variant_id = 0;
  bool control = false;
  bool not_included = false;
  bool test_ended = false;
  int32_t curve_group = 0;
  int32_t curve_variant = 0;
  int32_t level_version = 0;
  // Starts as false in a loaded record too, since the list below leaves it out; it has to be set
  // again in each run.
  bool ab_tests_ready = false;  // not saved
  // Held as one open value, because this record fixes no members for it; it is saved as a single
  // field beside the typed ones.
  Json::OpenValue variant_data;
  bool keep_if_ab_test_is_absent = false;
  QB_JSON_RECORD(ABTestParticipationData, "Tovu.Data+ABTestParticipationData, qb_core", QB_JSON_FIELD(ab_test_id),
                 QB_JSON_FIELD(type), QB_JSON_FIELD(feature_id), QB_JSON_FIELD(variant_id),
                 QB_JSON_FIELD(final_variant_id), QB_JSON_FIELD(control), QB_JSON_FIELD(not_included),
                 QB_JSON_FIELD(test_ended), QB_JSON_FIELD(curve_group), QB_JSON_FIELD(curve_variant),
                 QB_JSON_FIELD(level_version), QB_JSON_FIELD(variant_data), QB_JSON_FIELD(keep_if_ab_test_is_absent))
};

// Two records are equal when both numbers match, and equal records give equal hashes, as hash()
// uses the same two members.
struct CurveParticipationData {
  int32_t curve_group = 0;
  int32_t curve_variant = 0;
  bool operator==(const CurveParticipationData&) const = default;
  // Packs both numbers into one: group 3 with variant 7 gives 300007. The result is unique while
  // variants stay within 0 to 99999; group 0 with variant 100000 would give the same 100000 as
  // group 1 with variant 0. Groups up to 21473 with such variants fit in int32_t.
  int32_t hash() const { return curve_variant + curve_group * 100000; }
  QB_JSON_RECORD(CurveParticipationData, "Tovu.Data+CurveParticipationData, qb_core", QB_JSON_FIELD(curve_group),
                 QB_JSON_FIELD(curve_variant))
};

struct ComebackRewardsData {
  int32_t last_comeback_reward_date = 0;
  QB_JSON_RECORD(ComebackRewardsData, "Tovu.Data+ComebackRewardsData, qb_core",
                 QB_JSON_FIELD(last_comeback_reward_date))
};

struct DailyChallengeData {
  // Starts at -1 rather than 0, as current_day does, so a fresh record differs from one that holds
  // a real 0.
  int32_t first_activation_date = -1;
  int32_t current_day = -1;
  int32_t current_loop_index = 0;
  // The start value is 1 here, unlike the zero of the counters around it.
  int32_t current_day_initial_level = 1;
  int32_t current_progress = 0;
  // The popup and the HUD have a value each, so they can lag behind current_progress separately:
  // with progress 5, the popup may hold 3 while the HUD already holds 5.
  int32_t last_seen_progress_in_popup = 0;
  int32_t last_seen_progress_in_hud = 0;
  int32_t completed_days = 0;
  int32_t last_seen_completed_days_in_popup = 0;
  int32_t lifetime_total_contributed_days = 0;
  // A fresh record has four entries, all false, so indexes 0 to 3 can be used without growing the
  // array first.
  Json::Array<bool> monthly_rewards_claimed = Json::Array<bool>(4, false);
  // Nine entries, all false at first, with indexes 0 to 8.
  Json::Array<bool> first_type_progress_seen = Json::Array<bool>(9, false);
  bool intro_seen = false;
  // The two maps share the number range of their keys but not their counts: index 12 here and
  // index 12 in the endless loop map are different entries. An index that was not counted yet has
  // no entry, and operator[] would add one with 0, which is then saved.
  std::map<int32_t, int32_t> daily_play_count_by_level_index;
  std::map<int32_t, int32_t> daily_play_count_by_endless_loop_level_index;
  QB_JSON_RECORD(DailyChallengeData, "Tovu.Data+DailyChallengeData, qb_core", QB_JSON_FIELD(first_activation_date),
                 QB_JSON_FIELD(current_day), QB_JSON_FIELD(current_loop_index),
                 QB_JSON_FIELD(current_day_initial_level), QB_JSON_FIELD(current_progress),
                 QB_JSON_FIELD(last_seen_progress_in_popup), QB_JSON_FIELD(last_seen_progress_in_hud),
                 QB_JSON_FIELD(completed_days), QB_JSON_FIELD(last_seen_completed_days_in_popup),
                 QB_JSON_FIELD(lifetime_total_contributed_days), QB_JSON_FIELD(monthly_rewards_claimed),
                 QB_JSON_FIELD(first_type_progress_seen), QB_JSON_FIELD(intro_seen),
                 QB_JSON_FIELD(daily_play_count_by_level_index),
                 QB_JSON_FIELD(daily_play_count_by_endless_loop_level_index))
};

// The three numbers start at -1, which leaves 0 free as a real id or a first step of progress.
struct DailyGiftData {
  bool waiting_claim = false;
  int32_t weekly_package_id = -1;
  int32_t weekly_progress = -1;
  int32_t monthly_progress = -1;
  QB_JSON_RECORD(DailyGiftData, "Tovu.Data+DailyGiftData, qb_core", QB_JSON_FIELD(waiting_claim),
                 QB_JSON_FIELD(weekly_package_id), QB_JSON_FIELD(weekly_progress), QB_JSON_FIELD(monthly_progress))
};

// Each X pair gives a name and its number. The numbers are written out, so a new entry in the
// middle does not shift the others, and they start at 1, so a plain 0 is none of the named types.
#define QB_REWARD_DISPLAY_TYPES(X) X(Custom, 1) X(Box, 2) X(Items, 3)
QB_ENUM(RewardDisplayType, int32_t, QB_REWARD_DISPLAY_TYPES)

struct RewardData {
  int32_t reward_id = 0;  // Main::RewardId
  // Optional, so that "no name" stays different from an empty name; test it before reading the
  // text.
  std::optional<std::string> config_json_reward_name;
  // The reward entries themselves, kept unchanged.
  std::vector<Value> rewards;
  bool do_not_auto_ensure = false;
  QB_JSON_RECORD(RewardData, "Tovu.Data+RewardData, qb_core", QB_JSON_FIELD(reward_id),
                 QB_JSON_FIELD(config_json_reward_name), QB_JSON_FIELD(rewards), QB_JSON_FIELD(do_not_auto_ensure))
};

// Progress within one episode: the finished tasks with the option taken, the tasks whose reward
// was taken, and the looks of the characters that follow from it.
struct EpisodeData {
  // Pairs a task with an option, so the list of finished tasks also tells which option belongs to
  // each one.
  struct TaskCompletionData {
    int32_t task_id = 0;
    int32_t option_id = 0;
    QB_JSON_RECORD(TaskCompletionData, "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", QB_JSON_FIELD(task_id),
                   QB_JSON_FIELD(option_id))
  };
  // Saved next to id, so the same id under two progress types can be told apart.
  LevelProgressType type = LevelProgressType::Core;
  int32_t id = 0;
  // A vector, so the order of insertion is kept and nothing here stops the same task from being
  // added twice; look for the task first if it must be unique.
  std::vector<TaskCompletionData> task_ids_completed;
  // Kept apart from task_ids_completed, so a task can be finished while its reward is still to be
  // taken.
  std::vector<int32_t> rewards_for_task_taken;
  std::map<std::string, std::string> character_skin_overrides;
  // The outer key leads to an inner map of text pairs, so one outer key can hold several
  // overrides, where character_skin_overrides holds one text per key. Use find() to look something
  // up: operator[] on a missing outer key adds an empty inner map, which would then be saved.
  std::map<std::string, std::map<std::string, std::string>> character_anim_overrides;
  bool last_task_completion_progress_not_shown = false;
  QB_JSON_RECORD(EpisodeData, "Tovu.Data+EpisodeData, qb_core", QB_JSON_FIELD(type), QB_JSON_FIELD(id),
                 QB_JSON_FIELD(task_ids_completed), QB_JSON_FIELD(rewards_for_task_taken),
                 QB_JSON_FIELD(character_skin_overrides), QB_JSON_FIELD(character_anim_overrides),
                 QB_JSON_FIELD(last_task_completion_progress_not_shown))
};

// The three ids are plain numbers starting at 0, and nothing here checks that they belong
// together.
struct CinematicPlayRecord {
  int32_t episode_id = 0;
  int32_t setting = 0;  // EpisodeDefinition::Task::Type
  int32_t cinematic_id = 0;
  bool is_skippable = false;
  QB_JSON_RECORD(CinematicPlayRecord, "Tovu.Data+CinematicPlayRecord, qb_core", QB_JSON_FIELD(episode_id),
                 QB_JSON_FIELD(setting), QB_JSON_FIELD(cinematic_id), QB_JSON_FIELD(is_skippable))
};

// Joins the server's view of a participation (backend), the device's own progress, and run-time
// values that are not saved. The State numbers are powers of two from 1 to 512, so a set of states
// can be tested with one mask: Active 16 and Waiting_Final_Leaderboard 32 make 48. No state has
// the value 0. The other three enumerations count up from 0 and cannot be combined that way.
struct EventParticipationData {
  // clang-format off
#define QB_EVENT_PARTICIPATION_STATES(X) \
  X(Waiting_Intro_Popup, 1) \
  X(Waiting_Level_Completion, 2) \
  X(Waiting_Entry_Reward_Claim, 4) \
  X(Waiting_Entry_Popup, 8) \
  X(Active, 16) \
  X(Waiting_Final_Leaderboard, 32) \
  X(Waiting_Completion_Popup, 64) \
  X(Waiting_Completion_Reward_Claim, 128) \
  X(Completed, 256) \
  X(Delete, 512)
  // clang-format on
  QB_MEMBER_ENUM(State, int32_t, QB_EVENT_PARTICIPATION_STATES)
#define QB_EVENT_CLAIM_STATES(X) X(Nothing_To_Claim, 0) X(Waiting_For_Claim, 1) X(Claimed, 2)
  QB_MEMBER_ENUM(ClaimState, int32_t, QB_EVENT_CLAIM_STATES)
#define QB_EVENT_DISPLAY_REASONS(X) X(Event_Participation, 0) X(No_Team, 1) X(Team_Size, 2)
  QB_MEMBER_ENUM(DisplayReason, int32_t, QB_EVENT_DISPLAY_REASONS)
#define QB_EVENT_REWARD_TYPES(X) X(None, 0) X(Entry, 1) X(Completion, 2)
  QB_MEMBER_ENUM(RewardType, int32_t, QB_EVENT_REWARD_TYPES)

  struct Backend {
    // The outer record has an event_id as well. They are separate members, and nothing in these
    // types keeps them equal.
    int32_t event_id = 0;
    int32_t initial_level = 0;
    int32_t start_date_ut = 0;
    int32_t end_date_ut = 0;
    int32_t group_creation_date_ut = 0;
    // The entry reward and the completion reward are tracked one by one: the first may be Claimed
    // while the second is still Nothing_To_Claim.
    ClaimState entry_claim_state = ClaimState::Nothing_To_Claim;
    ClaimState completion_claim_state = ClaimState::Nothing_To_Claim;
    // Absent differs from an empty text here, and the same holds for run_id and group_id.
    std::optional<std::string> team_id;
    std::optional<std::string> run_id;
    // Belongs to the backend part; the outer is_completed is a flag of its own, and the two can
    // differ.
    bool is_completed = false;
    bool late_participation = false;
    int32_t rank = 0;
    // The in_team pair stands beside rank and score rather than replacing them, so both placings
    // can be read from one record.
    int32_t in_team_rank = 0;
    int32_t score = 0;
    int32_t in_team_score = 0;
    std::optional<std::string> group_id;
    int32_t bucket_index = 0;
    // Defaults to the value 0, so a record that gives no other reason counts as shown for the
    // participation itself.
    DisplayReason display_reason = DisplayReason::Event_Participation;
    QB_JSON_RECORD(Backend, "Tovu.Data+EventParticipationData+Backend, qb_core", QB_JSON_FIELD(event_id),
                   QB_JSON_FIELD(initial_level), QB_JSON_FIELD(start_date_ut), QB_JSON_FIELD(end_date_ut),
                   QB_JSON_FIELD(group_creation_date_ut), QB_JSON_FIELD(entry_claim_state),
                   QB_JSON_FIELD(completion_claim_state), QB_JSON_FIELD(team_id), QB_JSON_FIELD(run_id),
                   QB_JSON_FIELD(is_completed), QB_JSON_FIELD(late_participation), QB_JSON_FIELD(rank),
                   QB_JSON_FIELD(in_team_rank), QB_JSON_FIELD(score), QB_JSON_FIELD(in_team_score),
                   QB_JSON_FIELD(group_id), QB_JSON_FIELD(bucket_index), QB_JSON_FIELD(display_reason))
  };

  // The earliest calendar date, the default of week_start_local (ISO 8601 text).
  static constexpr const char* MIN_DATE_TIME = "0001-01-01T00:00:00";

  int32_t event_id = 0;
  Backend backend;
  int32_t event_type_id = 0;
  // The two previous indexes are kept separately because each level sequence has its own
  // numbering.
  int32_t prev_level_index = 0;
  int32_t prev_endless_loop_level_index = 0;
  // ISO 8601 texts of the same layout sort in the order of their dates, so under plain string
  // comparison the default comes before any later date. Keep that layout when setting it.
  std::string week_start_local = MIN_DATE_TIME;
  int32_t progression = 0;
  bool is_completed = false;
  // A new participation begins at the first state, whose number is 1.
  State state = State::Waiting_Intro_Popup;
  Json::OpenValue custom_data;
  // Not saved: run-time state of the participation.
  // -1 while no level runs.
  int32_t progression_at_last_level_start = -1;
  int32_t stage_at_last_level_start = -1;
  // The handle means something only within the running process, so it must stay out of the saved
  // list: a loaded number would point to no task or to a wrong one.
  uint64_t timer_co = 0;  // handle of the participation's timer task, 0 for none
  int32_t remaining_secs = 0;
  int32_t progression_for_display = 0;
  int32_t new_progress_for_display = 0;

  // Stops at custom_data on purpose: the six run-time members above are left out. A member added
  // to the struct is lost on a reload unless it is listed here too.
  QB_JSON_RECORD(EventParticipationData, "Tovu.Data+EventParticipationData, qb_core", QB_JSON_FIELD(event_id),
                 QB_JSON_FIELD(backend), QB_JSON_FIELD(event_type_id), QB_JSON_FIELD(prev_level_index),
                 QB_JSON_FIELD(prev_endless_loop_level_index), QB_JSON_FIELD(week_start_local),
                 QB_JSON_FIELD(progression), QB_JSON_FIELD(is_completed), QB_JSON_FIELD(state),
                 QB_JSON_FIELD(custom_data))
};

struct MMPData {
  bool showroom_table_purchase = false;
  bool showroom_room_purchase = false;
  bool ua_data_sent = false;
  int32_t days_from_install_consecutive = 0;
  // A separate number from the consecutive count above; neither is derived from the other here.
  int32_t days_from_install = 0;
  QB_JSON_RECORD(MMPData, "Tovu.Data+MMPData, qb_core", QB_JSON_FIELD(showroom_table_purchase),
                 QB_JSON_FIELD(showroom_room_purchase), QB_JSON_FIELD(ua_data_sent),
                 QB_JSON_FIELD(days_from_install_consecutive), QB_JSON_FIELD(days_from_install))
};

// Holds the position in the chest sequence, the counts since the last chest, and how the last
// chest was shown. The ShowReasaon numbers are consecutive, so compare them with == and not as
// bits: AttemptAreaFirstLevelAttempt is 3, which equals 1 | 2, yet it has nothing to do with the
// reasons 1 and 2.
struct MysteryChestData {
  // clang-format off
#define QB_MYSTERY_CHEST_SHOW_REASONS(X) \
  X(Mandatory, 0) \
  X(LastChestAtMaxAttempt, 1) \
  X(NextChestAtMaxAttempt, 2) \
  X(AttemptAreaFirstLevelAttempt, 3) \
  X(AttemptAreaMaxAttempt, 4) \
  X(Maxlevel, 5)
  // clang-format on
  QB_MEMBER_ENUM(ShowReasaon, int32_t, QB_MYSTERY_CHEST_SHOW_REASONS)

  int32_t next_chest_index = 0;
  int32_t num_level_successes_after_last_shown_chest = 0;
  int32_t num_attempts_after_last_shown_chest = 0;
  // These two repeat the counters above, so an earlier value can still be read after the live
  // counter has changed: 5 may stand here while the live one is back at 0.
  int32_t before_show_num_level_successes_after_last_shown_chest = 0;
  int32_t before_show_num_attempts_after_last_shown_chest = 0;
  // Starts at -1, so a fresh record matches no level, not even level 0.
  int32_t last_attempt_control_level = -1;
  // The one flag here that starts as true: a fresh record has no failed attempt to account for.
  bool passed_attempt = true;
  int32_t last_shown_chest_index = 0;
  bool show_until_success = false;
  int32_t last_shown_chest_rarity_id = 0;  // EconomyDefinition::MysteryChestTypeSelection::ChestRarityType
  ShowReasaon last_shown_chest_reason = ShowReasaon::Mandatory;
  QB_JSON_RECORD(MysteryChestData, "Tovu.Data+MysteryChestData, qb_core", QB_JSON_FIELD(next_chest_index),
                 QB_JSON_FIELD(num_level_successes_after_last_shown_chest),
                 QB_JSON_FIELD(num_attempts_after_last_shown_chest),
                 QB_JSON_FIELD(before_show_num_level_successes_after_last_shown_chest),
                 QB_JSON_FIELD(before_show_num_attempts_after_last_shown_chest),
                 QB_JSON_FIELD(last_attempt_control_level), QB_JSON_FIELD(passed_attempt),
                 QB_JSON_FIELD(last_shown_chest_index), QB_JSON_FIELD(show_until_success),
                 QB_JSON_FIELD(last_shown_chest_rarity_id), QB_JSON_FIELD(last_shown_chest_reason))
};

// Counts the showings and describes only the latest one; earlier times, versions and answers are
// overwritten.
struct RateUsData {
  int32_t num_shown = 0;
  int32_t last_shown_at_ut = 0;
  // Absent in a fresh record, so check it before comparing it with the running version.
  std::optional<std::string> last_shown_app_version;
  int32_t last_shown_user_action = 0;
  QB_JSON_RECORD(RateUsData, "Tovu.Data+RateUsData, qb_core", QB_JSON_FIELD(num_shown), QB_JSON_FIELD(last_shown_at_ut),
                 QB_JSON_FIELD(last_shown_app_version), QB_JSON_FIELD(last_shown_user_action))
};

struct NewVersionAvailableData {
  int32_t last_shown_at_ut = 0;
  std::optional<std::string> last_app_version_checked_for_reward;
  // The number beside the text is the one to compare by order: as text, "1.10" sorts before "1.9",
  // while version codes compare as numbers.
  int32_t last_app_version_code_checked_for_reward = 0;
  // Absent while no newer version is recorded; new_version_code is then the 0 it starts with.
  std::optional<std::string> new_version;
  int32_t new_version_code = 0;
  bool is_forced = false;
  bool has_reward = false;
  std::optional<std::string> release_notes;
  QB_JSON_RECORD(NewVersionAvailableData, "Tovu.Data+NewVersionAvailableData, qb_core", QB_JSON_FIELD(last_shown_at_ut),
                 QB_JSON_FIELD(last_app_version_checked_for_reward),
                 QB_JSON_FIELD(last_app_version_code_checked_for_reward), QB_JSON_FIELD(new_version),
                 QB_JSON_FIELD(new_version_code), QB_JSON_FIELD(is_forced), QB_JSON_FIELD(has_reward),
                 QB_JSON_FIELD(release_notes))
};

struct ShowroomData {
  struct InventoryData {
    // The lists hold ids in insertion order and do not prevent duplicates. Membership means a walk
    // through the vector.
    std::vector<int32_t> unlocked_categories;
    std::vector<int32_t> unlocked_subcategories;
    std::vector<int32_t> unlocked_items;
    // Independent of unlocked_items: an id can be unlocked without being owned, and nothing here
    // adds it to one list because of the other.
    std::vector<int32_t> owned_items;
    std::vector<int32_t> previewed_items;
    // Three maps instead of one, because ids of different kinds may share a number: subcategory 5,
    // category 5 and section 5 each keep their own count.
    std::map<int32_t, int32_t> sub_category_to_item_preview_count;
    std::map<int32_t, int32_t> category_to_item_preview_count;
    std::map<int32_t, int32_t> section_to_item_preview_count;
    QB_JSON_RECORD(InventoryData, "Tovu.Data+ShowroomData+InventoryData, qb_core", QB_JSON_FIELD(unlocked_categories),
                   QB_JSON_FIELD(unlocked_subcategories), QB_JSON_FIELD(unlocked_items), QB_JSON_FIELD(owned_items),
                   QB_JSON_FIELD(previewed_items), QB_JSON_FIELD(sub_category_to_item_preview_count),
                   QB_JSON_FIELD(category_to_item_preview_count), QB_JSON_FIELD(section_to_item_preview_count))
  };
  InventoryData inventory_data;
  std::vector<int32_t> scene_items;
  std::vector<int32_t> loaded_items;
  // Saved, so that a filled inventory can be told from an empty default one after a restart.
  bool inventory_initted = false;
  bool enabled = false;
  QB_JSON_RECORD(ShowroomData, "Tovu.Data+ShowroomData, qb_core", QB_JSON_FIELD(inventory_data),
                 QB_JSON_FIELD(scene_items), QB_JSON_FIELD(loaded_items), QB_JSON_FIELD(inventory_initted),
                 QB_JSON_FIELD(enabled))
};

// The numbers start at 1, so 0 is none of the named reasons.
#define QB_SPECIAL_OFFER_SHOW_REASONS(X) X(Hud_Button, 1) X(Auto_Time, 2) X(Auto_Life, 3) X(Auto_First, 4)
QB_ENUM(SpecialOfferPopupShowReason, int32_t, QB_SPECIAL_OFFER_SHOW_REASONS)

struct SpecialOfferRecord {
  int32_t special_offer_id = 0;
  int32_t special_offer_type = 0;  // Main::SpecialOfferDefinition::Type: WELCOME 0, SEASONAL 1
  int32_t start_time_ut = 0;
  int32_t end_time_ut = 0;
  int32_t last_shown_time_ut = 0;
  bool is_shown_for_zero_life = false;
  // A loaded record begins again with Hud_Button, whatever the reason was before the save.
  SpecialOfferPopupShowReason show_reason = SpecialOfferPopupShowReason::Hud_Button;  // not saved
  QB_JSON_RECORD(SpecialOfferRecord, "Tovu.Data+SpecialOfferRecord, qb_core", QB_JSON_FIELD(special_offer_id),
                 QB_JSON_FIELD(special_offer_type), QB_JSON_FIELD(start_time_ut), QB_JSON_FIELD(end_time_ut),
                 QB_JSON_FIELD(last_shown_time_ut), QB_JSON_FIELD(is_shown_for_zero_life))
};

struct StoreData {
  // Saved so that a transaction confirmed in an earlier run can still be recognised when it turns
  // up again.
  std::vector<std::string> confirmed_transactions;
  QB_JSON_RECORD(StoreData, "Tovu.Data+StoreData, qb_core", QB_JSON_FIELD(confirmed_transactions))
};

// Main::TeamDataChangeTimes: the server's change counters of the team data, saved
// as a value record.
struct TeamDataChangeTimes {
  // Each counter stands for one part of the team data, so a difference points to the part that
  // changed: messages 7 against a stored 6, with team 3 on both sides, concerns the messages
  // alone.
  int32_t team = 0;
  int32_t join_requests = 0;
  int32_t help_requests = 0;
  int32_t messages = 0;
  // A duration in seconds, not a change counter, so a different value here does not mean that data
  // changed.
  int32_t time_to_new_help_request_in_secs = 0;
  int32_t name_change_count = 0;
  QB_JSON_RECORD(TeamDataChangeTimes, "Tovu.Main+TeamDataChangeTimes, qb_core", QB_JSON_FIELD(team),
                 QB_JSON_FIELD(join_requests), QB_JSON_FIELD(help_requests), QB_JSON_FIELD(messages),
                 QB_JSON_FIELD(time_to_new_help_request_in_secs), QB_JSON_FIELD(name_change_count))
};

struct TeamData {
  std::vector<std::string> life_gifts;
  int32_t last_request_help_ut = 0;
  // A whole copy of the counters, held by value, so it keeps the state it was given until someone
  // assigns it again.
  TeamDataChangeTimes change_times_for_display;
  // Two flags for two steps: a true here with is_team_created still false shows, even after a
  // restart, that the fee was taken but the team was not made.
  bool is_team_creation_fee_deducted = false;
  bool is_team_created = false;
  // Describes the previous session, as the two _last_session numbers below do; compare it with the
  // present state before overwriting it.
  bool is_in_team_last_session = false;
  int32_t seen_event_id_for_intro_for_non_event_participation_display_reason = 0;
  int32_t member_type_last_session = 0;  // TeamDefinition::MemberType
  int32_t team_type_last_session = 0;    // TeamDefinition::TeamType
  std::vector<std::string> queued_helps;
  QB_JSON_RECORD(TeamData, "Tovu.Data+TeamData, qb_core", QB_JSON_FIELD(life_gifts),
                 QB_JSON_FIELD(last_request_help_ut), QB_JSON_FIELD(change_times_for_display),
                 QB_JSON_FIELD(is_team_creation_fee_deducted), QB_JSON_FIELD(is_team_created),
                 QB_JSON_FIELD(is_in_team_last_session),
                 QB_JSON_FIELD(seen_event_id_for_intro_for_non_event_participation_display_reason),
                 QB_JSON_FIELD(member_type_last_session), QB_JSON_FIELD(team_type_last_session),
                 QB_JSON_FIELD(queued_helps))
};

// Level package manifest records (read by the level packages; not part of Data).
struct LevelManifestData {
  // The innermost level of the manifest, which nests curve groups, their curve variants and then
  // these level variants. The types are declared from the inside out, because each outer one holds
  // a vector of the inner one.
  struct LevelVariantData {
    int32_t id = 0;
    int32_t version = 0;
    bool control = false;
    QB_JSON_RECORD(LevelVariantData, "Tovu.Data+LevelManifestData+LevelVariantData, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(version), QB_JSON_FIELD(control))
  };
  // The id is data and not a position: the first element of a vector may well have id 7, so search
  // by id.
  struct CurveVariantData {
    int32_t id = 0;
    std::vector<LevelVariantData> level_variants;
    QB_JSON_RECORD(CurveVariantData, "Tovu.Data+LevelManifestData+CurveVariantData, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(level_variants))
  };
  struct CurveGroupData {
    int32_t id = 0;
    std::vector<CurveVariantData> curve_variants;
    QB_JSON_RECORD(CurveGroupData, "Tovu.Data+LevelManifestData+CurveGroupData, qb_core", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(curve_variants))
  };
  int32_t index = 0;
  std::vector<CurveGroupData> curve_groups;
  // Read from the manifest as its own number; it is not computed from the groups above.
  int32_t num_levels = 0;
  QB_JSON_RECORD(LevelManifestData, "Tovu.Data+LevelManifestData, qb_core", QB_JSON_FIELD(index),
                 QB_JSON_FIELD(curve_groups), QB_JSON_FIELD(num_levels))
};

}  // namespace Tovu::data_record
