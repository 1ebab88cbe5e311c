#pragma once
// The engine's log: levelled lines with a replaceable handler, so tests can capture
// and assert what a subsystem reported. Lines carry their subsystem's bracketed tag
// in the text itself ("[datastore] ...").
//
// A line passes, in order: the minimum level, the filter (the game's log filter
// sits here), the handler (stderr by default), then the listeners ("log message
// received": message, stack trace, level). A dropped line reaches neither.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Exception: a task, component callback or call that threw; its stack trace names
// where (the task's or call's name).
enum class LogLevel { Info, Warning, Error, Assertion, Exception };

const char* log_level_name(LogLevel level);

class Log {
 public:
  using Handler = std::function<void(LogLevel, std::string_view)>;
  // True when the line goes on.
  using Filter = std::function<bool(LogLevel)>;
  using Listener = std::function<void(LogLevel, std::string_view message, std::string_view stack_trace)>;
  using ListenerId = uint64_t;

  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void assertion(std::string_view text) { write(LogLevel::Assertion, text); }
  // The handler sees the message with the stack trace after " at ".
  static void exception(std::string_view message, std::string_view stack_trace) {
    write(LogLevel::Exception, message, stack_trace);
  }
  static void write(LogLevel level, std::string_view text, std::string_view stack_trace = {});

  // Replaces the handler and returns the previous one; an empty handler restores
  // the default, which prints to stderr.
  static Handler set_handler(Handler handler);
  // Lines below this level are dropped before reaching the handler.
  static void set_min_level(LogLevel level);
  // Replaces the filter and returns the previous one; an empty filter passes all.
  static Filter set_filter(Filter filter);
  static ListenerId add_listener(Listener listener);
  static void remove_listener(ListenerId id);
};

// Captures every line while alive and restores the previous handler afterwards.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // True when a captured line contains the text.
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Log::Handler previous_;
};

}  // namespace engine
