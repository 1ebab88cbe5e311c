#pragma once
// One input of the configuration path language, shared by the libFuzzer target and
// its seeded test: the text up to the first newline is the path, the rest the JSON
// document (a small fixed one when the rest is no JSON). Every outcome must be
// matches inside the document or a ConfigError; anything else aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/config_path.h"
#include "core/json_text.h"

namespace Tovu::Fuzz {

inline const Value& config_path_default_document() {
  static const Value doc = Value::parse(R"({"economy": {"virtual_item": {"life": {"max": 5, "initial": 5}}},
    "events": [{"id": 7, "stages": [1, 2, {"spend": {"bundles": [3]}}]}, {"id": 8, "name": "x.y"}],
    "key with.dots": true, "n": null})");
  return doc;
}

inline bool inside(const Value& root, const Value* v) {
  if (v == &root) return true;
  if (!root.is_structured()) return false;
  for (const auto& child : root) {
    if (inside(child, v)) return true;
  }
  return false;
}

inline void config_path_one_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string_view path = text.substr(0, newline);
  Value parsed;
  if (newline != std::string_view::npos) parsed = Json::parse_checked(text.substr(newline + 1));
  const Value& doc = parsed.is_discarded() || parsed.is_null() ? config_path_default_document() : parsed;
  try {
    for (const Value* v : ConfigPath::select_all(doc, path)) {
      if (!v || !inside(doc, v)) {
        std::fprintf(stderr, "config path: a match outside the document\n");
        std::abort();
      }
    }
    const Value* one = ConfigPath::select(doc, path);
    if (one && !inside(doc, one)) {
      std::fprintf(stderr, "config path: a match outside the document\n");
      std::abort();
    }
  } catch (const ConfigError&) {
    // A malformed path or an ambiguous single-value query.
  }
}

}  // namespace Tovu::Fuzz
