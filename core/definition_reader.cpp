/*
 * Turns resource or caller-supplied text into parsed JSON, logging the reason and returning none
 * on failure. Resources go through the same text parser, with their path as the name in the log.
 */
#include "core/definition_reader.h"

#include "core/json_text.h"

namespace Tovu {

void DefinitionReader::log_failure(std::string_view what, std::string_view reason, std::string_view tag) {
  engine::Log::error(std::string(tag) + " Can not read " + std::string(what) + ": " + std::string(reason));
}

std::optional<Value> DefinitionReader::parse_text(std::string_view text, std::string_view what, std::string_view tag) {
  std::string error;
  Value json = Json::parse_checked(text, &error);
  // A discarded value marks a parse failure; a valid JSON null is returned as a value.
  if (json.is_discarded()) {
    log_failure(what, "not valid JSON (" + error + ")", tag);
    return std::nullopt;
  }
  return json;
}

std::optional<Value> DefinitionReader::parse_resource(const engine::Files& files, std::string_view path,
                                                      std::string_view tag) {
  const auto text = files.read_resource_text(path);
  if (!text) {
    log_failure(path, "no such resource", tag);
    return std::nullopt;
  }
  return parse_text(*text, path, tag);
}

}  // namespace Tovu
