/*
 * Checks crest ids in two steps. parse_crest_id turns the text into eight numbers and logs a
 * refusal; covers then tests, without logging, whether those numbers exist in a loaded catalogue.
 * An id can pass the first step and fail the second.
 */
#include "core/team_definition.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"

#include "core/definition_reader.h"

namespace Tovu {

namespace {

// Longest part of a refused id that goes into the log.
constexpr size_t LOGGED_ID_CHARS = 64;

std::optional<int32_t> parse_part(std::string_view part) {
  // The sign is set aside so that a lone "-" is refused as having no digits.
  const std::string_view digits = !part.empty() && part.front() == '-' ? part.substr(1) : part;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Digits alone are not enough: "2147483648" overflows int32_t and "-2" lies below the lowest
  // allowed value.
  if (ec != std::errc() || end != part.data() + part.size() || value < -1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TeamDefinition::CrestParts> TeamDefinition::parse_crest_id(std::string_view crest_id) {
  CrestParts parts{};
  size_t count = 0;
  size_t start = 0;
  bool valid = true;
  while (valid) {
    const size_t colon = crest_id.find(':', start);
    // After a trailing colon this part is empty, so parse_part refuses the id, as it does for
    // empty text.
    const std::string_view part = crest_id.substr(start, colon == std::string_view::npos ? colon : colon - start);
    const auto value = parse_part(part);
    // The count is tested before the write below, so a ninth part never lands outside the array.
    if (!value || count == CREST_PARTS) {
      valid = false;
      break;
    }
    parts[count++] = *value;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (valid && count == CREST_PARTS) return parts;
  engine::Log::error("[team] Invalid crest id refused: \"" + std::string(crest_id.substr(0, LOGGED_ID_CHARS)) + "\"");
  return std::nullopt;
}

bool TeamDefinition::TeamCrestsData::covers(const CrestParts& parts) const {
  // This order must match the order of the parts in a crest id.
  const Value* kinds[CREST_PARTS] = {&shadow_images, &shadow_materials, &frame_images, &frame_materials,
                                     &bg_images,     &bg_materials,     &icon_images,  &icon_materials};
  for (size_t i = 0; i < CREST_PARTS; ++i) {
    if (parts[i] == -1) continue;
    // Negative values are ruled out before the cast, which would turn them into huge indexes. With
    // 5 entries, index 4 passes and 5 fails.
    if (parts[i] < -1 || !kinds[i]->is_array() || static_cast<size_t>(parts[i]) >= kinds[i]->size()) return false;
  }
  return true;
}

std::optional<TeamDefinition::TeamCrestsData> TeamDefinition::TeamCrestsData::load(const engine::Files& files) {
  return DefinitionReader::read_resource<TeamCrestsData>(files, "_GameData/team_crest", "[team]");
}

}  // namespace Tovu
