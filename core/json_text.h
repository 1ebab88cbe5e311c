#pragma once
// Parsing JSON text that comes from outside the program (saves, configuration,
// definitions, level files) with a nesting limit: a document nested tens of
// thousands deep would otherwise exhaust the stack of the code that walks it.
// Errors never quote the text, which may hold anything.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"

namespace Tovu::Json {

// Far above any real document (saves nest about ten deep).
constexpr int32_t MAX_NESTING = 512;

// Deepest nesting of arrays and objects, counted outside strings; stops counting
// once past limit.
inline int32_t nesting_depth(std::string_view text, int32_t limit = INT32_MAX) {
  int32_t depth = 0;
  int32_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The parsed text, or a discarded value with error (when given) naming the cause:
// "bad JSON at byte N" or "JSON nested deeper than 512".
inline Value parse_checked(std::string_view text, std::string* error = nullptr, int32_t max_nesting = MAX_NESTING) {
  if (nesting_depth(text, max_nesting) > max_nesting) {
    if (error) *error = "JSON nested deeper than " + std::to_string(max_nesting);
    return Value(Value::value_t::discarded);
  }
  try {
    return Value::parse(text);
  } catch (const Value::parse_error& e) {
    if (error) *error = "bad JSON at byte " + std::to_string(e.byte);
  } catch (const std::exception&) {
    if (error) *error = "bad JSON";
  }
  return Value(Value::value_t::discarded);
}

}  // namespace Tovu::Json
