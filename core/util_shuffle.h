#pragma once
// Util::Shuffle: an in-place shuffle of a list driven by the puzzle's generator
// (Fisher and Yates from the end: exactly n - 1 draws for n elements).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/random.h"

namespace Tovu::Util {

// Main::instance->rnd_puzzle; defined with Main, so the overload without a
// generator links only where Main does.
Random& puzzle_random();

// While n > 1: k = rnd.next(n), n -= 1, swap elements n and k. Returns the list.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list, Random& rnd) {
  auto n = static_cast<int32_t>(list.size());
  while (n > 1) {
    const int32_t k = rnd.next(n);
    --n;
    using std::swap;
    swap(list[static_cast<size_t>(n)], list[static_cast<size_t>(k)]);
  }
  return list;
}

template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  return Shuffle(list, puzzle_random());
}

}  // namespace Tovu::Util
