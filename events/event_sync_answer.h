#pragma once
// The participations of an event sync answer, read and checked whole before any of
// it is applied: every element an object with its required keys, numbers 32-bit
// integers, claim states and display reasons within their values. One bad element
// refuses the whole answer (the fault names it), so a half-read answer never moves
// a participation. Plain functions, so the fuzzer reaches them without the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/value.h"

namespace Tovu::EventSyncAnswer {

using EPD = Data::EventParticipationData;

struct Element {
  int32_t event_id = 0;
  int32_t event_type_id = 0;
  EPD::ClaimState entry_claim_state = EPD::ClaimState::Nothing_To_Claim;
  EPD::ClaimState completion_claim_state = EPD::ClaimState::Nothing_To_Claim;
  bool is_completed = false;
  int32_t rank = 0;
  int32_t in_team_rank = 0;
  int32_t score = 0;
  int32_t in_team_score = 0;
  EPD::DisplayReason display_reason = EPD::DisplayReason::Event_Participation;
  std::optional<std::string> run_id;
  int32_t initial_level = 0;
  int32_t start_date_ut = 0;
  int32_t end_date_ut = 0;
  int32_t group_creation_date_ut = 0;
  // None when the answer leaves the key out.
  std::optional<bool> late_participation;
  std::optional<std::string> group_id;
  int32_t bucket_index = 0;
};

// data.participations; none, with the fault, when the list is missing or any
// element does not fit.
std::optional<std::vector<Element>> read(const std::optional<Value>& data, std::string& fault);

}  // namespace Tovu::EventSyncAnswer
