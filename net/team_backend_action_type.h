#pragma once
// Main::TeamBackendActionType: the team actions of the game server. An action's path
// is "team/" followed by its name in lower case ("team/get_data_change_times").

#include <cstdint>
#include <string>

#include "core/enum_names.h"

namespace Tovu {

#define QB_TEAM_BACKEND_ACTION_TYPES(X) \
  X(Approve, 0)                         \
  X(Reject, 1)                          \
  X(Kick, 2)                            \
  X(Promote, 3)                         \
  X(Demote, 4)                          \
  X(Leave, 5)                           \
  X(Get_Messages, 6)                    \
  X(Get_Join_Requests, 7)               \
  X(Get_Help_Requests, 8)               \
  X(Get_Data_Change_Times, 9)           \
  X(Message, 10)                        \
  X(Request_Help, 11)                   \
  X(Help, 12)                           \
  X(Get_Life_Inbox, 13)                 \
  X(Search, 14)                         \
  X(Get_Self_Join_Requests, 15)         \
  X(Get, 16)                            \
  X(Join, 17)                           \
  X(Change_Name, 18)

QB_ENUM(TeamBackendActionType, int32_t, QB_TEAM_BACKEND_ACTION_TYPES)

#undef QB_TEAM_BACKEND_ACTION_TYPES

// "team/" + the action's name in lower case (ASCII, whatever the locale).
inline std::string team_backend_action_path(TeamBackendActionType tbat) {
  std::string path = "team/";
  for (const char c : enum_name(tbat)) path += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return path;
}

}  // namespace Tovu
