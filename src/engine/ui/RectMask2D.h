#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Clips everything below its object to the object's rectangle: widgets are drawn only inside it
/// and the pointer reaches them only there (a list in a scroll view). Nested masks intersect.
/// The object's own widgets are not clipped by it.
class RectMask2D final : public Component {
public:
    static void Reflect(TypeBuilder<RectMask2D>& t);
};

}  // namespace engine
