/*
 * Turns the JSON of a sync answer into a list of typed Elements, or into one fault text. read
 * walks the list and fetches each key through small helpers, which throw a Fault naming the path
 * of the bad value, so they can return plain values. read catches that Fault itself and hands back
 * none; the elements gathered so far are dropped with it.
 */
#include "events/event_sync_answer.h"

#include <limits>

namespace Tovu::EventSyncAnswer {
namespace {

// Internal to this code and not derived from std::exception. read catches just this type, so other
// exceptions, such as a failed allocation, pass through to its caller.
struct Fault {
  std::string what;
};

// Treats an explicit null like a missing key. The pointer leads into the given object and is valid
// only as long as that object is unchanged.
const Value* member(const Value& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Unsigned values are compared as unsigned first: 18446744073709551615 read as a signed number
// would become -1 and pass the range check. 2147483648 fails the comparison and drops through to
// the throw, as do fractions and texts.
int32_t as_int(const Value& v, const std::string& name) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(u);
    } else {
      const auto i = v.get<int64_t>();
      if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(i);
    }
  }
  throw Fault{name + " is not a 32-bit integer"};
}

int32_t need_int(const Value& e, const std::string& path, const char* key) {
  const Value* v = member(e, key);
  if (!v) throw Fault{path + key + " is missing"};
  return as_int(*v, path + key);
}

// Optional means it may be absent, which gives 0; a value that is present but of the wrong type
// still refuses the answer.
int32_t opt_int(const Value& e, const std::string& path, const char* key) {
  const Value* v = member(e, key);
  return v ? as_int(*v, path + key) : 0;
}

std::optional<std::string> opt_text(const Value& e, const std::string& path, const char* key) {
  const Value* v = member(e, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw Fault{path + key + " is not a text"};
  return v->get<std::string>();
}

std::optional<bool> opt_flag(const Value& e, const std::string& path, const char* key) {
  const Value* v = member(e, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) throw Fault{path + key + " is not a flag"};
  return v->get<bool>();
}

// The range is checked before the cast, since the cast itself would accept 7 and yield a state
// that has no name.
EPD::ClaimState claim_state(const Value& e, const std::string& path, const char* key) {
  const int32_t v = need_int(e, path, key);
  if (v < 0 || v > 2) throw Fault{path + key + " is not a claim state (0..2)"};
  return static_cast<EPD::ClaimState>(v);
}

}  // namespace

std::optional<std::vector<Element>> read(const std::optional<Value>& data, std::string& fault) {
  try {
    if (!data || !data->is_object()) throw Fault{"the answer has no data object"};
    const Value* list = member(*data, "participations");
    if (!list) throw Fault{"participations is missing"};
    if (!list->is_array()) throw Fault{"participations is not a list"};
    std::vector<Element> out;
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      const Value& e = (*list)[i];
      // Ends in a dot so that a helper can append its key: for the third element a bad rank is
      // reported as "participations[2].rank is not a 32-bit integer".
      const std::string path = "participations[" + std::to_string(i) + "].";
      if (!e.is_object()) throw Fault{"participations[" + std::to_string(i) + "] is not an object"};
      Element el;
      el.event_id = need_int(e, path, "event_id");
      el.event_type_id = need_int(e, path, "event_type_id");
      el.entry_claim_state = claim_state(e, path, "entry_claim_state");
      el.completion_claim_state = claim_state(e, path, "completion_claim_state");
      el.is_completed = opt_flag(e, path, "is_completed").value_or(false);
      el.rank = opt_int(e, path, "rank");
      el.in_team_rank = opt_int(e, path, "in_team_rank");
      el.score = opt_int(e, path, "score");
      el.in_team_score = opt_int(e, path, "in_team_score");
      const int32_t reason = need_int(e, path, "display_reason");
      if (reason < 0 || reason > 2) throw Fault{path + "display_reason is not a display reason (0..2)"};
      el.display_reason = static_cast<EPD::DisplayReason>(reason);
      el.run_id = opt_text(e, path, "run_id");
      el.initial_level = need_int(e, path, "initial_level");
      el.start_date_ut = need_int(e, path, "start_date_ut");
      el.end_date_ut = need_int(e, path, "end_date_ut");
      el.group_creation_date_ut = need_int(e, path, "group_creation_date_ut");
      // Stays optional, unlike is_completed above, so the caller can tell a missing key from a
      // false one.
      el.late_participation = opt_flag(e, path, "late_participation");
      el.group_id = opt_text(e, path, "group_id");
      el.bucket_index = need_int(e, path, "bucket_index");
      out.push_back(std::move(el));
    }
    return out;
  } catch (const Fault& f) {
    // Written on failure alone; after a success the caller's text keeps its old content, so go by
    // the returned optional.
    fault = f.what;
    return std::nullopt;
  }
}

}  // namespace Tovu::EventSyncAnswer
