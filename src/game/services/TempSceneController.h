#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// The boot scene's only logic: 0.1 s after the scene starts, the menu scene (build index 1)
/// replaces it.
class TempSceneController final : public engine::Behaviour {
public:
    static constexpr float kBootDelay = 0.1f;

    static void Reflect(engine::TypeBuilder<TempSceneController>& t);

private:
    void Start() override;
};

}  // namespace game
