#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

/// Changing writes to any rigidbody field so far, in this process (see `RigidbodyField`).
uint64_t RigidbodyFieldWrites();
/// Counts one changing write (called by `RigidbodyField`).
void CountRigidbodyFieldWrite();

/// A rigidbody's designer field (mass, gravity scale, kinematic switch, rotation lock, continuous
/// collision, sleep mode): it reads as its value and is written by plain assignment, as any field;
/// each write that changes the value is counted (`RigidbodyFieldWrites`), so that the physics
/// world compares its bodies with their fields only before a step that follows such a write, not
/// before every step. Writes are counted from any thread (scenes may be built on a loader thread).
template <class T>
class RigidbodyField {
public:
    RigidbodyField() = default;
    RigidbodyField(const T& value) : value_(value) {}  // NOLINT: reads and writes as a plain T
    RigidbodyField(const RigidbodyField&) = default;
    RigidbodyField& operator=(const RigidbodyField& other) { return *this = other.value_; }
    RigidbodyField& operator=(const T& value) {
        if (!(value_ == value)) CountRigidbodyFieldWrite();
        value_ = value;  // as written, even where it compares equal (-0 over 0)
        return *this;
    }

    operator const T&() const { return value_; }  // NOLINT: reads as a plain T
    const T& get() const { return value_; }

private:
    T value_{};
};

/// Scene files spell a rigidbody field as its value.
template <class T>
struct FieldTraits<RigidbodyField<T>> {
    static std::string Name() { return FieldTraits<T>::Name(); }
    static std::string Load(RigidbodyField<T>& out, const void* json, LoadContext& ctx) {
        T value = out;
        std::string error = FieldTraits<T>::Load(value, json, ctx);
        if (error.empty()) out = value;
        return error;
    }
};

}  // namespace engine
