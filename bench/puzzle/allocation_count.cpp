// The counting global operator new of the benchmark program. Kept in its own file so
// the compiler never sees these definitions when inlining container code.

#include "bench/puzzle/allocation_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Only ever goes up, since the delete operators leave it alone. Relaxed order is enough because no
// other data is published through it.
std::atomic<int64_t> g_allocations{0};

// The plain forms pass align 0, which always takes the malloc branch. The count goes up before the
// allocation is tried, so a failed attempt counts too.
void* counted(std::size_t size, std::size_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken for a failure below.
  if (size == 0) size = 1;
  // The size is rounded up to a multiple of align for aligned_alloc: 100 bytes at align 64 become
  // 128.
  void* p = align <= alignof(std::max_align_t) ? std::malloc(size)
                                               : std::aligned_alloc(align, (size + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

// Covers all threads of the program. The difference of two readings is the number of allocations
// between them.
int64_t Tovu::allocation_count() { return g_allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return counted(size, 0); }
void* operator new[](std::size_t size) { return counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) { return counted(size, static_cast<std::size_t>(align)); }
void* operator new[](std::size_t size, std::align_val_t align) {
  return counted(size, static_cast<std::size_t>(align));
}
// This form must report failure as null, so the bad_alloc from counted is caught here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size, 0);
  } catch (...) {
    return nullptr;
  }
}
// Forwards to the form above, so the allocation is counted once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// free takes memory from both malloc and aligned_alloc, so every delete form can ignore size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
