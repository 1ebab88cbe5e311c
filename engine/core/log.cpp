#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {

void default_handler(LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", log_level_name(level), static_cast<int>(text.size()), text.data());
}

Log::Handler& current_handler() {
  static Log::Handler handler = default_handler;
  return handler;
}

LogLevel& min_level() {
  static LogLevel level = LogLevel::Info;
  return level;
}

}  // namespace

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Assertion: return "assertion";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  if (level < min_level()) return;
  current_handler()(level, text);
}

Log::Handler Log::set_handler(Handler handler) {
  Handler previous = std::move(current_handler());
  current_handler() = handler ? std::move(handler) : Handler(default_handler);
  return previous;
}

void Log::set_min_level(LogLevel level) { min_level() = level; }

LogCapture::LogCapture() {
  previous_ = Log::set_handler([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::set_handler(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
  size_t n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
