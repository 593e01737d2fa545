#pragma once
#include <cstdint>

#include "engine/physics/CountedField.h"

namespace engine {

struct RigidbodyFieldKind;
using RigidbodyFieldCounter = FieldWriteCounter<RigidbodyFieldKind>;

/// A rigidbody's designer field (mass, gravity scale, kinematic switch, rotation lock, continuous
/// collision, sleep mode), counted in `RigidbodyFieldWrites`.
template <class T>
using RigidbodyField = CountedField<T, RigidbodyFieldCounter>;

/// Changing writes to any rigidbody field so far, in this process.
inline uint64_t RigidbodyFieldWrites() {
    return RigidbodyFieldCounter::Writes();
}

}  // namespace engine
