#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerController;

/// The level camera: holds its target at (`deltaX`, `deltaY`) of the screen with critically damped
/// motion, sizes the view so every screen shows the same width (about 267 units at zoom 75), and
/// offers a timed move and a timed zoom for scripted scenes.
class CameraMovement final : public engine::Behaviour {
public:
    float dampTime = 0.15f;

private:
    engine::Vec3 velocity{};

public:
    engine::Ref<engine::GameObject> target;

private:
    engine::Ref<PlayerController> playerController;

public:
    float deltaX = 0.5f;
    float deltaY = 0.5f;
    bool moveYAxis = true;
    bool dropCamera = false;

private:
    engine::Vec3 delta{};

public:
    float duration = 1;
    float movDuration = 1;
    float zoom1 = 0;
    float zoom2 = 0;
    /// Set when the third boss is penned and the camera has come back to the rabbit: the wide view
    /// is over for good, and the arena's trigger entered again after a continue keeps the follow.
    bool boss3ViewOver = false;

private:
    float elapsed = 0;
    float movElapsed = 0;
    bool transition = false;
    bool movTransition = false;

public:
    /// Half-height on a 16:9 screen of the standard zoom 75, scaled by 16/9.
    static constexpr float kStandardHalfHeight169 = 133.33333f;

    /// A routine moving the camera to `newPos`, one step at the end of every frame over
    /// `movDuration` seconds. Start it on the caller's own component.
    engine::Routine ChangeCameraPosition(engine::Vec3 newPos);
    /// A routine changing the zoom from `zoom1` to `zoom2` over `duration` seconds.
    engine::Routine ChangeOrthoSize();
    /// Stops the follow.
    void DropCamera();
    /// The third boss's camera: drop, zoom and move to the boss's arena, once, and never after its
    /// pen closed.
    void ChangePositionBoss3();

    static void Reflect(engine::TypeBuilder<CameraMovement>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    engine::Camera* OwnCamera() const;
    /// How far the camera is from holding `t` at (`deltaX`, `deltaY`) (or at the fixed height).
    engine::Vec3 FollowOffset(engine::Camera& cam, engine::GameObject& t) const;
};

}  // namespace game
