/*
 * Keeps layer names in a list where a name's position is its drawing order. load fetches the
 * resource and hands the text to load_text, which swaps the new list in only when all of it has
 * passed the checks. index builds on find and falls back to Default's place, noting unknown names
 * in reported_ so that a name is logged once.
 */
#include "engine/render/sorting_layers.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

SortingLayers::SortingLayers() : names_{DEFAULT_LAYER} {}

bool SortingLayers::load(const Files& files) {
  const auto text = files.read_resource_text(FILE_PATH);
  if (!text) {
    Log::warning(std::string("[render] no ") + FILE_PATH + "; every sprite sorts in one layer");
    return false;
  }
  std::string error;
  if (!load_text(*text, FILE_PATH, &error)) {
    Log::error("[render] " + error);
    return false;
  }
  return true;
}

bool SortingLayers::load_text(std::string_view text, std::string_view source, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = std::string(source) + ": " + what;
    return false;
  };
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("layers") || !json["layers"].is_array()) {
    return fail("expected {\"layers\": [names...]}");
  }
  std::vector<std::string> names;
  for (const auto& layer : json["layers"]) {
    if (!layer.is_string() || layer.get<std::string>().empty()) return fail("layers: every entry must be a name");
    const auto name = layer.get<std::string>();
    // find returns the first match, so a second entry of the same name could never be reached.
    if (std::find(names.begin(), names.end(), name) != names.end()) return fail("layers: '" + name + "' twice");
    names.push_back(name);
  }
  // index falls back on this entry: with ["Background", "Default"] an unknown name sorts at 1.
  if (std::find(names.begin(), names.end(), DEFAULT_LAYER) == names.end()) {
    return fail(std::string("layers: '") + DEFAULT_LAYER + "' is missing");
  }
  names_ = std::move(names);
  return true;
}

std::optional<int> SortingLayers::find(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

int SortingLayers::default_index() const { return find(DEFAULT_LAYER).value_or(0); }

int SortingLayers::index(std::string_view name) const {
  if (const auto i = find(name)) return *i;
  if (!reported_.contains(name)) {
    reported_.emplace(name);
    Log::warning("[render] unknown sorting layer '" + std::string(name) + "'; using Default");
  }
  return default_index();
}

}  // namespace engine
