#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Collider2D;
}

namespace game {

class Boss3Controller;
class EnemyController;
class barrelController;

/// The trigger box in front of a moving body: turns it at walls and sends a barrel home at a sink.
/// With `checkerType` "Floor" a walking enemy turns at "Floor", "Obstacle" and living "Enemy"
/// objects, a barrel at "Floor" only, the third boss like a walker; the third boss's checker also
/// tells it when it stands in its pen ("BossLocked") and turns it at "CalmWall" marks while it is
/// calm and free.
class EnemyCheckers final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> enemy;
    std::string checkerType;
    std::string enemyType;

private:
    engine::Ref<EnemyController> enemyController;
    engine::Ref<Boss3Controller> boss3Controller;
    engine::Ref<barrelController> barrelController_;

public:
    /// The owner's components, as found when the checker was created (tests and diagnostics).
    EnemyController* walker() const { return enemyController.get(); }
    barrelController* barrel() const { return barrelController_.get(); }
    Boss3Controller* boss3() const;

    static void Reflect(engine::TypeBuilder<EnemyCheckers>& t);

private:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
