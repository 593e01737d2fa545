#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// A cluster of leaves floating up over the main menu. It lives at most 5 seconds and goes at
/// once when the world map opens.
class LeavesController final : public engine::Behaviour {
public:
    /// Rising speed, world units per second.
    float speed = 0;

    /// Drops the menu subscription and destroys the cluster.
    void DestroyGO();

    static void Reflect(engine::TypeBuilder<LeavesController>& t);

private:
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
