#pragma once
// A particle effect on an object: steps its simulation on game time each frame and
// draws the particles as tinted sprites. Stop and clear reach the emitters of the
// children too (unless asked not to), as effects are built from several.

#include <string>

#include "engine/render/particle_simulation.h"
#include "engine/render/render_component.h"

namespace engine {

class ParticleEmitter final : public RenderComponent {
  ENGINE_COMPONENT(ParticleEmitter)

  ParticleSettings settings;
  std::string sprite = "effects/spark";
  // Tints every particle and sets their blend ("Additive" for glows).
  std::string material = "Default";
  uint64_t seed = 1;
  bool play_on_awake = true;

  // Restarts from the seed, so the same effect replays the same way.
  void play(bool with_children = true);
  void stop(bool with_children = true, bool clear_particles = false);
  void clear(bool with_children = true);
  void emit(int count);
  bool is_playing() const { return simulation_.playing(); }
  // Playing or with live particles, here or (with_children) below.
  bool is_alive(bool with_children = true) const;
  const ParticleSimulation& simulation() const { return simulation_; }

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;

 protected:
  void awake() override;
  void update() override;

 private:
  void play_self();
  Vec2 origin() const;

  ParticleSimulation simulation_;
};

}  // namespace engine
