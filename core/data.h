#pragma once
// Data: the root of the saved player data (format version 11). One Data is live at a
// time, owned by the Datastore; code anywhere changes it in place and then asks the
// store to save. The whole tree is one JSON document (core/json_record.h), the same
// text for the save file and for the server. The records live in core/data_*.h and
// are reached as Data::<Record>.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data_account.h"
#include "core/data_analytics.h"
#include "core/data_records.h"
#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/json_record.h"

namespace Tovu {

// What Data asks of the store that owns it: the clock, the client-id marker file,
// the platform's identifiers and an immediate save. The Datastore in the game; a
// fake in tests.
class DataOwner {
 public:
  virtual ~DataOwner() = default;
  virtual int32_t now_ut() = 0;
  // True once the marker file do_not_use_android_id.txt exists.
  virtual bool client_id_marker_exists() = 0;
  // The platform's unique device identifier, or "n/a".
  virtual std::string device_identifier() = 0;
  // A fresh GUID in its 36-character text form.
  virtual std::string new_guid() = 0;
  // Marks the store dirty and writes the save file now.
  virtual void save_now() = 0;
};

struct Data {
  static constexpr int32_t FORMAT_VERSION = 11;
  static constexpr const char* KEYCHAIN_CLIENT_ID_KEY = "client_id";
  // The platform's answer when it has no device identifier.
  static constexpr const char* NO_DEVICE_ID = "n/a";

  using Text = data_record::Text;
  using AccountData = data_record::AccountData;
  using ClientOnlyData = data_record::ClientOnlyData;
  using SettingsData = data_record::SettingsData;
  using LevelProgressType = data_record::LevelProgressType;
  using LevelProgressData = data_record::LevelProgressData;
  using LevelSuccessRecord = data_record::LevelSuccessRecord;
  using ABTestParticipationData = data_record::ABTestParticipationData;
  using CurveParticipationData = data_record::CurveParticipationData;
  using Analytics = data_record::Analytics;
  using ComebackRewardsData = data_record::ComebackRewardsData;
  using DailyChallengeData = data_record::DailyChallengeData;
  using DailyGiftData = data_record::DailyGiftData;
  using RewardDisplayType = data_record::RewardDisplayType;
  using RewardData = data_record::RewardData;
  using EpisodeData = data_record::EpisodeData;
  using CinematicPlayRecord = data_record::CinematicPlayRecord;
  using EventParticipationData = data_record::EventParticipationData;
  using MMPData = data_record::MMPData;
  using MysteryChestData = data_record::MysteryChestData;
  using RateUsData = data_record::RateUsData;
  using NewVersionAvailableData = data_record::NewVersionAvailableData;
  using ShowroomData = data_record::ShowroomData;
  using SpecialOfferPopupShowReason = data_record::SpecialOfferPopupShowReason;
  using SpecialOfferRecord = data_record::SpecialOfferRecord;
  using StoreData = data_record::StoreData;
  using TeamDataChangeTimes = data_record::TeamDataChangeTimes;
  using TeamData = data_record::TeamData;
  using LevelManifestData = data_record::LevelManifestData;

  Data();

  std::vector<ABTestParticipationData> ab_test_participations;
  Json::Set<CurveParticipationData> curve_participations;
  Analytics analytics;
  uint8_t conversion_value = 0;
  ComebackRewardsData comeback_rewards;
  DailyChallengeData daily_challenge;
  DailyGiftData daily_gift;
  SettingsData settings;
  int32_t version = FORMAT_VERSION;
  int32_t data_version = 0;
  std::map<GameCurrency, int32_t> currencies;
  std::map<GameVirtualItem, int32_t> virtual_items;
  std::optional<std::map<GameVirtualItem, int32_t>> unlimited_booster_end_time_at_ut;
  AccountData account;
  // Null only in the text sent to the server and in data received from it.
  std::optional<ClientOnlyData> client_only_data = ClientOnlyData{};
  Json::Array<LevelProgressData> level_progress;
  std::vector<LevelSuccessRecord> level_success_records;
  bool last_level_completed_is_double_reward = false;
  bool is_intro_seen = false;
  bool last_level_completed = false;
  int32_t next_life_at_ut = -1;
  int32_t unlimited_lives_end_time_at_ut = 0;
  std::map<GameVirtualItem, int32_t> unlimited_end_time_at_ut_by_vi;
  std::vector<std::string> tutorial_breadcrumbs;
  int32_t last_seen_time_ut = 0;
  std::vector<RewardData> rewards;
  int32_t last_dailyreward_claimed_at_ut = 0;
  std::map<int32_t, EpisodeData> epd;
  int32_t max_episode_id = 0;
  bool initted = false;
  std::vector<EventParticipationData> event_participations;
  // Not saved: a crash during a reward sequence must not lock event updates forever.
  bool is_event_data_modification_allowed = true;
  MMPData mmp_data;
  MysteryChestData mystery_chest;
  RateUsData rateus_data;
  NewVersionAvailableData new_version_available_data;
  std::vector<CinematicPlayRecord> play_cinematic_records;
  std::vector<CinematicPlayRecord> seen_cinematic_records;
  ShowroomData showroom;
  std::vector<SpecialOfferRecord> special_offer_records;
  std::vector<std::pair<int32_t, int32_t>> purchased_special_offer_product_ids;
  StoreData store_data;
  TeamData team;

