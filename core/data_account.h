#pragma once
// Account, device-local and settings records of the saved data (Data::AccountData,
// Data::ClientOnlyData, Data::SettingsData). Plain records; Data reaches them by
// those names.

#include <optional>
#include <string>

#include "core/json_record.h"

namespace Tovu::data_record {

using Text = std::optional<std::string>;

// The identifiers other than client_id are where format versions up to 7 kept them;
// the upgrade moves them to ClientOnlyAccountData.
struct AccountData {
  Text client_id = std::string();
  Text fb_uid = std::string();
  bool fb_uid_sent = false;
  Text apple_uid = std::string();
  bool apple_uid_sent = false;
  // A sign-in token: kept in memory only, never written to the save or the server.
  Text apple_identity_token = std::string();
  Text google_uid = std::string();
  bool google_uid_sent = false;
  Text device_id = std::string();
  bool device_id_sent = false;
  Text mmp_device_id = std::string();
  bool mmp_device_id_sent = false;
  Text idfa = std::string();
  bool idfa_sent = false;
  Text idfv = std::string();
  bool idfv_sent = false;
  Text gps_adid = std::string();
  bool gps_adid_sent = false;
  Text push_token = std::string();
  bool push_token_sent = false;

  QB_JSON_RECORD(AccountData, "Tovu.Data+AccountData, qb_core", QB_JSON_FIELD(client_id), QB_JSON_FIELD(fb_uid),
                 QB_JSON_FIELD(fb_uid_sent), QB_JSON_FIELD(apple_uid), QB_JSON_FIELD(apple_uid_sent),
                 QB_JSON_FIELD(google_uid), QB_JSON_FIELD(google_uid_sent), QB_JSON_FIELD(device_id),
                 QB_JSON_FIELD(device_id_sent), QB_JSON_FIELD(mmp_device_id), QB_JSON_FIELD(mmp_device_id_sent),
                 QB_JSON_FIELD(idfa), QB_JSON_FIELD(idfa_sent), QB_JSON_FIELD(idfv), QB_JSON_FIELD(idfv_sent),
                 QB_JSON_FIELD(gps_adid), QB_JSON_FIELD(gps_adid_sent), QB_JSON_FIELD(push_token),
                 QB_JSON_FIELD(push_token_sent))
};

struct ClientOnlyAccountData {
  Text fb_uid = std::string();
  bool fb_uid_sent = false;
  Text apple_uid = std::string();
  bool apple_uid_sent = false;
  // A sign-in token: kept in memory only, never written to the save or the server.
  Text apple_identity_token = std::string();
  Text google_uid = std::string();
  bool google_uid_sent = false;
  Text device_id = std::string();
  bool device_id_sent = false;
  Text mmp_device_id = std::string();
  bool mmp_device_id_sent = false;
  Text idfa = std::string();
  bool idfa_sent = false;
  Text idfv = std::string();
  bool idfv_sent = false;
  Text gps_adid = std::string();
  bool gps_adid_sent = false;
  Text push_token = std::string();
  bool push_token_sent = false;

  QB_JSON_RECORD(ClientOnlyAccountData, "Tovu.Data+ClientOnlyData+AccountData, qb_core", QB_JSON_FIELD(fb_uid),
                 QB_JSON_FIELD(fb_uid_sent), QB_JSON_FIELD(apple_uid), QB_JSON_FIELD(apple_uid_sent),
                 QB_JSON_FIELD(google_uid), QB_JSON_FIELD(google_uid_sent), QB_JSON_FIELD(device_id),
                 QB_JSON_FIELD(device_id_sent), QB_JSON_FIELD(mmp_device_id), QB_JSON_FIELD(mmp_device_id_sent),
                 QB_JSON_FIELD(idfa), QB_JSON_FIELD(idfa_sent), QB_JSON_FIELD(idfv), QB_JSON_FIELD(idfv_sent),
                 QB_JSON_FIELD(gps_adid), QB_JSON_FIELD(gps_adid_sent), QB_JSON_FIELD(push_token),
                 QB_JSON_FIELD(push_token_sent))
};

struct BackendRelatedData {
  QB_JSON_RECORD(BackendRelatedData, "Tovu.Data+ClientOnlyData+BackendRelatedData, qb_core")
};

// The device-local part of the save; never sent to the server.
struct ClientOnlyData {
  using BackendRelatedData = data_record::BackendRelatedData;
  using AccountData = ClientOnlyAccountData;

  BackendRelatedData backend_related_data;
  AccountData account;

  QB_JSON_RECORD(ClientOnlyData, "Tovu.Data+ClientOnlyData, qb_core", QB_JSON_FIELD(backend_related_data),
                 QB_JSON_FIELD(account))
};

struct SettingsData {
  bool is_sfx_on = true;
  bool is_music_on = true;
  bool is_notifications_on = true;
  bool is_haptic_on = true;
  // The player has accepted data processing.
  bool gdpr_permission = false;
  Text name;

  QB_JSON_RECORD(SettingsData, "Tovu.Data+SettingsData, qb_core", QB_JSON_FIELD(is_sfx_on), QB_JSON_FIELD(is_music_on),
                 QB_JSON_FIELD(is_notifications_on), QB_JSON_FIELD(is_haptic_on), QB_JSON_FIELD(gdpr_permission),
                 QB_JSON_FIELD(name))
};

}  // namespace Tovu::data_record
