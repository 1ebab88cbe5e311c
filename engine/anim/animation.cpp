#include "engine/anim/animation.h"

#include <algorithm>
#include <utility>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

struct Entry {
  const Engine* engine;
  std::weak_ptr<Animation> animation;
};

// One entry per engine that has an animation layer; the layer itself is owned by
// the engine's frame hook, so it goes with the engine.
std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

Animation::Animation(Engine& engine) : engine_(engine), clips_(engine.files()) {}

Animation::~Animation() {
  for (ClipPlayer* p : players_) {
    if (p) p->animation_ = nullptr;
  }
}

Animation* Animation::find(const Engine& engine) {
  auto& entries = registry();
  std::erase_if(entries, [](const Entry& e) { return e.animation.expired(); });
  for (const auto& e : entries) {
    if (e.engine == &engine) return e.animation.lock().get();
  }
  return nullptr;
}

Animation& Animation::of(Engine& engine) {
  if (Animation* found = find(engine)) return *found;
  auto animation = std::make_shared<Animation>(engine);
  Animation* raw = animation.get();
  registry().push_back({&engine, animation});
  engine.add_frame_hook(FramePhase::Update, raw, [raw, keep = std::move(animation)] {
    const Time& time = raw->engine_.time();
    // The tween time scale (set by the game's Timescale) speeds or holds every tween,
    // real-time ones included.
    const double k = time.tween_time_scale();
    raw->tweens_.update(time.delta_time() * k, time.unscaled_delta_time() * k);
  });
  engine.add_frame_hook(FramePhase::Tasks, raw, [raw] { raw->step_players(raw->engine_.time().delta_time()); });
  return *raw;
}

Animation& Animation::current() { return of(Engine::current()); }

void Animation::add_player(ClipPlayer& player) {
  if (std::find(players_.begin(), players_.end(), &player) == players_.end()) players_.push_back(&player);
}

void Animation::remove_player(ClipPlayer& player) {
  const auto it = std::find(players_.begin(), players_.end(), &player);
  if (it == players_.end()) return;
  if (stepping_ > 0) {
    *it = nullptr;
  } else {
    players_.erase(it);
  }
}

size_t Animation::player_count() const {
  return static_cast<size_t>(std::count_if(players_.begin(), players_.end(), [](ClipPlayer* p) { return p; }));
}

void Animation::step_players(double dt) {
  ++stepping_;
  // Players enabled by an event during this pass wait for the next one.
  const size_t count = players_.size();
  for (size_t i = 0; i < count; ++i) {
    if (ClipPlayer* p = players_[i]) p->step(dt);
  }
  --stepping_;
  if (stepping_ == 0) std::erase(players_, nullptr);
}

}  // namespace engine
