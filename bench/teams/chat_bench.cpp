// The team chat on its shipped template: a full redraw of 500 messages and 50 help
// requests, and one frame of the open chat when nothing new arrived.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/util_time.h"
#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/ui_components.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"

namespace {

using Tovu::Value;

// A team chat without a server: the popup comes from the shipped template, while team status,
// messages and help requests are written straight into Main. The resource folder is switched
// halfway, which fixes the order of the steps in the constructor.
struct ChatScene {
  engine::Engine eng;
  Tovu::Main main{1, 2};
  engine::GameObject* popup = nullptr;
  std::filesystem::path config_dir = std::filesystem::temp_directory_path() / "quenbarrow-chat-bench";

  ChatScene() {
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    Tovu::register_shell_components(eng.components(), nullptr);
    Tovu::register_hud_components(eng.components(), nullptr);
    Tovu::register_screen_components(eng.components(), nullptr);
    Tovu::register_team_components(eng.components(), nullptr);
    eng.files().set_resources_dir(QB_SOURCE_DIR "/data");
    // The template has to be read before the resource folder moves to config_dir, which holds
    // nothing but the changed config.json.
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Team_Chat", nullptr, {});
    // The shipped configuration with a game server named, so the player counts as in a team.
    std::ifstream in(QB_SOURCE_DIR "/data/_GameData/config.json");
    std::stringstream text;
    text << in.rdbuf();
    Value config = Value::parse(text.str());
    config["backend"]["api_endpoint"] = "https://127.0.0.1:9";
    std::error_code ec;
    std::filesystem::create_directories(config_dir / "_GameData", ec);
    // The stream is a temporary, destroyed at the end of this statement. The file is therefore
    // flushed and closed before remote_config_init_once_at_awake runs.
    std::ofstream(config_dir / "_GameData" / "config.json") << config.dump();
    eng.files().set_resources_dir(config_dir);
    main.remote_config_init_once_at_awake();
    main.ds.data = std::make_shared<Tovu::Data>();
    // Current and previous status get the same value, so comparing the two shows no change of
    // team.
    main.tv_ns.team_status = main.tv_ns.team_status_prev = Tovu::MainTeam::TeamStatus::In_A_Team;
    const auto index = static_cast<size_t>(Tovu::PopupID::Team_Chat);
    // The list is indexed by the popup's enum value. It grows just far enough for this slot, and
    // the new slots before it stay empty.
    main.main_vars_s.popup_canvases.resize(index + 1);
    main.main_vars_s.popup_canvases[index] = popup;
    const int64_t now = Tovu::Util::time_unix();
    Value messages = Value::array();
    for (int i = 0; i < 500; ++i) {
      // Of the 500 messages, 50 are joins (i = 0, 10, 20 and so on) and 450 are chat lines, spread
      // over seven senders. Times rise by 150 seconds, from now - 100000 to now - 100000 + 499 *
      // 150 = now - 25150.
      Value obj{{"type", i % 10 == 0 ? "type:join" : "type:chat"},
                {"from_id", "m-" + std::to_string(i % 7)},
                {"from", "Member " + std::to_string(i % 7)},
                {"unix_time_utc", now - 100000 + i * 150},
                {"message", "Message number " + std::to_string(i) + " <b>with</b> some text"}};
      // The body is stored as JSON text inside the outer object, not as a nested object.
      messages.push_back(Value{{"id", std::to_string(i) + "-0"}, {"message", obj.dump()}});
    }
    Value helps = Value::array();
    for (int i = 0; i < 50; ++i) {
      // Requests run from now - 90000 to now - 90000 + 49 * 1400 = now - 21400, so their times
      // overlap those of the messages. Help counts cycle through 0 to 4, and each second request
      // is marked as already helped.
      Value obj{{"type", "type:help_request"},
                {"from_id", "h-" + std::to_string(i)},
                {"from", "Helper " + std::to_string(i)},
                {"unix_time_utc", now - 90000 + i * 1400},
                {"help_count", i % 5},
                {"already_helped", i % 2 == 0}};
      // Unlike a chat message, a request carries its body twice: as an object and as text.
      helps.push_back(Value{{"id", "h" + std::to_string(i)}, {"message_obj", obj}, {"message", obj.dump()}});
    }
    main.tv_ns.messages_data = Tovu::TeamDefinition::TeamMessagesData{std::move(messages)};
    main.tv_ns.help_request_data = Tovu::TeamDefinition::TeamHelpData{std::move(helps)};
  }
  ~ChatScene() {
    // popup is a plain pointer, so it is destroyed by hand, here, while main and eng still exist.
    engine::GameObject::destroy_now(popup);
    // With an error code a failed removal is ignored; the throwing form could end the program from
    // inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(config_dir, ec);
  }
};

void BM_ChatRedraw500Messages50Requests(benchmark::State& state) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  ChatScene scene;
  for (auto _ : state) scene.main.popup_team_chat_prepare_helper();
  engine::Log::set_min_level(engine::LogLevel::Info);
}
BENCHMARK(BM_ChatRedraw500Messages50Requests)->Unit(benchmark::kMillisecond);

void BM_OpenChatFrameWithNothingNew(benchmark::State& state) {
  engine::Log::set_min_level(engine::LogLevel::Error);
  ChatScene scene;
  Tovu::Main& m = scene.main;
  // Set before the task starts, so the coroutine finds the chat marked as the open popup from its
  // first step.
  m.tv_ns.cur_open_team_popup = Tovu::PopupID::Team_Chat;
  auto task = scene.eng.scheduler().start(m.popup_team_chat_co(), &m, "chat");
  scene.eng.step_frame(0.016);
  // The first frame has to make the one full draw. If it did not, SkipWithError marks the run as
  // failed and the timed loop below does not execute.
  if (m.tv_ns.chat_redraws != 1) state.SkipWithError("the chat did not draw once");
  for (auto _ : state) scene.eng.step_frame(0.016);
  // The counter still at 1 shows that none of the timed frames included a redraw.
  if (m.tv_ns.chat_redraws != 1) state.SkipWithError("a frame with nothing new redrew the chat");
  engine::Log::set_min_level(engine::LogLevel::Info);
}
BENCHMARK(BM_OpenChatFrameWithNothingNew)->Unit(benchmark::kMicrosecond);

}  // namespace
