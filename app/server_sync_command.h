#pragma once
// "quenbarrow server sync --server URL [--ca-file FILE] [--data-dir DIR] [--resources DIR]
// [--max-seconds S]":
// for support. Starts what a sync needs (configuration with its pinning, save data,
// the server client; no screens, no auto-sync), runs one sync through the operation
// runner against URL in real time and prints its outcome as one JSON line:
//   {"op":"sync","request":0,"success":true,"error":null,"status":"OK","ended":true,
//    "reload":false,"data_version":7}
// --ca-file names a PEM bundle of trust anchors used in place of the system's for this
// run (a staging server with its own authority); the pins still apply.
// Exit 0 on success; 1 on failure or when the sync has not ended after S seconds
// (default 30: a progress choice waits for a screen, and the save stays untouched);
// 2 for bad usage or a save without the player's consent to network use.

#include <span>
#include <string>

namespace Tovu::App {

int run_server_sync(std::span<const std::string> args);

}  // namespace Tovu::App
