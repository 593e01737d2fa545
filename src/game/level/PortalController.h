#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;
class SavingScript;
class UI;

/// The level exit: when the rabbit enters it the level is stored as completed, the end-of-level
/// panel opens 1 s later and the rabbit halts 2 s later.
class PortalController final : public engine::Behaviour {
public:
    /// The level's number (index into the store's per-level lists, 0..54).
    int32_t sceneNumber = 0;

    static void Reflect(engine::TypeBuilder<PortalController>& t);

private:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void LvLCompleted();

    engine::Ref<engine::Animator> anim;
    engine::Ref<PlayerController> playerController;
    engine::Ref<SavingScript> savingScript;
    engine::Ref<UI> ui;
};

}  // namespace game
