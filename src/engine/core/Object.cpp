#include "engine/core/Object.h"

#include <cassert>

namespace engine {
Object::Object() {
    detail::HandleTable& t = detail::handles;
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Every slot may come back to the free list at once: room for it now, not while destroying.
        t.freeList.reserve(t.slots.capacity());
    }
    detail::HandleSlot& s = t.slots[index_];
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    detail::HandleTable& t = detail::handles;
    detail::HandleSlot& s = t.slots[index_];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means "never set" in a Ref
    t.freeList.push_back(index_);
}

}  // namespace engine
