/*
 * Reads tutorial definitions through DefinitionReader, either the shipped list or one level's
 * script, and turns a failed read of the list into an empty vector.
 */
#include "core/tutorial.h"

#include <string>

#include "engine/core/log.h"

#include "core/definition_reader.h"

namespace Tovu {

namespace {

// Level files name their tutorial; only plain resource names may reach the file lookup.
bool is_plain_name(std::string_view id) {
  // The accepted characters include no dot or slash, so an id such as "../x" cannot lead out of
  // the Tutorials folder.
  if (id.empty() || id.size() > 128) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

const std::string& Tutorial::tutorial_id() const {
  // Static, because the returned reference has to outlive the call when there are no steps.
  static const std::string none;
  return steps.empty() ? none : steps.front().id;
}

std::vector<Tutorial> Tutorial::load_all(const engine::Files& files) {
  auto tutorials = DefinitionReader::read_resource<std::vector<Tutorial>>(files, "_GameData/tutorials", "[tutorial]");
  return tutorials ? std::move(*tutorials) : std::vector<Tutorial>{};
}

std::optional<Tutorial> Tutorial::load_level_tutorial(const engine::Files& files, std::string_view tutorial_id) {
  if (!is_plain_name(tutorial_id)) {
    engine::Log::error("[tutorial] Refused tutorial id \"" + std::string(tutorial_id.substr(0, 64)) + "\"");
    return std::nullopt;
  }
  return DefinitionReader::read_resource<Tutorial>(files, "Tutorials/" + std::string(tutorial_id), "[tutorial]");
}

}  // namespace Tovu
