#include "engine/physics/ColliderField.h"

#include <atomic>

namespace engine {
namespace {
// Colliders may be built on a scene loader thread.
std::atomic<uint64_t> writes{0};
}  // namespace

uint64_t ColliderFieldWrites() {
    return writes.load(std::memory_order_relaxed);
}

void ColliderFieldCounter::Count() {
    writes.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
