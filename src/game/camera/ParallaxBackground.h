#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Camera;
class Rigidbody2D;
}  // namespace engine

namespace game {

/// A background layer. It only looks up the main camera and the camera's body when the scene
/// starts; the layers' motion is content.
class ParallaxBackground final : public engine::Behaviour {
private:
    engine::Ref<engine::Camera> myCamera;
    engine::Ref<engine::Rigidbody2D> cameraRigid;

public:
    float speed = 0;

    static void Reflect(engine::TypeBuilder<ParallaxBackground>& t);

private:
    void Start() override;
};

}  // namespace game
