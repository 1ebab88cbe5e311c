// One frame of the reward reveal while six reward widgets fly to the heads-up
// items: the flight tweens, the clips of the overlay and the widgets, and the
// presentation's frame tasks, on the shipped overlay. The frame is stepped with a
// tiny time step so that the flight stays in the air for every iteration.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/shell_components.h"

namespace {

using Tovu::RewardId;
using Tovu::Value;

// The "six" entry is what the reward record names by the path "economy.reward.six"; the two must
// stay in step.
constexpr const char* CONFIG = R"({"economy": {
  "currency": {"coin": {"initial": 100}, "gems": {"initial": 0}, "money": {"initial": 0}},
  "virtual_item": {"life": {"initial": 5, "max": 5, "refill_seconds": 1800},
                   "prebooster1": {"initial": 0, "max": 0}, "prebooster2": {"initial": 0, "max": 0},
                   "prebooster3": {"initial": 0, "max": 0}, "inbooster1": {"initial": 0, "max": 0},
                   "inbooster2": {"initial": 0, "max": 0}, "inbooster3": {"initial": 0, "max": 0},
                   "extra_moves": {"max": 0}},
  "reward": {"generic_reward_header_config_default": {"text": "Rewards", "font_size": 44, "shadow_y": -4,
                                                      "content_y": 0},
             "six": {"generic_reward_info": {"header": {"text": "Six"}, "reward_display_type": "Items"}}}}})";

// One widget flies for each entry, so the checks for 6 in the benchmark depend on the length of
// this list.
constexpr const char* ITEMS = R"([
  {"type": "currency", "currency_type": "coin", "amount": 50},
  {"type": "currency", "currency_type": "gems", "amount": 2},
  {"type": "virtual_item", "virtual_item_type": "life", "amount": 1, "duration_in_mins": 30},
  {"type": "virtual_item", "virtual_item_type": "prebooster1", "amount": 1},
  {"type": "virtual_item", "virtual_item_type": "prebooster2", "amount": 1},
  {"type": "virtual_item", "virtual_item_type": "inbooster1", "amount": 1}])";

// Plays the reveal up to the moment when the widgets are in the air, so the benchmark starts from
// that state. A set-up that stops short does not throw; the benchmark finds it by counting the
// flights.
struct Bench {
  // The UI system takes the engine, which works because eng is declared before ui and is therefore
  // built first.
  Bench() : ui(eng) {
    engine::Log::set_min_level(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-reveal-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp/quenbarrow-reveal-bench");
    eng.files().set_resources_dir(QB_SOURCE_DIR "/data");
    // The component types have to be known to the engine before the overlay is built further down.
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    Tovu::register_shell_components(eng.components(), nullptr);
    Tovu::register_hud_components(eng.components(), nullptr);
    main = std::make_unique<Tovu::Main>(1, 2);
    main->remote_config_set_document(std::make_shared<const Value>(Value::parse(CONFIG)));
    Tovu::DatastoreEnv env;
    env.persistent_dir = dir;
    env.temporary_cache_dir = dir / "cache";
    env.config_int = [this](std::string_view path) { return main->ci(path); };
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main->ds.env() = std::move(env);
    // Needs the environment set just above, whose config_int in turn reads the document given to
    // main.
    main->ds.load();
    main->spend_init_once();
    main->mhub_init_once();
    main->generic_rewards_init_once();
    root = engine::GameObject::create("Ui");
    main->generic_rewards_build_scene(&root->transform());
    Tovu::Data::RewardData r;
    r.reward_id = static_cast<int32_t>(RewardId::App_Update);
    r.config_json_reward_name = "economy.reward.six";
    // The parsed array is a temporary that the range-for keeps alive until the loop ends, so the
    // references stay valid.
    for (const Value& v : Value::parse(ITEMS)) r.rewards.push_back(v);
    // The record must be in the ledger before the reveal is started, as the call below passes only
    // its reward id.
    main->ds.data->rewards.push_back(r);
    main->generic_rewards_execute("", false, true, {}, std::nullopt, RewardId::App_Update, {});
    // Steps until the overlay waits for a tap, but at most 600 frames, which is 10 seconds of game
    // time, so a reveal that never gets there cannot hang the run.
    for (int i = 0; i < 600 && main->grv_ns.waiting_for_tap == 0; ++i) eng.step_frame(1.0 / 60);
    // Down and up with the same pointer at the same point make the tap that sends the widgets off.
    ui.events().pointer_down(0, {270, 480});
    ui.events().pointer_up(0, {270, 480});
    // Past the widgets' exit delay: all six are in the air.
    for (int i = 0; i < 12; ++i) eng.step_frame(1.0 / 60);
  }
  ~Bench() {
    // Done in the body, so main is gone while the engine and the UI system are still alive, and
    // before its save folder is removed.
    main.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  engine::Engine eng;
  engine::UiSystem ui;
  std::filesystem::path dir;
  std::unique_ptr<Tovu::Main> main;
  engine::GameObject* root = nullptr;
};

void BM_RewardRevealFrameSixInFlight(benchmark::State& state) {
  Bench b;
  // Counts the children of the flight parent, and gives 0 when there is no such parent.
  auto flying = [&b] { return b.main->grv_s.tr_flights ? b.main->grv_s.tr_flights->child_count() : 0; };
  // Without this check a failed set-up would yield a plausible time for a frame with nothing
  // flying.
  if (flying() != 6) {
    state.SkipWithError("the six widgets are not in flight");
    return;
  }
  // A million passes advance the game by only 0.1 seconds.
  for (auto _ : state) b.eng.step_frame(1e-7);
  // If a widget landed on the way, some frames carried less load, so the result is reported as an
  // error.
  if (flying() != 6) state.SkipWithError("the flight ended while measuring");
}
BENCHMARK(BM_RewardRevealFrameSixInFlight);

}  // namespace
