#pragma once
// The server's answers as the client reads them, before anything is applied: the
// named status (Main::BackendHttpStatus), the response envelope check, the fields of
// a sync or link answer, and the decoding of a server save (Base64, gzip, JSON).
// Server answers are untrusted: a malformed one is refused with the fault named,
// never the text. Plain functions, so the fuzzer reaches them without the game.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu {

#define QB_BACKEND_HTTP_STATUS(X) \
  X(OK, 0)                        \
  X(OK_RELOAD, 1)                 \
  X(HTTP_ERROR, 2)                \
  X(DELETED, 3)                   \
  X(VERSION_CONFLICT, 4)          \
  X(CLIENT_SWITCHED, 5)           \
  X(NEEDS_CLIENT_UPDATE, 6)       \
  X(NO_TEAM, 7)                   \
  X(ALREADY_HELPED, 8)            \
  X(ALREADY_REQUESTED, 9)         \
  X(TEAM_IS_FULL, 10)             \
  X(NOT_LEADER_OR_COLEADER, 11)   \
  X(KICKED_BEFORE, 12)            \
  X(WAITING_APPROVAL, 13)         \
  X(IN_A_TEAM, 14)                \
  X(LEVEL_CONDITION_FAILED, 15)   \
  X(ALREADY_CLAIMED, 16)

// Parsed by exact, case-sensitive name.
QB_ENUM(BackendHttpStatus, int32_t, QB_BACKEND_HTTP_STATUS)

#undef QB_BACKEND_HTTP_STATUS

namespace BackendAnswers {

constexpr size_t MAX_ANSWER_BYTES = size_t{4} << 20;
constexpr size_t MAX_SERVER_SAVE_BYTES = size_t{16} << 20;
constexpr int32_t MAX_DEPTH = 64;
// Server texts (err, status) in log lines are cut to this many bytes.
constexpr size_t MAX_LOGGED_TEXT = 200;

// One parsed answer (the response envelope).
struct BackendAnswer {
  bool success = false;
  // The answer's err when unsuccessful, or the fault of a malformed answer.
  std::optional<std::string> error;
  // The answer's err, read always.
  std::optional<std::string> err;
  // The answer's data object; none when absent.
  std::optional<Value> data;
  BackendHttpStatus status = BackendHttpStatus::OK;
};

// A malformed answer: (false, "malformed answer: " + what, none, HTTP_ERROR).
BackendAnswer malformed(const std::string& what);
// The envelope of an answer that arrived with a 2xx status.
BackendAnswer parse(std::string_view text);
// The fault of a sync or link answer's data object (data, data_version, client_id of
// the wrong type), or none.
std::optional<std::string> sync_fields_fault(const Value& data);
// JSON text with nesting limited to max_depth; throws Value::exception or
// std::runtime_error naming the fault.
Value parse_limited(std::string_view text, int32_t max_depth = MAX_DEPTH);

struct ServerSave {
  // The save's JSON text; none when it cannot be used.
  std::optional<std::string> text;
  std::string fault;
};
// Base64 of gzip of a save's JSON text, at most MAX_SERVER_SAVE_BYTES inflated; a
// save of a format newer than newest_format is refused (adopting it would drop the
// fields this version does not know).
ServerSave decode_server_save(std::string_view base64, int32_t newest_format);

// A server text made safe for a log line: cut, escaped, never split inside UTF-8.
std::string loggable(std::string_view text);

}  // namespace BackendAnswers
}  // namespace Tovu
