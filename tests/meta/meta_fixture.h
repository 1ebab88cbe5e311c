#pragma once
// The meta tests' fixture: the server client's fixture (a Main on a temporary folder,
// a fake game server on 127.0.0.1) whose shipped resources also hold the shipped
// episodes and clips, and helpers to run frame tasks to their end.

#include <filesystem>
#include <functional>

#include "app/component_types.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {

class MetaTest : public BackendTest {
 protected:
  Main& start_meta(const std::function<void(Value&)>& edit = {}) {
    namespace fs = std::filesystem;
    const fs::path shipped = dir.path() / "shipped";
    fs::create_directories(shipped / "_GameData");
    fs::remove_all(shipped / "_GameData" / "Episodes");
    fs::copy("data/_GameData/Episodes", shipped / "_GameData" / "Episodes", fs::copy_options::recursive);
    if (!fs::exists(shipped / "clips")) fs::copy("data/clips", shipped / "clips", fs::copy_options::recursive);
    if (!fs::exists(shipped / "skeletons")) {
      fs::copy("data/skeletons", shipped / "skeletons", fs::copy_options::recursive);
    }
    if (!components_registered_) {
      App::register_component_types(eng.components(), nullptr);
      components_registered_ = true;
    }
    Main& m = start(server.endpoint(), edit);
    m.spend_init_once();
    return m;
  }
  // Runs a frame task until it ends; false when it did not within max_frames.
  bool run_task(engine::Task task, int max_frames = 2000) {
    engine::TaskHandle h = eng.scheduler().start(std::move(task), main.get(), "test task");
    return run_until([&] { return h.done(); }, 0.05, max_frames);
  }
  std::filesystem::path shipped_episode(int id) const {
    return dir.path() / "shipped" / "_GameData" / "Episodes" / std::to_string(id);
  }

 private:
  bool components_registered_ = false;
};

}  // namespace Tovu
