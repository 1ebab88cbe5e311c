/*
 * Runs the developer-date and leaderboard commands, which share one shape: parse and count the
 * arguments, build a ServerCommandClient, check consent, run one task, print one JSON line. The
 * task's callback fills a shared Outcome, and the line is built from it once run returns. Both
 * dev-date commands go through run_dev_date and differ in their positional and in the task they
 * start. Success in the line and in the exit code needs both an ended task and a successful
 * callback.
 */
#include "app/server_endpoint_command.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "app/server_command.h"

namespace Tovu::App {

namespace {

using Participants = MainBackend::Participants;

// The bounds given to to_long are those of int32_t, so the cast loses nothing for a value within
// them; 2147483648 is one past the upper bound.
int32_t int_argument(std::string_view what, const std::string& text) {
  return static_cast<int32_t>(
      ArgReader::to_long(what, text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void need_positionals(const std::string& verb, const ServerCommandOptions& options, size_t count,
                      std::string_view names) {
  // The names text brings its own verb, giving for example "EVENT_ID and EVENT_TYPE_ID are
  // required".
  if (options.positionals.size() < count) throw UsageError{verb + ": " + std::string(names) + " required"};
  if (options.positionals.size() > count) {
    // Names the first surplus argument: with a count of 2 and three positionals, that is index 2.
    throw UsageError{verb + ": unknown argument '" + options.positionals[count] + "'"};
  }
}

// Filled by the callback. The optionals stay empty until it runs, which the printed line shows as
// null.
struct Outcome {
  bool success = false;
  std::optional<std::string> error;
  std::optional<MainBackend::BackendHttpStatus> status;
  std::optional<Value> data;
  std::optional<Participants> participants;
  std::optional<Participants> in_team;
};

// Keeps a missing text apart from an empty one: null against "".
Value text_or_null(const std::optional<std::string>& s) { return s ? Value(*s) : Value(nullptr); }

Value row_json(const LeaderboardCache::Participant& p) {
  Value row = Value::object();
  row["id"] = text_or_null(p.id);
  row["name"] = text_or_null(p.name);
  row["team_id"] = text_or_null(p.team_id);
  row["team_name"] = text_or_null(p.team_name);
  row["team_logo"] = text_or_null(p.team_logo);
  row["rank"] = p.rank;
  row["score"] = p.score;
  row["member_count"] = p.member_count;
  row["level_index"] = p.level_index;
  row["endless_loop_level_index"] = p.endless_loop_level_index;
  return row;
}

Value rows_json(const std::optional<Participants>& rows) {
  // Null means that no list was delivered, while an empty list prints as [].
  if (!rows) return nullptr;
  Value list = Value::array();
  for (const auto& p : *rows) list.push_back(row_json(p));
  return list;
}

// The developer date: the body straight through the runner, its data object printed.
int run_dev_date(const std::string& op, std::span<const std::string> args, bool set) {
  const std::string verb = "server " + op;
  const ServerCommandOptions options = parse_server_command_options(verb, args);
  // The get form allows no positional, so the "UT" text can appear only for the set form.
  need_positionals(verb, options, set ? 1 : 0, "UT (Unix seconds) is");
  const int32_t date_ut = set ? int_argument("UT", options.positionals[0]) : 0;
  ServerCommandClient client(options);
  Main& main = client.main;
  // The check needs the save, which the client's constructor has loaded; has_consent has already
  // printed the reason.
  if (!client.has_consent(verb)) return EXIT_USAGE;

  // Shared with the callback, because after a time-out the task can still hold that callback while
  // the client, declared earlier and so destroyed later, is torn down.
  auto outcome = std::make_shared<Outcome>();
  // Read before the run, so the line shows the index as it stood when the operation began.
  const int32_t request = main.bv_ns.request_index;
  MainBackend::BackendResponseCb cb = [outcome](bool success, std::optional<std::string> error,
                                                std::shared_ptr<MainBackend::BackendResponseData> data,
                                                MainBackend::BackendHttpStatus status) {
    outcome->success = success;
    outcome->error = std::move(error);
    outcome->status = status;
    // A null data pointer, or a record of another type, makes the cast yield null and leaves data
    // unset.
    if (const auto* record = dynamic_cast<const MainBackend::BackendDevResponseData*>(data.get())) {
      outcome->data = record->data;
    }
  };
  // Only the chosen task is created; date_ut is 0 and unused for the get form.
  engine::Task body = set ? main.backend_dev_date_set(date_ut) : main.backend_dev_date_get();
  const bool ended = client.run(main.backend_op(std::move(body), std::move(cb), false), verb.c_str());

  Value line = Value::object();
  line["op"] = op;
  line["request"] = request;
  // After a time-out this is false whatever the callback recorded.
  line["success"] = ended && outcome->success;
  line["error"] = text_or_null(outcome->error);
  line["status"] = outcome->status ? Value(std::string(enum_name(*outcome->status))) : Value(nullptr);
  line["ended"] = ended;
  line["data"] = outcome->data ? *outcome->data : Value(nullptr);
  print_line(line);
  return ended && outcome->success ? EXIT_OK : EXIT_FAILED;
}

}  // namespace

int run_server_dev_date_get(std::span<const std::string> args) { return run_dev_date("dev-date-get", args, false); }

int run_server_dev_date_set(std::span<const std::string> args) { return run_dev_date("dev-date-set", args, true); }

int run_server_leaderboard(std::span<const std::string> args) {
  const std::string verb = "server leaderboard";
  // The last argument permits --local, which the dev-date commands refuse.
  const ServerCommandOptions options = parse_server_command_options(verb, args, true);
  need_positionals(verb, options, 2, "EVENT_ID and EVENT_TYPE_ID are");
  const int32_t event_id = int_argument("EVENT_ID", options.positionals[0]);
  const int32_t event_type_id = int_argument("EVENT_TYPE_ID", options.positionals[1]);
  ServerCommandClient client(options);
  Main& main = client.main;
  if (!client.has_consent(verb)) return EXIT_USAGE;

  auto outcome = std::make_shared<Outcome>();
  const int32_t request = main.bv_ns.request_index;
  MainBackend::LeaderboardCb cb = [outcome](bool success, std::optional<std::string> error,
                                            std::optional<Participants> participants,
                                            std::optional<Participants> in_team) {
    outcome->success = success;
    outcome->error = std::move(error);
    outcome->participants = std::move(participants);
    outcome->in_team = std::move(in_team);
  };
  // This task takes the callback itself rather than going through backend_op, and the callback
  // carries no HTTP status, so the line has no "status" key.
  const bool ended = client.run(
      main.backend_events_get_leaderboard_co(event_id, event_type_id, std::move(cb), options.local), verb.c_str());

  Value line = Value::object();
  line["op"] = "leaderboard";
  line["request"] = request;
  line["success"] = ended && outcome->success;
  line["error"] = text_or_null(outcome->error);
  line["ended"] = ended;
  // Both lists print as null when the callback has not run or delivered none.
  line["participants"] = rows_json(outcome->participants);
  line["in_team"] = rows_json(outcome->in_team);
  print_line(line);
  return ended && outcome->success ? EXIT_OK : EXIT_FAILED;
}

}  // namespace Tovu::App
