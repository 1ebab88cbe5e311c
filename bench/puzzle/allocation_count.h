#pragma once
// Heap allocations made by this program so far: the benchmark program replaces the
// global operator new (allocation_count.cpp) to count them. AllocationCounter sums
// the allocations of the measured stretches and reports them per iteration.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Tovu {
int64_t allocation_count();

class AllocationCounter {
 public:
  void resume() { start_ = allocation_count(); }
  void pause() { total_ += allocation_count() - start_; }
  void report(benchmark::State& state) const {
    state.counters["allocs"] =
        state.iterations() ? static_cast<double>(total_) / static_cast<double>(state.iterations()) : 0;
  }
  int64_t total() const { return total_; }

 private:
  int64_t start_ = 0;
  int64_t total_ = 0;
};

}  // namespace Tovu
