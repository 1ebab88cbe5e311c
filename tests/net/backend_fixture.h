#pragma once
// The server client's test fixture: a Main on a temporary folder whose configuration
// points the client at a fake game server on 127.0.0.1, with the shell's stand-in
// answering popups and sign-in, consent given and a hand-driven frame loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/util_archive.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "engine/platform/fake_device_info.h"
#include "game/main.h"
#include "tests/server/fake_game_server.h"
#include "tests/support/temp_dir.h"

namespace Tovu {

// What an operation's callback was given.
struct OpResult {
  int calls = 0;
  bool success = false;
  std::optional<std::string> error;
  std::shared_ptr<MainBackend::BackendResponseData> data;
  MainBackend::BackendHttpStatus status = MainBackend::BackendHttpStatus::OK;
  bool needs_reload_at_callback = false;
  int reloads_at_callback = 0;
};

class BackendTest : public ::testing::Test {
 protected:
  using Status = MainBackend::BackendHttpStatus;

  BackendTest() {
    device.version = "1.24.0";
    device.build = 417;
    device.device_id = "device-0001";
    previous_device_ = engine::DeviceInfo::install(&device);
    eng.files().set_persistent_dir(dir.path() / "persistent");
    eng.files().set_resources_dir(dir.path() / "shipped");
    http = std::make_shared<engine::HttpClient>();
    http->attach(eng);
  }
  ~BackendTest() override {
    main.reset();
    http->detach();
    engine::DeviceInfo::install(previous_device_);
  }

  // The game's shipped configuration with the backend section adjusted.
  static Value shipped_config() {
    std::ifstream in("data/_GameData/config.json");
    std::stringstream text;
    text << in.rdbuf();
    return Value::parse(text.str());
  }

  Main& start(const std::string& endpoint, const std::function<void(Value&)>& edit = {}) {
    Value config = shipped_config();
    config["backend"]["api_endpoint"] = endpoint;
    config["backend"]["cert_pinning"]["api"] = false;
    if (edit) edit(config);
    dir.write("shipped/_GameData/config.json", config.dump(2));
    main.reset();
    main = std::make_unique<Main>(1, 2);
    Main& m = *main;
    m.remote_config_init_once_at_awake();
    DatastoreEnv env = DatastoreEnv::from_engine();
    env.config_int = [&m](std::string_view path) { return m.ci(path); };
    env.config_object = [&m](std::string_view path) {
      const auto object = m.co(path);
      return object ? *object : Value();
    };
    m.ds.env() = std::move(env);
    m.ds.load();
    m.ds.data->settings.gdpr_permission = true;
    m.ds.data->account.client_id = "client-42";
    m.ds.data->client_only_data->account.device_id = "device-0001";
    m.ds.save(true);
    m.bv_ns.http = http;
    m.bv_ns.shell = shell;
    m.bv_ns.retry_seed = 7;
    return m;
  }
  Main& start() { return start(server.endpoint()); }

  // Starts an operation through the runner with a recording callback.
  std::shared_ptr<OpResult> op(engine::Task body, bool bypass = false) {
    auto result = std::make_shared<OpResult>();
    Main* m = main.get();
    auto stand_in = shell;
    MainBackend::BackendResponseCb cb = [result, m, stand_in](bool success, std::optional<std::string> error,
                                                              std::shared_ptr<MainBackend::BackendResponseData> data,
                                                              Status status) {
      ++result->calls;
      result->success = success;
      result->error = std::move(error);
      result->data = std::move(data);
      result->status = status;
      result->needs_reload_at_callback = m->bv_ns.needs_reload;
      result->reloads_at_callback = stand_in->reloads;
    };
    handles.push_back(eng.scheduler().start(main->backend_op(std::move(body), cb, bypass), main.get(), "test op"));
    return result;
  }
  // Frames of dt seconds until done holds; between frames the test waits briefly for
  // socket activity instead of spinning.
  bool run_until(const std::function<bool()>& done, double dt = 0.05, int max_frames = 4000) {
    for (int i = 0; i < max_frames && !done(); ++i) {
      http->wait_for_activity(2);
      eng.step_frame(dt);
    }
    return done();
  }
  bool op_done() const { return handles.back().done(); }
  double now() { return eng.time().unscaled_time(); }

  std::string save_file() const {
    std::ifstream in(dir.path() / "persistent" / "data.json.encrypted", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A server copy of the save: the device's data with some changes, as the server sends it.
  std::string server_save(const std::function<void(Value&)>& edit) {
    Value v = Json::to_json(*main->ds.data);
    v.erase("client_only_data");
    edit(v);
    const std::string text = v.dump();
    return Util::to_base64(Util::text_to_gzip(text));
  }

  engine::FakeDeviceInfo device;
  Tovu::Test::TempDir dir;
  engine::Engine eng;
  std::shared_ptr<engine::HttpClient> http;
  ::Test::FakeGameServer server;
  std::shared_ptr<BackendShellStandIn> shell = std::make_shared<BackendShellStandIn>();
  std::unique_ptr<Main> main;
  std::vector<engine::TaskHandle> handles;

 private:
  engine::DeviceInfo* previous_device_ = nullptr;
};

}  // namespace Tovu
