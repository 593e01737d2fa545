#pragma once
#include <cstdint>

#include "engine/physics/CountedField.h"

namespace engine {

struct ColliderFieldKind;
using ColliderFieldCounter = FieldWriteCounter<ColliderFieldKind>;

/// A collider's designer field (trigger flag, offset, size, radius, friction, bounciness), counted in
/// `ColliderFieldWrites`.
template <class T>
using ColliderField = CountedField<T, ColliderFieldCounter>;

/// Changing writes to any collider field so far, in this process.
inline uint64_t ColliderFieldWrites() {
    return ColliderFieldCounter::Writes();
}

}  // namespace engine
