#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Rides on the level camera (the sky and the far hills under it) and grows with the camera's zoom,
/// so that a boss scene's wide view is covered as the standard view is. At the standard zoom its
/// scale is 1.
class ZoomScaler final : public engine::Behaviour {
public:
    /// The scale for the camera's current size: its width against the standard 267 units.
    static float ScaleFor(float orthographicSize, float aspect);

    static void Reflect(engine::TypeBuilder<ZoomScaler>& t);

private:
    void LateUpdate() override;
};

}  // namespace game
