#pragma once
// The engine's own small deterministic generator (SplitMix64), so particle effects
// replay exactly from a seed without reaching into the game's generator. Same
// seed, same sequence on every platform.

#include <cstdint>

namespace engine {

class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0) : state_(seed) {}

  uint64_t next_u64() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // In [0, 1), from the top 24 bits so every value is an exact float.
  float next_float() { return static_cast<float>(next_u64() >> 40) * (1.0f / 16777216.0f); }
  // In [lo, hi); lo when the two are equal.
  float range(float lo, float hi) { return lo + (hi - lo) * next_float(); }

 private:
  uint64_t state_;
};

}  // namespace engine
