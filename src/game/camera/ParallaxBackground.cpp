/*
 * Fetches the main camera and the rigid body on that camera's object once, at scene start; both
 * references stay empty when there is no main camera.
 */
#include "game/camera/ParallaxBackground.h"

#include "engine/core/Camera.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void ParallaxBackground::Start() {
    engine::Camera* cam = engine::Camera::main();
    myCamera = cam;
    cameraRigid = cam ? cam->GetComponent<engine::Rigidbody2D>() : nullptr;
}

void ParallaxBackground::Reflect(engine::TypeBuilder<ParallaxBackground>& t) {
    t.field("speed", &ParallaxBackground::speed);
}

}  // namespace game
