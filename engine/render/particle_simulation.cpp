/*
 * Ages, moves and emits particles against a cycle clock, taking random values from one generator.
 * Bursts, the steady rate and outside calls all go through emit, which enforces the particle cap.
 */
#include "engine/render/particle_simulation.h"

#include <algorithm>

namespace engine {

namespace {

Color lerp(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSimulation::play() {
  playing_ = true;
  cycle_time_ = 0;
  rate_carry_ = 0;
  next_burst_ = 0;
  // step walks the bursts with one index and stops at the first that is not due, so they must be
  // in time order.
  std::stable_sort(settings.bursts.begin(), settings.bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSimulation::stop(bool clear_particles) {
  playing_ = false;
  if (clear_particles) clear();
}

void ParticleSimulation::reseed(uint64_t seed) {
  seed_ = seed;
  random_ = ParticleRandom(seed);
}

void ParticleSimulation::emit(int count, Vec2 origin) {
  // With a cap of 500 and 490 alive, a count of 20 adds 10 and drops the rest.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.max_particles; ++i) {
    Particle& p = particles_.emplace_back();
    p.position = origin;
    p.velocity = Vec2{random_.range(settings.velocity_min.x, settings.velocity_max.x),
                      random_.range(settings.velocity_min.y, settings.velocity_max.y)};
    // The floor keeps the division by lifetime in step away from zero.
    p.lifetime = std::max(0.001f, random_.range(settings.lifetime_min, settings.lifetime_max));
    p.size = random_.range(settings.size_min, settings.size_max);
    p.color = settings.start_color;
  }
}

void ParticleSimulation::step(float dt, Vec2 origin) {
  if (dt < 0) dt = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + settings.gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.color = lerp(settings.start_color, settings.end_color, std::min(1.0f, p.age / p.lifetime));
  }
  // Removing the dead before emission frees their room under the cap.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  // Emission over this step, cycle by cycle, so a long step does not skip bursts.
  float remaining = dt;
  // Runs at least once, so a burst at time 0 fires even when dt is 0. Looping with duration 1, at
  // 0.75 with dt 0.5, it takes 0.25 to the end, rewinds, then takes 0.25 of the next cycle.
  do {
    const float until_end = std::max(0.0f, settings.duration - cycle_time_);
    const float slice = std::min(remaining, until_end);
    cycle_time_ += slice;
    remaining -= slice;
    while (next_burst_ < settings.bursts.size() && settings.bursts[next_burst_].time <= cycle_time_) {
      emit(settings.bursts[next_burst_].count, origin);
      ++next_burst_;
    }
    if (settings.rate > 0) {
      // The carry keeps fractions: rate 10 over 0.25 s gives 2.5, so 2 are emitted and 0.5 waits.
      rate_carry_ += settings.rate * slice;
      const int whole = static_cast<int>(rate_carry_);
      rate_carry_ -= static_cast<float>(whole);
      emit(whole, origin);
    }
    if (cycle_time_ >= settings.duration) {
      if (!settings.looping) {
        playing_ = false;
        return;
      }
      cycle_time_ = 0;
      next_burst_ = 0;
    }
  } while (remaining > 0 && settings.duration > 0);
}

}  // namespace engine
