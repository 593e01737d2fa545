#include "engine/physics/RigidbodyField.h"

#include <atomic>

namespace engine {
namespace {
// Bodies may be built on a scene loader thread.
std::atomic<uint64_t> writes{0};
}  // namespace

uint64_t RigidbodyFieldWrites() {
    return writes.load(std::memory_order_relaxed);
}

void RigidbodyFieldCounter::Count() {
    writes.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
