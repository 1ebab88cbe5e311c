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
#include "tests/support/fixture_saves.h"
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
    main = test::start_main_on_folder(dir.path(), config_text, now);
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
