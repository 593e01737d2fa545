#include "engine/core/Object.h"

#include <cassert>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct HandleTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};
HandleTable& Table() {
    static HandleTable table;
    return table;
}
}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Every slot may come back to the free list at once: room for it now, not while destroying.
        t.freeList.reserve(t.slots.capacity());
    }
    Slot& s = t.slots[index_];
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[index_];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means "never set" in a Ref
    t.freeList.push_back(index_);
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
    HandleTable& t = Table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
