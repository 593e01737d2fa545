#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

class CameraMovement;
class PlayerController;
class UI;

/// The pursuer: from the rabbit's start tap it keeps pace with the rabbit and pulls itself to 80
/// units behind it, coasts to a stop when the rabbit dies, and halts for good at its "BossStop" mark,
/// where half a second later the camera lets go and its speech box shows.
class BossController final : public engine::Behaviour {
public:
    /// How far behind the rabbit the pursuer pulls itself, world units.
    static constexpr float kBehind = 80.0f;

    float runSpeed = 0;
    bool run = false;
    engine::Ref<engine::GameObject> player;

private:
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Rigidbody2D> playerRigid;
    engine::Ref<CameraMovement> cameraMovement;
    engine::Ref<UI> ui;

public:
    engine::Ref<engine::GameObject> textBox;

    void StartRun();
    void StopRun();
    /// The end of the chase: the camera stops following and the speech box shows.
    void TextBoxSetActive();
    /// After a continue: a pursuer standing ahead of the point 80 units behind the rabbit goes back
    /// to it, so its body never sweeps back through the rabbit.
    void PlaceBehindPlayer();

    static void Reflect(engine::TypeBuilder<BossController>& t);

private:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
