#pragma once
#include <cstdint>

#include "engine/physics/CountedField.h"

namespace engine {

/// Changing writes to any rigidbody field so far, in this process (see `RigidbodyField`).
uint64_t RigidbodyFieldWrites();

/// Counts the changing writes of rigidbody fields, from any thread (scenes may be built on a
/// loader thread).
struct RigidbodyFieldCounter {
    static void Count();
};

/// A rigidbody's designer field (mass, gravity scale, kinematic switch, rotation lock, continuous
/// collision, sleep mode), counted in `RigidbodyFieldWrites`.
template <class T>
using RigidbodyField = CountedField<T, RigidbodyFieldCounter>;

}  // namespace engine
