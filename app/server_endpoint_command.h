#pragma once
// The support commands for the event and developer-date endpoints, with the options
// and exit codes of "server sync" (app/server_command.h). Each runs one operation and
// prints its outcome as one JSON line:
//
// "quenbarrow server dev-date-get --server URL ...", "quenbarrow server dev-date-set UT
// --server URL ...": the server's developer date (a debug path of the server; nothing
// in the game asks for it), the answer's data object as "data":
//   {"op":"dev-date-set","request":0,"success":true,"error":null,"status":"OK","ended":true,
//    "data":{"status":"OK","date_ut":1767000000}}
// "quenbarrow server leaderboard EVENT_ID EVENT_TYPE_ID [--local] --server URL ...": a
// read-only look at an event's leaderboard, both lists sorted by rank, each row with
// its ten fields:
//   {"op":"leaderboard","request":0,"success":true,"error":null,"ended":true,
//    "participants":[{"id":"c-1","name":"Ann",...,"rank":1,...}],"in_team":[]}

#include <span>
#include <string>

namespace Tovu::App {

int run_server_dev_date_get(std::span<const std::string> args);
int run_server_dev_date_set(std::span<const std::string> args);
int run_server_leaderboard(std::span<const std::string> args);

}  // namespace Tovu::App
