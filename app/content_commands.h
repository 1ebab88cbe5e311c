#pragma once
// Support commands of the content bundles and A/B tests.
//
// "quenbarrow bundle pack DIR OUT --name NAME": every regular file below DIR (links
// are refused) into bundle NAME with its index, written to OUT atomically; prints the
// file's SHA-256 (what a manifest entry's sha256 holds).
// "quenbarrow bundle verify FILE": the whole check a download gets; exit 0 and
// "ok NAME FILES" or exit 2 with the reason.
// "quenbarrow bundle get Episode|Showroom ID [--data-dir DIR] [--resources DIR]
// [--max-seconds S]": runs asset_bundle_get for the manifest entry in real time,
// prints {"progress": P} once per percent, then {"installed": bool, "attempts": N};
// exit 0 when installed, 1 when not (a shipped entry, failures, time up).
// "quenbarrow abtest show [--level L] [--data-dir DIR] [--resources DIR]": the saved
// participation records and remembered curve pairs as JSON and, with --level, the
// record the lookup gives (drawn and saved when none, as level loading does) with its
// level path.

#include <span>
#include <string>

namespace Tovu::App {

int run_bundle_pack(std::span<const std::string> args);
int run_bundle_verify(std::span<const std::string> args);
int run_bundle_get(std::span<const std::string> args);
int run_abtest_show(std::span<const std::string> args);
// shop layout [--spent N] [--data-dir DIR]: both shop pages as the popup lays them out.
int run_shop_layout(std::span<const std::string> args);

}  // namespace Tovu::App
