/*
 * Adds four camera components to the type registry, each under a string equal to its class name;
 * renaming a class leaves its registered name unchanged.
 */
#include "game/camera/RegisterCamera.h"

#include "engine/core/Reflection.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ParallaxBackground.h"
#include "game/camera/ScreenShake.h"
#include "game/camera/ZoomScaler.h"

namespace game {

void RegisterCamera(engine::TypeRegistry& registry) {
    registry.Add<CameraMovement>("CameraMovement");
    registry.Add<ParallaxBackground>("ParallaxBackground");
    registry.Add<ScreenShake>("ScreenShake");
    registry.Add<ZoomScaler>("ZoomScaler");
}

}  // namespace game
