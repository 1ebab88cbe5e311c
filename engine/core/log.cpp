/*
 * Sends each log line that passes the minimum level and the filter to one handler, then to the
 * registered listeners. The settings live in function-local statics, created on first use, so
 * logging from another file's static initialisation works. LogCapture swaps in its own handler
 * while it exists and puts the earlier one back at its end.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace engine {

namespace {

void default_handler(LogLevel level, std::string_view text) {
  // The precision is passed because a string_view need not end in a null character.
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

Log::Filter& current_filter() {
  static Log::Filter filter;
  return filter;
}

struct Listeners {
  // The shared pointer keeps a listener alive while a copied list still refers to it, so one that
  // removes itself can finish its call.
  std::vector<std::pair<Log::ListenerId, std::shared_ptr<Log::Listener>>> list;
  Log::ListenerId next_id = 1;
};

Listeners& listeners() {
  static Listeners all;
  return all;
}

}  // namespace

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Assertion: return "assertion";
    case LogLevel::Exception: return "exception";
  }
  // Reached only for a value outside the named levels, such as one cast from an integer.
  return "?";
}

void Log::write(LogLevel level, std::string_view text, std::string_view stack_trace) {
  // Lines dropped here or by the filter do not reach the listeners either.
  if (level < min_level()) return;
  if (current_filter() && !current_filter()(level)) return;
  if (stack_trace.empty()) {
    current_handler()(level, text);
  } else {
    // The handler gets a single text, "text at trace", while listeners receive the two parts
    // separately.
    current_handler()(level, std::string(text) + " at " + std::string(stack_trace));
  }
  if (listeners().list.empty()) return;
  // A listener may add or remove listeners (or log): walk a copy.
  const auto snapshot = listeners().list;
  // A listener removed during this walk can still get the current line, and one added during it
  // starts with the next.
  for (const auto& [id, fn] : snapshot) (*fn)(level, text, stack_trace);
}

Log::Filter Log::set_filter(Filter filter) {
  Filter previous = std::move(current_filter());
  current_filter() = std::move(filter);
  return previous;
}

Log::ListenerId Log::add_listener(Listener listener) {
  const ListenerId id = listeners().next_id++;
  listeners().list.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Log::remove_listener(ListenerId id) {
  auto& list = listeners().list;
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

Log::Handler Log::set_handler(Handler handler) {
  Handler previous = std::move(current_handler());
  // An empty handler brings back the default, so write can call the handler without checking it.
  current_handler() = handler ? std::move(handler) : Handler(default_handler);
  return previous;
}

void Log::set_min_level(LogLevel level) { min_level() = level; }

LogCapture::LogCapture() {
  // Captured lines go only into lines_, not to the earlier handler. The handler holds this
  // object's address, so the capture must stay in place, and nested captures must end in reverse
  // order.
  previous_ = Log::set_handler([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::set_handler(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
  size_t n = 0;
  for (const auto& line : lines_) {
    // Counts lines, not occurrences: a line with the text twice adds 1.
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
