/*
 * Hands out coroutine frames from per-thread free lists, one list for each block size. Allocate
 * pops a block and Free pushes it back, both picking the list through ClassOf; Grow refills a list
 * by cutting up a new chunk. Sizes beyond the largest class go straight to operator new and
 * delete.
 */
#include "engine/core/RoutineFrames.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace {
constexpr std::size_t kClasses = 6;  // blocks of 64, 128, ... 2048 bytes
constexpr std::size_t kSmallest = 64;
constexpr std::size_t kPerChunk = 32;

// The link lies in the free block's own first bytes, so a block in use carries no header.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::array<FreeBlock*, kClasses> free{};
    // Owns the memory the free lists point into, until the thread ends.
    std::vector<std::unique_ptr<std::byte[]>> chunks;
};

Lists& Mine() {
    thread_local Lists lists;
    return lists;
}

// A size of 200 passes 64 and 128 and fits 256, so class 2; above 2048 the result is -1.
int ClassOf(std::size_t size) {
    std::size_t block = kSmallest;
    for (std::size_t c = 0; c < kClasses; ++c, block *= 2)
        if (size <= block) return static_cast<int>(c);
    return -1;
}

// Class 2 takes one chunk of 256 * 32 = 8192 bytes.
void Grow(Lists& lists, std::size_t c) {
    const std::size_t block = kSmallest << c;
    auto chunk = std::make_unique<std::byte[]>(block * kPerChunk);
    for (std::size_t i = 0; i < kPerChunk; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + i * block);
        b->next = lists.free[c];
        lists.free[c] = b;
    }
    lists.chunks.push_back(std::move(chunk));
}
}  // namespace

void RoutineFrames::Reserve() {
    Lists& lists = Mine();
    // Has an effect only before the thread's first chunk exists.
    if (!lists.chunks.empty()) return;
    lists.chunks.reserve(4 * kClasses);
    for (std::size_t c = 0; c < kClasses; ++c) Grow(lists, c);
}

void* RoutineFrames::Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    Lists& lists = Mine();
    if (!lists.free[static_cast<std::size_t>(c)]) Grow(lists, static_cast<std::size_t>(c));
    FreeBlock* b = lists.free[static_cast<std::size_t>(c)];
    lists.free[static_cast<std::size_t>(c)] = b->next;
    return b;
}

// The size must give the same class as in Allocate, since nothing in the block records it.
void RoutineFrames::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    Lists& lists = Mine();
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.free[static_cast<std::size_t>(c)];
    lists.free[static_cast<std::size_t>(c)] = b;
}

}  // namespace engine
