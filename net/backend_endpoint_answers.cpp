/*
 * Turns the data object of an endpoint's answer into a typed result, or into a failure that names
 * the first bad field. Each reader runs its body inside guarded: the small accessors throw Fault,
 * and guarded turns that into a failed Read, so a half-filled result never gets out. Absent data
 * is a failure for some readers and a default result for others. Bad team members and a
 * special_offers of the wrong type are passed over without failing the answer. read_any runs the
 * reader chosen by its endpoint and keeps just whether it succeeded.
 */
#include "net/backend_endpoint_answers.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/enum_names.h"
#include "core/json_record.h"
#include "net/backend_answer.h"

namespace Tovu::BackendEndpointAnswers {

namespace {

using Participant = LeaderboardCache::Participant;

// Thrown inside a reader, caught at its edge.
struct Fault {
  std::string what;
};

// The member, or null when it is missing or JSON null.
const Value* member(const Value& object, const char* key) {
  // The pointer refers into object, so it holds only while object lives and is not changed.
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

const Value& data_object(const std::optional<Value>& data) {
  if (!data || !data->is_object()) throw Fault{"the answer has no data object"};
  return *data;
}

// path is the text in front of the key and brings its own dot: "game_version." with key "version"
// gives "game_version.version is missing". A JSON null counts as missing.
const Value& need(const Value& object, const std::string& path, const char* key) {
  const Value* v = member(object, key);
  if (!v) throw Fault{path + key + " is missing"};
  return *v;
}

// The shared reader judges type and range. Its error is replaced by a Fault because guarded
// catches nothing else, and because the message should carry the field's name.
int32_t as_int(const Value& v, const std::string& name) {
  try {
    return Json::from_json<int32_t>(v);
  } catch (const Json::ReadError&) {
    throw Fault{name + " is not a 32-bit integer"};
  }
}

bool as_flag(const Value& v, const std::string& name) {
  if (!v.is_boolean()) throw Fault{name + " is not a flag"};
  return v.get<bool>();
}

std::string as_text(const Value& v, const std::string& name) {
  if (!v.is_string()) throw Fault{name + " is not a text"};
  return v.get<std::string>();
}

// Hands its argument back so that the check can be wrapped around need() in one expression; the
// result refers to the same value and is no copy.
const Value& as_array(const Value& v, const std::string& name) {
  if (!v.is_array()) throw Fault{name + " is not a list"};
  return v;
}

// A record of the shared readers, with the reader's path under prefix.
template <class R>
R as_record(const Value& v, const std::string& name) {
  if (!v.is_object()) throw Fault{name + " is not an object"};
  try {
    return Json::from_json<R>(v);
  } catch (const Json::ReadError& e) {
    // For name "leaderboard[2]" and a reader path of "rank", the message begins
    // "leaderboard[2].rank is unreadable".
    throw Fault{name + "." + e.path() + " is unreadable (" + e.reason() + ")"};
  }
}

// A value whose enum_name is empty is taken as lying outside its enumeration. read_team tests this
// after the record has been read.
template <class E>
bool named(E value) {
  return !enum_name(value).empty();
}

// A missing or null list gives no rows, but one unreadable row throws and so fails the whole
// answer, not just that row.
std::vector<Participant> rows(const Value& data, const char* key) {
  std::vector<Participant> out;
  const Value* list = member(data, key);
  if (!list) return out;
  as_array(*list, key);
  out.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    out.push_back(as_record<Participant>((*list)[i], std::string(key) + "[" + std::to_string(i) + "]"));
  }
  // Equal ranks keep the answer's order, so one answer always gives the same list.
  std::stable_sort(out.begin(), out.end(), [](const Participant& a, const Participant& b) { return a.rank < b.rank; });
  return out;
}

// T cannot be deduced and has to be named by the caller. Exceptions other than Fault pass through
// to whoever called the reader.
template <class T, class F>
Read<T> guarded(F&& read) {
  try {
    return Read<T>{read(), {}};
  } catch (const Fault& f) {
    return Read<T>::failed(f.what);
  }
}

}  // namespace

Read<DailyGiftBackendData> read_daily_gift(const std::optional<Value>& data) {
  return guarded<DailyGiftBackendData>([&] {
    const Value& d = data_object(data);
    DailyGiftBackendData gift;
    gift.reward = as_flag(need(d, "", "reward"), "reward");
    // The three numbers are required only together with a reward. Without one they are not looked
    // at and keep their defaults, so a bad value there does not fail the answer.
    if (gift.reward) {
      gift.weekly_package_id = as_int(need(d, "", "weekly_package_id"), "weekly_package_id");
      gift.weekly_progress = as_int(need(d, "", "weekly_progress"), "weekly_progress");
      gift.monthly_progress = as_int(need(d, "", "monthly_progress"), "monthly_progress");
    }
    return gift;
  });
}

Read<EventSyncAnswer> read_event_sync(const std::optional<Value>& data) {
  return guarded<EventSyncAnswer>([&] {
    EventSyncAnswer answer;
    // No data at all is an accepted answer here and gives the default result; data that is present
    // but not an object still fails in data_object.
    if (!data) return answer;
    const Value& d = data_object(data);
    if (const Value* records = member(d, "level_success_records")) {
      as_array(*records, "level_success_records");
      for (size_t i = 0; i < records->size(); ++i) {
        const std::string name = "level_success_records[" + std::to_string(i) + "]";
        const Value& record = (*records)[i];
        if (!record.is_object()) throw Fault{name + " is not an object"};
        // A single record without a usable index fails the whole answer, with a message such as
        // "level_success_records[2].index is missing".
        answer.taken_indexes.push_back(as_int(need(record, name + ".", "index"), name + ".index"));
      }
    }
    // Unlike the other members, one of the wrong type is ignored instead of refused. The elements
    // of the list are passed on without being looked at.
    if (const Value* offers = member(d, "special_offers"); offers && offers->is_array())
      answer.special_offers = *offers;
    if (const Value* v = member(d, "game_version")) {
      if (!v->is_object()) throw Fault{"game_version is not an object"};
      const std::string p = "game_version.";
      Data::NewVersionAvailableData version;
      version.has_reward = as_flag(need(*v, p, "has_reward"), p + "has_reward");
      version.is_forced = as_flag(need(*v, p, "is_forced"), p + "is_forced");
      version.new_version = as_text(need(*v, p, "version"), p + "version");
      version.new_version_code = as_int(need(*v, p, "version_code"), p + "version_code");
      // Notes may be left out; the other four say what the version is.
      if (const Value* notes = member(*v, "release_notes"))
        version.release_notes = as_text(*notes, p + "release_notes");
      answer.game_version = std::move(version);
    }
    if (const Value* team = member(d, "team_id")) answer.team_id = as_text(*team, "team_id");
    return answer;
  });
}

Read<LeaderboardAnswer> read_leaderboard(const std::optional<Value>& data) {
  return guarded<LeaderboardAnswer>([&] {
    LeaderboardAnswer answer;
    // As in read_event_sync, no data means an empty result. When data is there, either list may
    // still be missing, and each is sorted on its own.
    if (!data) return answer;
    const Value& d = data_object(data);
    answer.participants = rows(d, "leaderboard");
    answer.in_team = rows(d, "in_team_leaderboard");
    return answer;
  });
}

// Warnings are appended and the vector is not cleared, so a caller that reuses it keeps the
// earlier lines. They concern single members; a fault in the team itself fails the read.
Read<TeamDefinition::TeamData> read_team(const std::optional<Value>& data, std::vector<std::string>& warnings) {
  using Member = TeamDefinition::Member;
  return guarded<TeamDefinition::TeamData>([&] {
    const Value& d = data_object(data);
    // A copy, because the answer is const and a member is erased from it below.
    Value object = need(d, "", "team");
    if (!object.is_object()) throw Fault{"team is not an object"};
    // The members are built from members_str only.
    object.erase("members");
    TeamDefinition::TeamData team = as_record<TeamDefinition::TeamData>(object, "team");
    if (!named(team.type)) throw Fault{"team.type is not a team type"};
    for (size_t i = 0; i < team.members_str.size(); ++i) {
      const std::string name = "team.members_str[" + std::to_string(i) + "]";
      try {
        // Each member arrives as JSON text inside a string. The parse of the outer answer saw only
        // a string there and could not count the nesting within, so the depth limit is applied
        // again.
        const Value parsed = BackendAnswers::parse_limited(team.members_str[i]);
        Member m = as_record<Member>(parsed, name);
        if (!named(m.member_type)) throw Fault{name + ".member_type is not a member type"};
        team.members.push_back(std::move(m));
      } catch (const Fault& f) {
        // Caught inside the loop so that a bad member costs only itself: three texts with the
        // second broken give two members and one warning. Fault does not derive from
        // std::exception, so both handlers are needed.
        warnings.push_back(f.what);
      } catch (const std::exception&) {
        warnings.push_back(name + " is not JSON");
      }
    }
    // Highest level_index first; members on the same level keep their order from members_str.
    std::stable_sort(team.members.begin(), team.members.end(),
                     [](const Member& a, const Member& b) { return a.level_index > b.level_index; });
    return team;
  });
}

// Looks at the id alone, so a team object that read_team would refuse for another field still
// gives its id.
Read<std::string> read_created_team_id(const std::optional<Value>& data) {
  return guarded<std::string>([&] {
    const Value& team = need(data_object(data), "", "team");
    if (!team.is_object()) throw Fault{"team is not an object"};
    return as_text(need(team, "team.", "id"), "team.id");
  });
}

Read<Value> read_list(const std::optional<Value>& data) {
  // The lambda's deduced return type is Value and not a reference, so the result owns a copy of
  // the list and does not depend on data. The elements are not checked.
  return guarded<Value>([&] { return as_array(need(data_object(data), "", "data"), "data"); });
}

Read<std::vector<std::string>> read_life_inbox(const std::optional<Value>& data) {
  return guarded<std::vector<std::string>>([&] {
    const Value& list = as_array(need(data_object(data), "", "data"), "data");
    std::vector<std::string> gifts;
    gifts.reserve(list.size());
    // One entry that is not a text fails the whole inbox, and the message gives its position, as
    // in "data[3] is not a text".
    for (size_t i = 0; i < list.size(); ++i) gifts.push_back(as_text(list[i], "data[" + std::to_string(i) + "]"));
    return gifts;
  });
}

Read<Data::TeamDataChangeTimes> read_change_times(const std::optional<Value>& data) {
  return guarded<Data::TeamDataChangeTimes>([&] {
    Data::TeamDataChangeTimes times;
    // More lenient than data_object: data that is absent or not an object gives the default times
    // and no failure.
    if (!data || !data->is_object()) return times;
    const auto number = [&](const char* key) {
      const Value* v = member(*data, key);
      // A missing or null member reads as 0, while one of the wrong type still fails the answer.
      // {"team": 5} gives 5 for team and 0 for the other five.
      return v ? as_int(*v, key) : 0;
    };
    times.team = number("team");
    times.join_requests = number("join_requests");
    times.help_requests = number("help_requests");
    times.messages = number("messages");
    times.time_to_new_help_request_in_secs = number("time_to_new_help_request_in_secs");
    times.name_change_count = number("name_change_count");
    return times;
  });
}

// key serves both as the member to look up and as the name in the fault text.
Read<int32_t> read_int(const std::optional<Value>& data, const char* key) {
  return guarded<int32_t>([&] { return as_int(need(data_object(data), "", key), key); });
}

// Results and warnings are dropped, so a team with an unreadable member still counts as read.
bool read_any(Endpoint endpoint, const std::optional<Value>& data) {
  std::vector<std::string> warnings;
  switch (endpoint) {
    case Endpoint::Daily_Gift: return static_cast<bool>(read_daily_gift(data));
    case Endpoint::Event_Sync: return static_cast<bool>(read_event_sync(data));
    case Endpoint::Leaderboard: return static_cast<bool>(read_leaderboard(data));
    case Endpoint::Team: return static_cast<bool>(read_team(data, warnings));
    case Endpoint::Created_Team: return static_cast<bool>(read_created_team_id(data));
    case Endpoint::List: return static_cast<bool>(read_list(data));
    case Endpoint::Life_Inbox: return static_cast<bool>(read_life_inbox(data));
    case Endpoint::Change_Times: return static_cast<bool>(read_change_times(data));
    case Endpoint::Request_Help: return static_cast<bool>(read_int(data, "time_to_new_help_request_in_secs"));
    case Endpoint::Change_Name: return static_cast<bool>(read_int(data, "name_change_count"));
    case Endpoint::Count: break;
  }
  // Reached for Count and for a value outside the enumeration. The switch has no default label,
  // which lets a compiler warn when a new endpoint has no case.
  return false;
}

}  // namespace Tovu::BackendEndpointAnswers
