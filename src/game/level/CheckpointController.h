#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class PlayerController;

/// A checkpoint: the living rabbit passing it makes it the place to return to after death.
class CheckpointController final : public engine::Behaviour {
public:
    int32_t checkPointNumber = 0;
    int32_t spawnSide = 1;

    static void Reflect(engine::TypeBuilder<CheckpointController>& t);

private:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<PlayerController> playerController;
};

}  // namespace game