  // Not saved: the store this data lives in (none for a detached copy).
  DataOwner* owner = nullptr;
  // Members of the file that no field names (written by a newer build), written back
  // unchanged so that loading and saving with this build loses none of them.
  Value json_unknown_members;

  QB_JSON_RECORD(Data, "Tovu.Data, qb_core", QB_JSON_FIELD(ab_test_participations), QB_JSON_FIELD(curve_participations),
                 QB_JSON_FIELD(analytics), QB_JSON_FIELD(conversion_value), QB_JSON_FIELD(comeback_rewards),
                 QB_JSON_FIELD(daily_challenge), QB_JSON_FIELD(daily_gift), QB_JSON_FIELD(settings),
                 QB_JSON_FIELD(version), QB_JSON_FIELD(data_version), QB_JSON_FIELD(currencies),
                 QB_JSON_FIELD(virtual_items), QB_JSON_FIELD(unlimited_booster_end_time_at_ut), QB_JSON_FIELD(account),
                 QB_JSON_FIELD(client_only_data), QB_JSON_FIELD(level_progress), QB_JSON_FIELD(level_success_records),
                 QB_JSON_FIELD(last_level_completed_is_double_reward), QB_JSON_FIELD(is_intro_seen),
                 QB_JSON_FIELD(last_level_completed), QB_JSON_FIELD(next_life_at_ut),
                 QB_JSON_FIELD(unlimited_lives_end_time_at_ut), QB_JSON_FIELD(unlimited_end_time_at_ut_by_vi),
                 QB_JSON_FIELD(tutorial_breadcrumbs), QB_JSON_FIELD(last_seen_time_ut), QB_JSON_FIELD(rewards),
                 QB_JSON_FIELD(last_dailyreward_claimed_at_ut), QB_JSON_FIELD(epd), QB_JSON_FIELD(max_episode_id),
                 QB_JSON_FIELD(initted), QB_JSON_FIELD(event_participations), QB_JSON_FIELD(mmp_data),
                 QB_JSON_FIELD(mystery_chest), QB_JSON_FIELD(rateus_data), QB_JSON_FIELD(new_version_available_data),
                 QB_JSON_FIELD(play_cinematic_records), QB_JSON_FIELD(seen_cinematic_records), QB_JSON_FIELD(showroom),
                 QB_JSON_FIELD(special_offer_records), QB_JSON_FIELD(purchased_special_offer_product_ids),
                 QB_JSON_FIELD(store_data), QB_JSON_FIELD(team))

  // Amounts. get_ creates a missing entry with 0; set_ stores unchanged; inc_ adds and
  // caps at max_amount (callers without a cap pass INT32_MAX); dec_ floors at 0. The
  // sums are taken in 64 bits and kept within 32 bits. set_, inc_ and dec_ refresh the
  // value's displays; none of them saves.
  int32_t get_currency_amount(GameCurrency type);
  void set_currency_amount(GameCurrency type, int32_t amount);
  int32_t inc_currency_amount(GameCurrency type, int32_t amount, int32_t max_amount);
  int32_t dec_currency_amount(GameCurrency type, int32_t amount);
  // The same on virtual_items; inc_ and dec_ change nothing (and refresh nothing)
  // while the item's unlimited period runs.
  int32_t get_vi_amount(GameVirtualItem type);
  void set_vi_amount(GameVirtualItem type, int32_t amount);
  int32_t inc_vi_amount(GameVirtualItem type, int32_t amount, int32_t max_amount);
  int32_t dec_vi_amount(GameVirtualItem type, int32_t amount);

  // Unlimited periods. Items Life..Inbooster_3 keep their period under a timed key
  // (Life under Timed_Infinite_Life, Prebooster_1 under Prebooster_1_Analytics ...);
  // every other item is its own key.
  static GameVirtualItem timed_item_key(GameVirtualItem vi);
  // The end of vi's period: a missing entry is created with 0, an expired one set to
  // 0 (refreshing the item's displays); 0 while the clock reads earlier than
  // last_seen_time_ut.
  int32_t timed_vi_get_unlimited_end_time(GameVirtualItem vi);
  bool timed_vi_is_unlimited_active(GameVirtualItem vi);

  // Identifiers; a newly made one may write the save file at once (see data.cpp).
  std::string get_client_id();
  std::string get_device_id();

 private:
  int32_t now_ut() const;
};

}  // namespace Tovu
