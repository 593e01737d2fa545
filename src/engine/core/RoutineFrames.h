#pragma once
#include <cstddef>

namespace engine {

/// Where the frames of routines (`Routine` coroutines) live: free lists of blocks in a few sizes,
/// reserved ahead, so that starting a routine in play (a spring's bounce, a death sequence) does
/// not reach the heap. A frame larger than the largest block goes to the heap. Each thread has
/// its own lists; a frame is freed on the thread that made it (routines run on the main thread).
class RoutineFrames {
public:
    /// Reserves blocks of every size (done by the engine at start-up). Allocates.
    static void Reserve();
    /// A block for a frame of `size` bytes. Allocates only when the lists of that size are empty.
    static void* Allocate(std::size_t size);
    /// Gives back a block from `Allocate` of the same `size`.
    static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace engine
