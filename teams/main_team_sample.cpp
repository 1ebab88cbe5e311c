// Sample data for the team popups opened by a scripted "popup" line: a team with its
// chat, help requests and lives inbox, so that a screenshot shows filled popups.

#include <string>

#include "core/util_time.h"
#include "game/main.h"
#include "teams/main_team.h"

namespace Tovu {

namespace {

using MemberType = TeamDefinition::MemberType;

TeamDefinition::Member sample_member(const char* id, const char* name, MemberType type, int32_t level, int32_t helps) {
  TeamDefinition::Member m;
  m.id = id;
  m.name = name;
  m.member_type = type;
  m.level_index = level;
  m.weekly_help_amount = helps;
  return m;
}

// The body is always stored as JSON text under "message"; with as_text false the object is added
// under "message_obj" as well. The dump has to come before the move, which empties obj. Since obj
// is passed by value, the caller's object is not affected when it passes an lvalue.
Value sample_entry(const std::string& id, Value obj, bool as_text) {
  Value entry = Value::object();
  entry["id"] = id;
  entry["message"] = obj.dump();
  if (!as_text) entry["message_obj"] = std::move(obj);
  return entry;
}

}  // namespace

// The given id becomes the second member, a co-leader, so passing the client's own id puts the
// player in the team. The last member has an empty name, which gives the popups an unnamed player
// to show.
TeamDefinition::TeamData MainTeam::team_sample_team(const std::string& self_id) {
  TeamDefinition::TeamData team;
  team.id = "64f1c0de5a1e";
  team.name = "Harbour Otters";
  team.description = "Friendly crew, we help every day. Ask for lives any time!";
  team.required_level = 50;
  team.members = {sample_member("m-1", "Marit", MemberType::Leader, 412, 14),
                  sample_member(self_id.c_str(), "You", MemberType::CoLeader, 230, 9),
                  sample_member("m-3", "Jonas", MemberType::Member, 198, 6),
                  sample_member("m-4", "Ilse", MemberType::Member, 120, 3),
                  sample_member("m-5", "", MemberType::Member, 64, 0)};
  // Without a loaded catalogue holding at least one crest, the logo keeps its default value.
  if (tv_ns.team_crests_data && tv_ns.team_crests_data->team_crests.is_array() &&
      !tv_ns.team_crests_data->team_crests.empty()) {
    team.logo = team_serialize_crest(tv_ns.team_crests_data->team_crests[0]);
  }
  return team;
}

// Returns false when the player's data is not loaded or the popup has no sample, and true once a
// popup was opened. The chat and about cases overwrite the team state held in memory.
bool MainTeam::team_open_sample_popup(PopupID popup_id, PopupSubID popup_sub_id) {
  Main& m = main();
  if (!m.ds.data) return false;
  const std::string self = m.ds.data->get_client_id();
  const int64_t now = Util::time_unix();
  switch (popup_id) {
    case PopupID::Team_Chat: {
      // Both the current and the previous status are set, so comparing them shows no change.
      tv_ns.team_status = tv_ns.team_status_prev = TeamStatus::In_A_Team;
      tv_ns.team_data = team_sample_team(self);
      // Times are given as seconds before now: 3725 is an hour, two minutes and five seconds ago.
      // A null text leaves the "message" key out, as for joining and promotion.
      const auto message = [&](const char* type, const char* from_id, const char* from, int64_t ago, const char* text) {
        Value obj{{"type", type}, {"from_id", from_id}, {"from", from}, {"unix_time_utc", now - ago}};
        if (text) obj["message"] = text;
        return obj;
      };
      Value messages = Value::array();
      messages.push_back(sample_entry("1-0", message("type:join", "m-4", "Ilse", 7300, nullptr), true));
      messages.push_back(sample_entry("2-0", message("type:chat", "m-1", "Marit", 3725, "Welcome Ilse! <3"), true));
      messages.push_back(
          sample_entry("3-0", message("type:chat", self.c_str(), "You", 2400, "Hi all, good luck today"), true));
      messages.push_back(sample_entry("4-0", message("type:promote", "m-3", "Jonas", 900, nullptr), true));
      Value helps = Value::array();
      Value ask = message("type:help_request", "m-3", "Jonas", 300, nullptr);
      ask["help_count"] = 3;
      ask["already_helped"] = false;
      helps.push_back(sample_entry("h-1", ask, false));
      tv_ns.messages_data = TeamDefinition::TeamMessagesData{std::move(messages)};
      tv_ns.help_request_data = TeamDefinition::TeamHelpData{std::move(helps)};
      // The data and the open popup's id are in place before the popup is opened and filled.
      tv_ns.cur_open_team_popup = PopupID::Team_Chat;
      m.popup_open(popup_id, Value(), {}, std::nullopt, popup_sub_id);
      popup_team_chat_prepare_helper();
      tv_ns.popup_team_messages_drawn_initial = true;
      return true;
    }
    case PopupID::Team_About:
      tv_ns.team_status = tv_ns.team_status_prev = TeamStatus::In_A_Team;
      tv_ns.team_data = team_sample_team(self);
      m.popup_open(popup_id, Value(), {}, std::nullopt, popup_sub_id);
      return true;
    case PopupID::Team_Info:
      // This team travels as the popup's argument and leaves the team data in memory alone. It is
      // built with "m-6" in place of the client's id.
      m.popup_open(popup_id, Json::to_json(team_sample_team("m-6")), {}, std::nullopt, popup_sub_id);
      return true;
    case PopupID::Team_Lives:
      // Gifts the player already has are kept; the samples go in only when the list is empty.
      if (m.ds.data->team.life_gifts.empty()) m.ds.data->team.life_gifts = {"Marit", "Jonas", ""};
      m.popup_open(popup_id, Value(), {}, std::nullopt,
                   popup_sub_id == PopupSubID::None ? PopupSubID::Lives_B2_Inbox_AvailableLives : popup_sub_id);
      return true;
    default: return false;
  }
}

}  // namespace Tovu
