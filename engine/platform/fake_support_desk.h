/*
 * Each override appends one entry to calls, its arguments packed into a single JSON value, so a
 * test can check order and content afterwards. No override notifies the listener; notices go out
 * only through deliver, synchronously and with an empty object as data.
 */
#pragma once
// A support-desk client for tests: records every call in order (with its maps) and
// delivers whatever notice the test asks for.

#include <string>
#include <vector>

#include "engine/platform/support_desk.h"

namespace engine {

class RecordingSupportDesk final : public SupportDesk {
 public:
  struct Call {
    std::string name;
    Map argument;
  };
  std::vector<Call> calls;
  Listener* listener = nullptr;

  void register_listener(Listener* l) override {
    listener = l;
    // The empty braces make a null JSON value, not an empty object.
    calls.push_back({"register_listener", {}});
  }
  void install(const std::string& platform_id, const std::string& domain, const Map& config) override {
    // The three arguments become one object, so a test reads calls[i].argument["domain"].
    calls.push_back({"install", Map{{"platform_id", platform_id}, {"domain", domain}, {"config", config}}});
  }
  void log_in(const Map& user) override { calls.push_back({"log_in", user}); }
  void show_help_articles(const Map& metadata) override { calls.push_back({"show_help_articles", metadata}); }
  // The token is stored as a bare JSON string.
  void register_push_token(const std::string& token) override { calls.push_back({"register_push_token", token}); }

  void deliver(const std::string& name) {
    if (listener) listener->on_support_desk_event(name, Map::object());
  }
  std::vector<std::string> call_names() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    return names;
  }
};

}  // namespace engine
