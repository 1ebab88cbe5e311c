#pragma once
// DefinitionReader: reads a shipped definition resource (or any JSON text) into its
// record with the lenient JSON rules of the field tables. Every failure (missing
// resource, bad JSON, a value of the wrong kind) is logged once under the caller's
// tag and gives none, so a broken data file never stops the game.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/core/log.h"

#include "core/json_record.h"
#include "core/value.h"

namespace Tovu {

class DefinitionReader {
 public:
  // The parsed JSON of a resource, or none (logged: "<tag> Can not read <path>: ...").
  static std::optional<Value> parse_resource(const engine::Files& files, std::string_view path, std::string_view tag);
  // The parsed JSON of a text, or none (logged with `what` naming the text).
  static std::optional<Value> parse_text(std::string_view text, std::string_view what, std::string_view tag);

  // Reads JSON into a T, or none (logged: "<tag> Can not read <what>: <path>: <reason>").
  template <class T>
  static std::optional<T> read(const Value& json, std::string_view what, std::string_view tag) {
    try {
      T out{};
      Json::from_json(json, out);
      return out;
    } catch (const Json::ReadError& e) {
      log_failure(what, e.what(), tag);
    }
    return std::nullopt;
  }

  template <class T>
  static std::optional<T> read_resource(const engine::Files& files, std::string_view path, std::string_view tag) {
    const auto json = parse_resource(files, path, tag);
    if (!json) return std::nullopt;
    return read<T>(*json, path, tag);
  }

 private:
  static void log_failure(std::string_view what, std::string_view reason, std::string_view tag);
};

}  // namespace Tovu
