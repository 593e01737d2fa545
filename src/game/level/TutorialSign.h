#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;

/// A tutorial panel closed by a tap; closing it ends the rabbit's tutorial stop.
class TutorialSign final : public engine::Behaviour {
public:
    /// Shows the sign (level content calls it).
    void SignSetActive();
    /// Closes the sign: click, "Close", hidden 0.5 s later; the rabbit waits for the start tap.
    /// A sign already closing ignores it (a quick second tap is the start tap, not another close).
    void SignExit();
    /// Hides the sign's object.
    void SignSetUnactive();

    static void Reflect(engine::TypeBuilder<TutorialSign>& t);

private:
    void Awake() override;
    void OnEnable() override;
    void OnMouseUp() override;

    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::Animator> anim;
    bool closing_ = false;
};

}  // namespace game
