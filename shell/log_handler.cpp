/*
 * Puts a level filter in front of the engine's log and gives the earlier filter back on uninstall.
 */
#include "shell/log_handler.h"

namespace Tovu {

void LogHandler::install(bool keep_info_lines) {
  keep_info_lines_ = keep_info_lines;
  // A repeated install must stop here, or it would save this filter as the earlier one.
  if (installed_) return;
  installed_ = true;
  engine_log_filter_ = engine::Log::set_filter([](engine::LogLevel level) { return passes(level); });
}

void LogHandler::uninstall() {
  if (!installed_) return;
  installed_ = false;
  engine::Log::set_filter(std::move(engine_log_filter_));
}

bool LogHandler::passes(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Info: return keep_info_lines_;
    case engine::LogLevel::Warning:
    case engine::LogLevel::Error:
    case engine::LogLevel::Assertion:
    case engine::LogLevel::Exception: return true;
  }
  return true;
}

}  // namespace Tovu
