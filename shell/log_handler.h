#pragma once
// LogHandler: the game's log filter, in front of the engine's log from the first
// boot step on. Plain information lines are dropped (unless kept for --verbose);
// warnings, assertions, errors and exceptions go on unchanged to the engine's log
// and its "log message received" listeners. Installed once per process; it stays
// across reloads.

#include "engine/core/log.h"

namespace Tovu {

class LogHandler {
 public:
  // Installs the filter (again: only changes keep_info_lines).
  static void install(bool keep_info_lines = false);
  // Removes it; the engine's log then passes every line again (tests).
  static void uninstall();
  static bool installed() { return installed_; }

  // Whether a line of this level reaches the engine's log.
  static bool passes(engine::LogLevel level);

 private:
  static inline bool installed_ = false;
  static inline bool keep_info_lines_ = false;
  // The filter the engine's log had before this one, kept for uninstall.
  static inline engine::Log::Filter engine_log_filter_;
};

}  // namespace Tovu
