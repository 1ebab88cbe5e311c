// The daily gift, developer date and event endpoints of MainBackend.

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "game/main.h"
#include "net/backend_endpoint_answers.h"
#include "net/main_backend.h"

namespace Tovu {

using engine::Log;
namespace Answers = BackendEndpointAnswers;

namespace {

// Wraps a payload in a record of the given type for backend_report. The record exists even when
// the payload is nullopt, so a later cast finds a record without data rather than a null pointer.
template <class Record>
std::shared_ptr<Record> record_with(std::optional<Value> data) {
  auto record = std::make_shared<Record>();
  record->data = std::move(data);
  return record;
}

// The cast yields null both for an empty pointer and for a record of another type, so either gives
// nullopt, the same as a record with no data. The payload is copied out, which leaves the shared
// record whole for other holders.
template <class Record>
std::optional<Value> data_of(const std::shared_ptr<MainBackend::BackendResponseData>& data) {
  const auto* record = dynamic_cast<const Record*>(data.get());
  return record ? record->data : std::nullopt;
}

}  // namespace

// ---- Shared by the endpoint bodies ----

engine::Task MainBackend::backend_endpoint_exchange(std::string path, Value body, double timeout,
                                                    std::string completed_line, EndpointReply& out) {
  engine::HttpResponse response;
  co_await backend_post(std::move(path), std::move(body), timeout, response);
  // A transport failure ends the exchange before the body text is parsed, so out.answer is left
  // untouched. Callers must therefore look at out.failed before they read out.answer.
  if (const auto error = backend_transport_error(response)) {
    backend_log_error("", *error, false);
    out.failed = true;
    out.error = *error;
    co_return;
  }
  // Logged once the transport has succeeded but before parsing, so the line appears even if the
  // answer is then rejected. An empty string means there is no such line.
  if (!completed_line.empty()) Log::info(completed_line);
  out.answer = backend_parse_answer(response.body_text());
  // Only HTTP_ERROR counts as failed here. A refusal with any other status leaves failed unset and
  // reaches the caller as answer.success == false with its own status. The dereference relies on
  // the parser setting an error text together with HTTP_ERROR.
  if (out.answer.status == BackendHttpStatus::HTTP_ERROR) {
    backend_log_error("", *out.answer.error, true);
    out.failed = true;
    out.error = *out.answer.error;
  }
}

// Counts and logs only. The caller still has to report the failure or call its callback itself.
void MainBackend::backend_log_malformed(const std::string& fault) {
  ++bv_ns.malformed_answer_count;
  backend_log_error("", "malformed answer: " + fault, true);
}

// Shared body for the endpoints whose payload is passed on without being read. Each path through
// it calls backend_report once, and checking the payload is left to the wrapper's on_report.
template <class Record>
engine::Task MainBackend::backend_data_body(std::string path, Value body, std::string completed_line) {
  // Taken before the co_await, so the report keeps this request's number even if request_index
  // moves on during the wait.
  const int32_t n = bv_ns.request_index - 1;
  EndpointReply reply;
  co_await backend_endpoint_exchange(std::move(path), std::move(body), backend_timeout(ENDPOINT_TIMEOUT_SECONDS),
                                     std::move(completed_line), reply);
  if (reply.failed) {
    // The record is empty but of the right type, as on the success path, so the receiver can cast
    // it the same way in both cases.
    backend_report(n, false, reply.error, std::make_shared<Record>(), BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  // Has to come before the report below, which moves the data out of the answer.
  backend_log_answer(reply.answer);
  BackendAnswer& a = reply.answer;
  backend_report(n, a.success, a.error, record_with<Record>(std::move(a.data)), a.status);
}

// ---- Bodies ----

engine::Task MainBackend::backend_daily_gift_get_co_internal() {
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendDailyGiftResponseData>("dailygift/get", std::move(body), "");
}

engine::Task MainBackend::backend_daily_gift_claim_co_internal() {
  // These are the values that the report of backend_daily_gift_get_co stored, so the claim sends
  // back what the server last handed out. They are copied into the body before the wait begins.
  const auto& gift = main().ds.data->daily_gift;
  Value body = Value::object();
  body["weekly_package_id"] = gift.weekly_package_id;
  body["monthly_progress"] = gift.monthly_progress;
  body["weekly_progress"] = gift.weekly_progress;
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendDailyGiftResponseData>("dailygift/claim", std::move(body), "");
}

engine::Task MainBackend::backend_dev_date_get() {
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendDevResponseData>("dev/date/get", std::move(body), "[backend]        dev/date/get");
}

engine::Task MainBackend::backend_dev_date_set(int32_t date_ut) {
  Value body = Value::object();
  body["date_ut"] = date_ut;
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendDevResponseData>("dev/date/set", std::move(body), "[backend]        dev/date/set");
}

engine::Task MainBackend::backend_events_sync_co_internal() {
  // This endpoint does not go through backend_data_body because it must prune the local records
  // between the answer and the report. The number is again taken before the wait.
  const int32_t n = bv_ns.request_index - 1;
  Datastore& ds = main().ds;
  Value body = Value::object();
  Value records = Value::array();
  // The index is the key by which the answer's taken_indexes refers back to these records.
  for (const auto& r : ds.data->level_success_records) {
    records.push_back(
        {{"index", r.index}, {"endless_loop_event_id", r.endless_loop_event_id}, {"is_doubled", r.is_doubled}});
  }
  body["level_success_records"] = std::move(records);
  backend_add_default_params_to_request(body);
  EndpointReply reply;
  co_await backend_endpoint_exchange("event/sync", std::move(body), backend_timeout(ENDPOINT_TIMEOUT_SECONDS),
                                     "[backend]        sync", reply);
  // Nothing local has changed at this point, so the records stay as they are and go out again with
  // the next sync.
  if (reply.failed) {
    backend_report(n, false, reply.error, std::make_shared<BackendEventResponseData>(), BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  BackendAnswer& a = reply.answer;
  if (a.success) {
    // Checked whole before anything is removed, so a bad answer changes nothing.
    const auto read = Answers::read_event_sync(a.data);
    if (!read) {
      // The raw answer is logged first, while its data is still there. The report after it moves
      // that data into the record and turns the server's success into a failure, keeping the
      // server's status.
      backend_log_answer(a);
      backend_log_malformed(read.fault);
      backend_report(n, false, "malformed answer: " + read.fault,
                     record_with<BackendEventResponseData>(std::move(a.data)), a.status);
      co_return;
    }
    // The set absorbs repeated indexes. With records 4, 5 and 6 and taken indexes 5, 5 and 9, the
    // set is {5, 9}: record 5 goes, 4 and 6 stay, and 9 matches nothing.
    const std::set<int32_t> taken(read.value->taken_indexes.begin(), read.value->taken_indexes.end());
    // Looked up again after the wait instead of reusing the list that was sent. A record added in
    // the meantime stays unless its index is named in the answer.
    auto& kept = ds.data->level_success_records;
    const size_t before = kept.size();
    std::erase_if(kept, [&](const Data::LevelSuccessRecord& r) { return taken.contains(r.index); });
    // erase_if only ever shrinks the list, so comparing sizes is enough to tell whether there is
    // anything to save.
    if (kept.size() != before) ds.save(false);
  }
  // A refused sync skips the block above and arrives here with its records untouched.
  backend_log_answer(a);
  backend_report(n, a.success, a.error, record_with<BackendEventResponseData>(std::move(a.data)), a.status);
}

engine::Task MainBackend::backend_events_claim_co_internal(int32_t event_id,
                                                           Data::EventParticipationData::RewardType reward_type) {
  Value body = Value::object();
  body["event_id"] = event_id;
  // The reward type travels as the number of its enumerator, so renumbering the enum would change
  // the request.
  body["reward_type"] = static_cast<int32_t>(reward_type);
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendEventResponseData>("event/claim", std::move(body), "");
}

engine::Task MainBackend::backend_events_get_leaderboard_co_internal(int32_t event_id, int32_t event_type_id,
                                                                     bool is_local) {
  Value body = Value::object();
  body["event_id"] = event_id;
  body["event_type_id"] = event_type_id;
  body["is_local"] = is_local;
  backend_add_default_params_to_request(body);
  co_await backend_data_body<BackendEventResponseData>(
      "event/leaderboard", std::move(body), "[backend]        leaderboard, event_id: " + std::to_string(event_id));
}

// ---- Wrappers ----

engine::Task MainBackend::backend_daily_gift_get_co(DailyGiftGetCb cb) {
  // The wrappers share one shape: build on_report, create the body task, then hand both to
  // backend_op and wait. The callback may be empty, so it is tested before each call.
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus status) {
    if (!success) {
      if (cb) cb(false, std::move(error), false, status);
      return;
    }
    // Success from the server is not enough: a payload that cannot be read is passed on as a
    // failure, with the server's status unchanged and no local state touched.
    const auto read = Answers::read_daily_gift(data_of<BackendDailyGiftResponseData>(data));
    if (!read) {
      backend_log_malformed(read.fault);
      if (cb) cb(false, "malformed answer: " + read.fault, false, status);
      return;
    }
    const DailyGiftBackendData& gift = *read.value;
    // Without a reward nothing is stored, and the callback still gets success with the reward flag
    // false.
    if (gift.reward) {
      Main& m = main();
      auto& saved = m.ds.data->daily_gift;
      // These two flags move as a pair: waiting and not processed here, then the reverse once
      // backend_daily_gift_claim_co has its answer. The progress values must be stored as well,
      // since the claim request reads them from the saved data.
      saved.waiting_claim = true;
      m.pdgv_ns.processed_waiting_claim = false;
      saved.weekly_package_id = gift.weekly_package_id;
      m.pdgv_ns.weekly_package_id = gift.weekly_package_id;
      saved.weekly_progress = gift.weekly_progress;
      saved.monthly_progress = gift.monthly_progress;
      m.daily_gift_give_rewards();
      // Saved after the rewards are given, so that one save covers the flags, the progress and
      // whatever the rewards changed in the datastore.
      m.ds.save(true);
    }
    if (cb) cb(true, std::nullopt, gift.reward, status);
  };
  engine::Task body = backend_daily_gift_get_co_internal();
  engine::Task op = backend_op(std::move(body), std::move(on_report), false);
  co_await op;
}

engine::Task MainBackend::backend_daily_gift_claim_co() {
  // There is no callback, so the outcome shows only in the flags. On any other failure
  // waiting_claim stays set and the claim can be sent again.
  BackendResponseCb on_report = [this](bool success, std::optional<std::string>, std::shared_ptr<BackendResponseData>,
                                       BackendHttpStatus status) {
    // ALREADY_CLAIMED: the server has it, whatever success says.
    if (!success && status != BackendHttpStatus::ALREADY_CLAIMED) return;
    Main& m = main();
    m.ds.data->daily_gift.waiting_claim = false;
    m.pdgv_ns.processed_waiting_claim = true;
    m.ds.is_dirty = true;
    m.ds.save_internal();
  };
  engine::Task body = backend_daily_gift_claim_co_internal();
  engine::Task op = backend_op(std::move(body), std::move(on_report), false);
  co_await op;
}

engine::Task MainBackend::backend_events_sync_co(EventsSyncCb cb, bool) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus) {
    // Cast as a shared pointer instead of through data_of, because the whole record is handed on
    // to the callback at the end.
    auto record = std::dynamic_pointer_cast<BackendEventResponseData>(data);
    if (!success || !record) {
      if (cb) cb(false, std::move(error), nullptr, std::nullopt);
      return;
    }
    // The body has checked the answer; this reading cannot fail.
    auto read = Answers::read_event_sync(record->data);
    if (!read) {
      if (cb) cb(false, "malformed answer: " + read.fault, nullptr, std::nullopt);
      return;
    }
    Main& m = main();
    m.sov_ns.backend_special_offers = std::move(read.value->special_offers);
    // An answer without a game version leaves the saved one as it is.
    if (const auto& v = read.value->game_version) {
      auto& saved = m.ds.data->new_version_available_data;
      // Compared before the assignments below, after which the two would be equal and nothing
      // would be saved. An unchanged version costs no save.
      const bool differs = saved.has_reward != v->has_reward || saved.is_forced != v->is_forced ||
                           saved.new_version != v->new_version || saved.new_version_code != v->new_version_code ||
                           saved.release_notes != v->release_notes;
      saved.has_reward = v->has_reward;
      saved.is_forced = v->is_forced;
      saved.new_version = v->new_version;
      saved.new_version_code = v->new_version_code;
      saved.release_notes = v->release_notes;
      if (differs) m.ds.save(true);
    }
    if (cb) cb(true, std::nullopt, std::move(record), std::move(read.value->team_id));
  };
  engine::Task body = backend_events_sync_co_internal();
  engine::Task op = backend_op(std::move(body), std::move(on_report), false);
  co_await op;
}

engine::Task MainBackend::backend_events_claim_co(int32_t event_id,
                                                  Data::EventParticipationData::RewardType reward_type,
                                                  EventsClaimCb cb) {
  BackendResponseCb on_report = [cb = std::move(cb)](bool success, std::optional<std::string>,
                                                     std::shared_ptr<BackendResponseData>, BackendHttpStatus status) {
    // The error text is dropped; the status is what lets the caller tell one refusal from another.
    if (cb) cb(success, status);
  };
  engine::Task body = backend_events_claim_co_internal(event_id, reward_type);
  engine::Task op = backend_op(std::move(body), std::move(on_report), false);
  co_await op;
}

engine::Task MainBackend::backend_events_get_leaderboard_co(int32_t event_id, int32_t event_type_id, LeaderboardCb cb,
                                                            bool is_local) {
  BackendResponseCb on_report = [this, cb = std::move(cb)](bool success, std::optional<std::string> error,
                                                           std::shared_ptr<BackendResponseData> data,
                                                           BackendHttpStatus) {
    if (!success) {
      if (cb) cb(false, std::move(error), std::nullopt, std::nullopt);
      return;
    }
    auto read = Answers::read_leaderboard(data_of<BackendEventResponseData>(data));
    if (!read) {
      backend_log_malformed(read.fault);
      if (cb) cb(false, "malformed answer: " + read.fault, std::nullopt, std::nullopt);
      return;
    }
    if (cb) cb(true, std::nullopt, std::move(read.value->participants), std::move(read.value->in_team));
  };
  engine::Task body = backend_events_get_leaderboard_co_internal(event_id, event_type_id, is_local);
  // Passes true where the daily gift, sync and claim wrappers pass false; backend_teams_run calls
  // this argument bypass.
  engine::Task op = backend_op(std::move(body), std::move(on_report), true);
  co_await op;
}

}  // namespace Tovu
