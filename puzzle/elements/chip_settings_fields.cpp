/*
 * Converts between the panel's control texts and numbers, and stores each drop-down's selected
 * index and its entry list under the same path. The readers use find on the maps, so asking for an
 * absent path gives 0 and adds nothing to the view.
 */
#include "puzzle/elements/chip_settings_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace Tovu::ChipSettingsFields {

namespace {

std::string_view trimmed(const std::string& text) {
  std::string_view s(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // from_chars takes a minus but no plus, so one leading plus is dropped: "+5" reads as 5. "+-5"
  // keeps its plus and is rejected.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

}  // namespace

const std::vector<std::string>& colour_entries() {
  static const std::vector<std::string> entries = {"Blue", "Green", "Pink", "Purple", "Red", "Yellow"};
  return entries;
}

int parse_int(const std::string& text) {
  const std::string_view s = trimmed(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be used up: "12a" stops at the letter and gives 0, as does a number too
  // large for int.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return value;
}

float parse_float(const std::string& text) {
  const std::string_view s = trimmed(text);
  float value = 0;
  // The fixed format takes no exponent, so "1e3" stops at the e and gives 0. The texts "inf" and
  // "nan" do parse, hence the isfinite test.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value)) return 0;
  return value;
}

std::string one_decimal(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  return buffer;
}

void set_text(ChipSettingsView& view, const std::string& path, int value) { view.text[path] = std::to_string(value); }

int text_int(const ChipSettingsView& view, const std::string& path) {
  const auto it = view.text.find(path);
  return it == view.text.end() ? 0 : parse_int(it->second);
}

float text_float(const ChipSettingsView& view, const std::string& path) {
  const auto it = view.text.find(path);
  return it == view.text.end() ? 0.0f : parse_float(it->second);
}

void set_choice(ChipSettingsView& view, const std::string& path, int entry, const std::vector<std::string>& entries) {
  view.choice[path] = entry;
  view.entries[path] = entries;
}

int choice(const ChipSettingsView& view, const std::string& path) {
  const auto it = view.choice.find(path);
  return it == view.choice.end() ? 0 : it->second;
}

}  // namespace Tovu::ChipSettingsFields
