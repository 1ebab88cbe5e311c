#pragma once
// ConfigPath: the path language of the configuration getters (Main::co ... Main::ca)
// and of code that reads the document directly. A path is a dotted key path from
// the root ("economy.virtual_item.life.max", "a.b[2]") or a query rooted at $:
//
//   $.events[?(@.id == 7)].stages[0]    filter on the elements of an array
//   $..spend..bundles                   recursive descent: every member of that name
//   economy..versions..[?(@.id == 3)]   a bracket on the value and everything below it
//   ['key with.dots'], [*], .*          bracketed names and wildcards
//
// Filters compare @ or @.member.path with ==, !=, <, <=, >, >= against a number,
// a 'text', true, false or null, joined by && and ||; "?(@.member)" tests existence.
// A missing key, an index past the end, a key in an array or an index in an object
// match nothing. Malformed paths throw ConfigPathError.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace Tovu {

// Every failure of the configuration getters derives from this.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A malformed path, or a single-value query that matched more than one value.
struct ConfigPathError : ConfigError {
  using ConfigError::ConfigError;
};

class ConfigPath {
 public:
  // Every match, in document order.
  static std::vector<const Value*> select_all(const Value& root, std::string_view path);
  // The one match or nullptr; throws ConfigPathError when more than one value matches.
  static const Value* select(const Value& root, std::string_view path);
};

}  // namespace Tovu
