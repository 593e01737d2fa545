/*
 * Routes the program's global operator new through one allocator that can count its calls, and
 * operator delete straight to free. A switch decides whether requests are counted, and the
 * functions in `alloccount` set that switch and read or clear the count. Both values are shared by
 * all threads, so allocations made by other threads while counting is on are included.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free; GCC cannot see that once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Constant-initialized, so they are ready even when operator new runs during static
// initialization, before main.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Returns null on failure and leaves it to the caller whether to throw. The default alignment 0
// takes the malloc path.
void* Allocate(std::size_t size, std::size_t align = 0) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (align <= alignof(std::max_align_t)) return std::malloc(size ? size : 1);
    // The size is rounded up to a multiple of the alignment: 100 bytes at alignment 64 become 163
    // / 64 * 64 = 128.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void* AllocateOrThrow(std::size_t size, std::size_t align = 0) {
    if (void* p = Allocate(size, align)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace alloccount {
void Start() {
    // Cleared before the switch goes on, so that no counted allocation is wiped out.
    g_allocations = 0;
    g_counting = true;
}
long Stop() {
    g_counting = false;
    return g_allocations.load();
}
void Pause() {
    g_counting = false;
}
void Resume() {
    g_counting = true;
}
long Count() {
    return g_allocations.load();
}
}  // namespace alloccount

// Every form of the global allocation functions is replaced, so that no library mixes ours with
// the runtime's.
void* operator new(std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
// free accepts memory from both malloc and aligned_alloc, so the delete forms below can ignore
// size and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
