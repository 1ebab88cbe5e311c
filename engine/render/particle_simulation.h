#pragma once
// A simple particle effect without scene ties: bursts at set times and a steady
// emission rate, start colour (fading to an end colour), lifetime, start velocity
// within a range, gravity, size. Seeded, so a replay with the same seed and steps
// gives the same particles. The ParticleEmitter component steps one per frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/particle_random.h"
#include "engine/render/render_types.h"

namespace engine {

struct ParticleBurst {
  float time = 0;  // seconds after play
  int count = 10;
};

struct ParticleSettings {
  float duration = 1;  // one cycle; emission by rate and bursts repeat when looping
  bool looping = false;
  float rate = 0;  // particles per second
  std::vector<ParticleBurst> bursts;
  float lifetime_min = 1, lifetime_max = 1;
  Vec2 velocity_min{-1, 1}, velocity_max{1, 3};
  Vec2 gravity{0, -9.81f};
  Color start_color = Color::white();
  Color end_color = Color{1, 1, 1, 0};
  float size_min = 0.2f, size_max = 0.2f;
  int max_particles = 500;
  bool world_space = true;  // particles stay where emitted when the emitter moves
};

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  Color color = Color::white();
};

class ParticleSimulation {
 public:
  explicit ParticleSimulation(uint64_t seed = 1) : random_(seed), seed_(seed) {}

  ParticleSettings settings;

  // Starts a cycle from its beginning, keeping live particles.
  void play();
  // Ends emission; live particles finish their lives unless cleared too.
  void stop(bool clear_particles = false);
  void clear() { particles_.clear(); }
  // Restarts the generator from the seed, for an exact replay.
  void reseed(uint64_t seed);

  // Emits count particles at once at the origin.
  void emit(int count, Vec2 origin);
  // Advances dt seconds: emission (rate and bursts) at the origin, motion, ageing.
  void step(float dt, Vec2 origin);

  bool playing() const { return playing_; }
  // Playing or has live particles.
  bool alive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  uint64_t seed() const { return seed_; }

 private:
  ParticleRandom random_;
  uint64_t seed_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycle_time_ = 0;
  float rate_carry_ = 0;
  size_t next_burst_ = 0;
};

}  // namespace engine
