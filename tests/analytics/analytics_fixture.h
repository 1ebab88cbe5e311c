#pragma once
// The test fixture of the analytics: a Main with a small configuration document, its
// save on a temporary folder, a fixed wall clock, a fake device and attribution
// client, and every event the sink is given recorded in order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/datastore.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/fake_attribution_client.h"
#include "engine/platform/fake_device_info.h"
#include "game/main.h"
#include "tests/support/temp_dir.h"

namespace Tovu {

class AnalyticsTest : public ::testing::Test {
 public:
  struct SentEvent {
    std::string name;
    Value properties;
  };

  AnalyticsTest() {
    previous_device_ = engine::DeviceInfo::install(&device);
    previous_client_ = engine::AttributionClient::install(&mmp);
    set_now(now);
    start();
  }
  ~AnalyticsTest() override {
    main.reset();
    engine::AttributionClient::install(previous_client_);
    engine::DeviceInfo::install(previous_device_);
    Util::set_clock_override(std::nullopt);
  }

  // A start of the game on the fixture's folder: a fresh Main loading the save.
  Main& start() {
    main.reset();
    main = std::make_unique<Main>(7, 8);
    main->remote_config_set_document(std::make_shared<const Value>(Value::parse(config_text)));
    DatastoreEnv env;
    env.persistent_dir = dir.path() / "persistent";
    env.temporary_cache_dir = dir.path() / "cache";
    env.config_int = [this](std::string_view path) { return main->ci(path); };
    env.config_object = [](std::string_view) { return Value(); };
    env.now_ut = [this] { return now; };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    env.device_identifier = [] { return std::string("n/a"); };
    env.new_guid = [] { return std::string("6f9619ff-8b86-d011-b42d-00c04fc96400"); };
    main->ds.env() = std::move(env);
    main->ds.load();
    main->analytics_sink_observer = [this](const std::string& name, const Value& p) { sent.push_back({name, p}); };
    return *main;
  }

  Data& data() { return *main->ds.data; }
  void set_now(int32_t t) {
    now = t;
    Util::set_clock_override(Util::ClockOverride{static_cast<int64_t>(t) * 1000, 0});
  }
  void advance(int32_t seconds) { set_now(now + seconds); }
  // Frames of 1/60 s, the wall clock kept in step by whole seconds.
  void frames(int count) {
    for (int i = 0; i < count; ++i) eng.step_frame(1.0 / 60.0);
  }
  std::vector<std::string> sent_names() const {
    std::vector<std::string> names;
    for (const auto& e : sent) names.push_back(e.name);
    return names;
  }
  const SentEvent* last(const std::string& name) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  size_t count(const std::string& name) const {
    size_t n = 0;
    for (const auto& e : sent) n += e.name == name;
    return n;
  }

  std::string config_text = R"({"session": {"timeout_in_mins": 5}})";
  Tovu::Test::TempDir dir;
  engine::LogCapture log;
  engine::Engine eng;
  engine::FakeDeviceInfo device;
  engine::FakeAttributionClient mmp;
  int32_t now = 1'800'000'000;
  std::vector<SentEvent> sent;
  std::unique_ptr<Main> main;

 private:
  engine::DeviceInfo* previous_device_ = nullptr;
  engine::AttributionClient* previous_client_ = nullptr;
};

}  // namespace Tovu
