/*
 * Steps a particle simulation by hand, without an engine or a scene, to check seeded replay,
 * emission counts, ageing and stopping. Each test changes the public settings first, starts
 * emission with play() or emit(), then moves time on with step(), whose first argument is in
 * seconds. Since the tests pick the step lengths themselves, the particle counts they expect can
 * be exact.
 */
#include "engine/render/particle_simulation.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

ParticleSimulation make(uint64_t seed) {
  ParticleSimulation sim(seed);
  sim.settings.rate = 30;
  sim.settings.bursts = {{0.5f, 5}, {0, 10}};
  sim.settings.lifetime_min = 0.4f;
  sim.settings.lifetime_max = 0.8f;
  sim.settings.duration = 1;
  return sim;
}

std::vector<Particle> run(uint64_t seed, int frames) {
  ParticleSimulation sim = make(seed);
  sim.play();
  // Forty such steps make about 0.67 s, which passes the burst at 0.5 s but stays inside the 1 s
  // duration.
  for (int i = 0; i < frames; ++i) sim.step(1.0f / 60, Vec2{1, 2});
  return sim.particles();
}

TEST(ParticleSimulation, SameSeedReplaysExactly) {
  const auto a = run(42, 40), b = run(42, 40), c = run(43, 40);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].lifetime, b[i].lifetime);
  }
  // Different sizes already settle the question and skip the loop, so c is not indexed past its
  // end.
  bool differs = a.size() != c.size();
  for (size_t i = 0; !differs && i < a.size(); ++i) differs = !(a[i].position == c[i].position);
  EXPECT_TRUE(differs);
}

TEST(ParticleSimulation, BurstsAndRateEmitOncePerCycleEvenInOneLargeStep) {
  ParticleSimulation sim = make(1);
  // Ten seconds outlast the 2 s simulated here, so no particle expires and the size equals the
  // number emitted.
  sim.settings.lifetime_min = sim.settings.lifetime_max = 10;
  sim.play();
  sim.step(0, Vec2{});
  EXPECT_EQ(sim.particles().size(), 10u);  // the burst at 0 fires on play's first step
  sim.step(2, Vec2{});                     // rest of the cycle: 30 by rate + 5 by burst; then it ends
  EXPECT_EQ(sim.particles().size(), 45u);
  EXPECT_FALSE(sim.playing());
  EXPECT_TRUE(sim.alive());
}

TEST(ParticleSimulation, GravityLifetimeAndStopWithClear) {
  ParticleSimulation sim(7);
  sim.settings.velocity_min = sim.settings.velocity_max = Vec2{0, 0};
  sim.settings.gravity = Vec2{0, -10};
  sim.settings.lifetime_min = sim.settings.lifetime_max = 1;
  sim.settings.start_color = Color{1, 0, 0, 1};
  sim.settings.end_color = Color{1, 0, 0, 0};
  sim.emit(3, Vec2{0, 0});
  sim.step(0.5f, Vec2{});
  ASSERT_EQ(sim.particles().size(), 3u);
  // Gravity of -10 over 0.5 s gives -5, and half of the 1 s life puts alpha halfway from 1 to 0.
  EXPECT_FLOAT_EQ(sim.particles()[0].velocity.y, -5);
  EXPECT_FLOAT_EQ(sim.particles()[0].color.a, 0.5f);
  sim.step(0.5f, Vec2{});
  EXPECT_TRUE(sim.particles().empty());

  // The lifetime is still 1 s from above, so the two 0.1 s steps below cannot expire a particle
  // and the count can only change by emission.
  sim.settings.rate = 100;
  sim.settings.looping = true;
  sim.play();
  sim.step(0.1f, Vec2{});
  EXPECT_FALSE(sim.particles().empty());
  sim.stop();
  const size_t live = sim.particles().size();
  sim.step(0.1f, Vec2{});
  EXPECT_EQ(sim.particles().size(), live);  // no new ones, the old ones live on
  sim.stop(true);
  EXPECT_FALSE(sim.alive());
}

}  // namespace
}  // namespace engine
