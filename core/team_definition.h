#pragma once
// TeamDefinition: the shapes of the game server's team answers and of the shipped
// crest catalogue ("_GameData/team_crest"). Team code reads answers into these and
// validates crest ids here before a crest is drawn, cached or sent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"

#include "core/enum_names.h"
#include "core/json_record.h"
#include "core/value.h"

namespace Tovu {

class TeamDefinition {
 public:
#define QB_TEAM_MEMBER_TYPES(X) X(None, 0) X(Member, 1) X(CoLeader, 2) X(Leader, 3)
  QB_MEMBER_ENUM(MemberType, int32_t, QB_TEAM_MEMBER_TYPES)
#define QB_TEAM_TYPES(X) X(Open, 0) X(Closed, 1)
  QB_MEMBER_ENUM(TeamType, int32_t, QB_TEAM_TYPES)
#define QB_TEAM_MESSAGE_TYPES(X) \
  X(None, 0) X(Chat, 1) X(Joined_Notification, 2) X(Left_Notification, 3) X(Join_Request, 4) X(Life_Request, 5)
  QB_MEMBER_ENUM(TeamMessageType, int32_t, QB_TEAM_MESSAGE_TYPES)

  // The layers of a crest id in order: shadow image, shadow material, frame image,
  // frame material, background image, background material, icon image, icon material.
  static constexpr size_t CREST_PARTS = 8;
  using CrestParts = std::array<int32_t, CREST_PARTS>;

  struct Member {
    // The member's client id.
    std::string id;
    std::string name;
    std::string team_name;
    MemberType member_type = MemberType::None;
    int32_t weekly_help_amount = 0;
    int32_t weekly_endless_score = 0;
    int32_t level_index = 0;
    QB_JSON_RECORD(Member, "Tovu.TeamDefinition+Member, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(name),
                   QB_JSON_FIELD(team_name), QB_JSON_FIELD(member_type), QB_JSON_FIELD(weekly_help_amount),
                   QB_JSON_FIELD(weekly_endless_score), QB_JSON_FIELD(level_index))
  };

  struct TeamData {
    std::string id;
    std::string name;
    std::string description;
    TeamType type = TeamType::Open;
    // The level a player needs to join.
    int32_t required_level = 0;
    std::vector<std::string> members_str;
    std::vector<Member> members;
    // Crest id.
    std::string logo;
    Value event_leaderboards;
    QB_JSON_RECORD(TeamData, "Tovu.TeamDefinition+TeamData, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(name),
                   QB_JSON_FIELD(description), QB_JSON_FIELD(type), QB_JSON_FIELD(required_level),
                   QB_JSON_FIELD(members_str), QB_JSON_FIELD(members), QB_JSON_FIELD(logo),
                   QB_JSON_FIELD(event_leaderboards))
  };

  struct TeamJoinRequestData {
    Value data = Value::array();
    QB_JSON_RECORD(TeamJoinRequestData, "Tovu.TeamDefinition+TeamJoinRequestData, qb_core", QB_JSON_FIELD(data))
  };
  struct TeamSelfJoinRequestData {
    Value data = Value::array();
    QB_JSON_RECORD(TeamSelfJoinRequestData, "Tovu.TeamDefinition+TeamSelfJoinRequestData, qb_core", QB_JSON_FIELD(data))
  };
  struct TeamMessagesData {
    Value data = Value::array();
    QB_JSON_RECORD(TeamMessagesData, "Tovu.TeamDefinition+TeamMessagesData, qb_core", QB_JSON_FIELD(data))
  };
  struct TeamHelpData {
    Value data = Value::array();
    QB_JSON_RECORD(TeamHelpData, "Tovu.TeamDefinition+TeamHelpData, qb_core", QB_JSON_FIELD(data))
  };
  struct TeamSearchResultData {
    Value data = Value::array();
    QB_JSON_RECORD(TeamSearchResultData, "Tovu.TeamDefinition+TeamSearchResultData, qb_core", QB_JSON_FIELD(data))
  };

  // Crest catalogue: resource names per layer kind, and the crests a player can pick.
  struct TeamCrestsData {
    Value shadow_images;
    Value shadow_materials;
    Value frame_images;
    Value frame_materials;
    Value bg_images;
    Value bg_materials;
    Value icon_images;
    Value icon_materials;
    Value team_crests;

    // Whether every index of the parts lies in its catalogue array (-1: layer or
    // material left out).
    bool covers(const CrestParts& parts) const;

    // The shipped catalogue "_GameData/team_crest"; none (and logged) when it cannot
    // be read.
    static std::optional<TeamCrestsData> load(const engine::Files& files);
    QB_JSON_RECORD(TeamCrestsData, "Tovu.TeamDefinition+TeamCrestsData, qb_core", QB_JSON_FIELD(shadow_images),
                   QB_JSON_FIELD(shadow_materials), QB_JSON_FIELD(frame_images), QB_JSON_FIELD(frame_materials),
                   QB_JSON_FIELD(bg_images), QB_JSON_FIELD(bg_materials), QB_JSON_FIELD(icon_images),
                   QB_JSON_FIELD(icon_materials), QB_JSON_FIELD(team_crests))
  };

  // No reader; the shape of a team row.
  struct TeamRowInfo {
    std::string id;
    std::string name;
    int32_t member_count = 0;
    QB_JSON_RECORD(TeamRowInfo, "Tovu.TeamDefinition+TeamRowInfo, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(name),
                   QB_JSON_FIELD(member_count))
  };

  // A crest id is eight integers of at least -1 joined by ":" ("3:-1:5:2:7:0:12:-1").
  // Anything else is refused with a "[team]" error line, so text from the server
  // never reaches a file name or a catalogue lookup unchecked.
  static std::optional<CrestParts> parse_crest_id(std::string_view crest_id);
};

}  // namespace Tovu
