#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Base of everything a `Ref` can point at: game objects and components.
/// Each live object owns one slot of the handle table; the slot's generation changes when the
/// object is freed, so every `Ref` to it tests false from then on. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Slot index and generation of this object in the handle table.
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    /// A process-wide unique id, never reused (useful as a stable key).
    uint64_t instanceId() const { return (uint64_t(generation_) << 32) | index_; }

    /// Object behind a slot, or null when that generation is gone.
    static Object* Resolve(uint32_t index, uint32_t generation);

private:
    uint32_t index_;
    uint32_t generation_;
};

namespace detail {
/// The handle table: a slot per live object, and the slots free for the next one. Constant
/// initialised, so objects made before `main` find it ready.
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct HandleTable {
    std::vector<HandleSlot> slots;
    std::vector<uint32_t> freeList;
};
inline HandleTable handles;
}  // namespace detail

// Inline: every `Ref` goes through it, many times a frame.
inline Object* Object::Resolve(uint32_t index, uint32_t generation) {
    const std::vector<detail::HandleSlot>& slots = detail::handles.slots;
    if (index >= slots.size()) return nullptr;
    const detail::HandleSlot& s = slots[index];
    return s.generation == generation ? s.object : nullptr;
}

/// A weak, generation-checked handle. Tests false once its target is destroyed.
/// Copyable, trivially cheap; never owns.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(const T* p) {       // NOLINT: implicit from a pointer, like a plain reference
        if (p) {
            index_ = static_cast<const Object*>(p)->handleIndex();
            generation_ = static_cast<const Object*>(p)->handleGeneration();
        }
    }
    Ref(const T& r) : Ref(&r) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT

    /// The target, or null when none was set or it has been destroyed.
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(index_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    /// True when this handle was set once (it may have died since).
    bool wasSet() const { return generation_ != 0; }
    void reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
