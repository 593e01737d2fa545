#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A box outline: `size` (world units at scale 1) around `offset`.
class BoxCollider2D final : public Collider2D {
public:
    static void Reflect(TypeBuilder<BoxCollider2D>& t);
    BoxCollider2D() : Collider2D(Kind::Box) {}
    /// Full width and height in the object's local units.
    ColliderField<Vec2> size = Vec2{1, 1};

    ColliderGeometry LocalGeometry(Vec2 scale) const override;
};

}  // namespace engine
