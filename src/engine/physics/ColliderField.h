#pragma once
#include <cstdint>

#include "engine/physics/CountedField.h"

namespace engine {

/// Changing writes to any collider field so far, in this process (see `ColliderField`).
uint64_t ColliderFieldWrites();

/// Counts the changing writes of collider fields, from any thread (scenes may be built on a
/// loader thread).
struct ColliderFieldCounter {
    static void Count();
};

/// A collider's designer field (trigger flag, offset, size, radius, friction, bounciness), counted
/// in `ColliderFieldWrites`.
template <class T>
using ColliderField = CountedField<T, ColliderFieldCounter>;

}  // namespace engine
