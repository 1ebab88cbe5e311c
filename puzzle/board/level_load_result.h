#pragma once
// LevelLoadResult: the outcome of reading a level file. A failure carries the whole
// error line, "Error: Can not load level " followed by the cause.

#include <string>
#include <utility>

namespace Tovu {

struct LevelLoadResult {
  static constexpr const char* ERROR_PREFIX = "Error: Can not load level ";

  static LevelLoadResult success() { return {}; }
  static LevelLoadResult failure(const std::string& cause) { return LevelLoadResult{ERROR_PREFIX + cause}; }

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }

  // Empty on success.
  std::string error;
};

}  // namespace Tovu
