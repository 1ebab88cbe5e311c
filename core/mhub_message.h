#pragma once
// MHubMessage: a message of the message hub, also used as a subscription key and as
// a tutorial step's trigger. The record lives in the core so that shipped data (the
// tutorials) can be read before the hub exists; the hub's family names it
// Main::MHubMessage.
//
// Category and id are optional texts: an absent text and an empty one are two
// different keys, though both match every message. Read from JSON, a missing member
// (or null) is absent and "" is empty.

#include <cstdint>
#include <optional>
#include <string>

#include "core/enum_names.h"
#include "core/json_record.h"
#include "core/value.h"

namespace Tovu {

// clang-format off
#define QB_MHUB_MESSAGE_TYPES(X) \
  X(None, 0) X(Button_Clicked, 1) X(Popup_Opened, 2) X(Popup_Closed, 3) \
  X(Screen_Opened, 4) X(Screen_Closed, 5) X(Puzzle, 6) X(Generic_Rewards, 7) \
  X(Episode, 8) X(Tutorial, 9) X(Reward, 10) X(Virtual_Purchase, 11) \
  X(Cinematic, 12) X(Chip_Destroyed, 13) X(Timer_Expired, 14) X(Team_Data_Changed, 15) \
  X(Purchase, 16) X(ScriptVarsUpdated, 17) X(Custom, 18)
// clang-format on
QB_ENUM(MHubMessageType, int32_t, QB_MHUB_MESSAGE_TYPES)

struct MHubMessage {
  // None in a key matches every type.
  MHubMessageType type = MHubMessageType::None;
  // Empty or absent in a key matches every category or id.
  std::optional<std::string> category;
  std::optional<std::string> id;
  // Payload; part of a key's identity, never used for matching.
  Value data;

  // Key identity: all four fields, texts by value (absent differs from empty), the
  // data as Value compares.
  bool operator==(const MHubMessage&) const = default;

  QB_JSON_RECORD(MHubMessage, "Tovu.Main+MHubMessage, qb_core", QB_JSON_FIELD(type), QB_JSON_FIELD(category),
                 QB_JSON_FIELD(id), QB_JSON_FIELD(data))
};

}  // namespace Tovu
