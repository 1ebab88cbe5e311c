#pragma once
// The animation layer of one engine: its running tweens, its clip library and the
// clip players to advance. It is created on first use for an engine and lives as
// long as that engine (the engine's frame hooks keep it), so game code simply asks
// for Animation::current(). Each frame it advances:
//   - the tweens in the update phase, after the components' updates;
//   - the enabled clip players in the tasks phase, after the frame tasks (so a task
//     that plays a clip sees it posed in the same frame).

#include <memory>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/tween_manager.h"

namespace engine {

class ClipPlayer;
class Engine;

class Animation {
 public:
  explicit Animation(Engine& engine);
  ~Animation();
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // The animation layer of the engine, made on first use.
  static Animation& of(Engine& engine);
  static Animation& current();
  // None when the engine has none yet.
  static Animation* find(const Engine& engine);

  Engine& engine() const { return engine_; }
  TweenManager& tweens() { return tweens_; }
  ClipLibrary& clips() { return clips_; }

  // Players enabled on an active object register here; the frame advances them.
  void add_player(ClipPlayer& player);
  void remove_player(ClipPlayer& player);
  size_t player_count() const;

  // The tasks-phase step of every registered player (also callable by hand).
  void step_players(double dt);

 private:
  Engine& engine_;
  TweenManager tweens_;
  ClipLibrary clips_;
  std::vector<ClipPlayer*> players_;  // null slots are removed after a step
  int stepping_ = 0;
};

}  // namespace engine
