#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

/// Changing writes to any collider field so far, in this process (see `ColliderField`).
uint64_t ColliderFieldWrites();
/// Counts one changing write (called by `ColliderField`).
void CountColliderFieldWrite();

/// A collider's designer field (trigger flag, offset, size, radius, friction, bounciness): it reads
/// as its value and is written by plain assignment, as any field; each write that changes the value
/// is counted (`ColliderFieldWrites`), so that the physics world looks over its colliders'
/// fields only before a step that follows such a write, not before every step. Writes are counted
/// from any thread (scenes may be built on a loader thread).
template <class T>
class ColliderField {
public:
    ColliderField() = default;
    ColliderField(const T& value) : value_(value) {}  // NOLINT: reads and writes as a plain T
    ColliderField(const ColliderField&) = default;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value) {
        if (!(value_ == value)) CountColliderFieldWrite();
        value_ = value;  // as written, even where it compares equal (-0 over 0)
        return *this;
    }

    operator const T&() const { return value_; }  // NOLINT: reads as a plain T
    const T& get() const { return value_; }
    /// Member access for reading (`box.size->x`); a part is written by assigning the whole value.
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

/// Scene files spell a collider field as its value.
template <class T>
struct FieldTraits<ColliderField<T>> {
    static std::string Name() { return FieldTraits<T>::Name(); }
    static std::string Load(ColliderField<T>& out, const void* json, LoadContext& ctx) {
        T value = out;
        std::string error = FieldTraits<T>::Load(value, json, ctx);
        if (error.empty()) out = value;
        return error;
    }
};

}  // namespace engine
