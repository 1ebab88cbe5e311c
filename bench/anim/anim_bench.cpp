// One engine frame with running tweens and playing clip players: 1,000 tweens and
// 500 players together, and each load alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

// Every call to step_frame except none advances by this fixed step, so the 0.5 second clip below
// wraps about once in 30 frames.
constexpr double DT = 1.0 / 60.0;

// A chip-view-like clip: a looping bounce of the sprite, a marker sweep, a fade
// and two events per pass.
constexpr const char* CLIP = R"({
  "name": "Idle", "length": 0.5, "wrap": "loop",
  "events": [{"time": 0.1, "method": "tick"}, {"time": 0.4, "method": "tick"}],
  "tracks": [
    {"path": "Sprite", "property": "scale", "interpolation": "smooth",
     "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": [1.1, 0.9, 1]}, {"time": 0.5, "value": 1}]},
    {"path": "Marker", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [106, 0]}]},
    {"path": "Sprite", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0.5}]}
  ]
})";

// Receives the clip's events, so that firing them ends in a real method call on a component of the
// animated object.
struct Ticker : engine::Component {
  ENGINE_COMPONENT(Ticker)
  void tick() { ++ticks; }
  // Grows by two for each pass of the clip, one for each of its events.
  int ticks = 0;
};

void add_players(int count) {
  // The event name must equal the "method" text in CLIP, since that text is what the clip carries
  // to find the method.
  engine::ClipEventTable::define<Ticker>().on("tick", &Ticker::tick);
  std::string error;
  // Parsed once and shared as a const clip by all the players, so the players differ only in the
  // objects they animate.
  const auto clip = std::make_shared<const engine::Clip>(*engine::Clip::parse(CLIP, &error));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* view = engine::GameObject::create("View");
    // The child names are the "path" values of the clip's tracks; a renamed child would leave its
    // tracks without a target.
    engine::GameObject::create("Sprite", &view->transform());
    engine::GameObject::create("Marker", &view->transform());
    view->add_component<Ticker>();
    auto* player = view->add_component<engine::ClipPlayer>();
    player->add_clip(clip);
    player->play("Idle");
  }
}

// Spreads four kinds of tween evenly, so 1,000 objects get 250 of each. All of them loop without
// end, which keeps the load steady however many frames are measured.
void add_tweens(int count) {
  engine::GameObject* root = engine::GameObject::create("Tweened");
  for (int i = 0; i < count; ++i) {
    engine::GameObject* obj = engine::GameObject::create("T", &root->transform());
    switch (i % 4) {
      case 0:
        engine::tweens::move_local(obj->transform(), {100, 50, 0}, 1.0)->set_loops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::tweens::scale(obj->transform(), 2.0f, 0.7)
            ->set_ease(engine::Ease::Ease_Out_Elastic)
            .set_loops(-1, engine::LoopType::Yoyo);
        break;
      case 2: {
        auto seq = engine::tweens::sequence();
        // The rotation runs beside the first move, so one pass lasts 0.3 + 0.3 = 0.6 seconds. The
        // second move ends at the origin, where the first one starts.
        seq->append(engine::tweens::move_local(obj->transform(), {10, 0, 0}, 0.3))
            .join(engine::tweens::rotate_local(obj->transform(), {0, 0, 90}, 0.3))
            .append(engine::tweens::move_local(obj->transform(), {0, 0, 0}, 0.3))
            .set_loops(-1);
        break;
      }
      default:
        engine::tweens::path(obj->transform(), {{10, 10, 0}, {20, 0, 0}, {30, 10, 0}}, 1.5, true)
            ->set_loops(-1, engine::LoopType::Yoyo)
            .set_id("SCREEN_PUZZLE");
        break;
    }
  }
}

void BM_FrameWithTweensAndClipPlayers(benchmark::State& state) {
  // Has to exist before the objects are created, as the create calls take no engine.
  engine::Engine engine;
  add_tweens(static_cast<int>(state.range(0)));
  add_players(static_cast<int>(state.range(1)));
  // One frame outside the timing takes the first-frame work of the new tweens and players out of
  // the result.
  engine.step_frame(DT);
  for (auto _ : state) engine.step_frame(DT);
  // Read after the loop, so a tween or player that stopped during the run would lower the reported
  // count.
  auto& animation = engine::Animation::of(engine);
  state.counters["tweens"] = static_cast<double>(animation.tweens().active_count());
  state.counters["players"] = static_cast<double>(animation.player_count());
}
// Each pair is tweens, then players.
BENCHMARK(BM_FrameWithTweensAndClipPlayers)->Args({1000, 500})->Args({1000, 0})->Args({0, 500});

}  // namespace
