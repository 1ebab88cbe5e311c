#pragma once
// Heap allocations made by this program so far: the benchmark program replaces the
// global operator new (allocation_count.cpp) to count them.

#include <cstdint>

namespace Tovu {
int64_t allocation_count();
}
