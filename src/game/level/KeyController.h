#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class UI;

/// A key of the level: the rabbit's trigger handler takes it; counted once, removed 0.7 s later.
class KeyController final : public engine::Behaviour {
public:
    /// Counts and removes the key; a second call does nothing.
    void KeyCollected();

    static void Reflect(engine::TypeBuilder<KeyController>& t);

private:
    void Awake() override;

    bool keyCollect = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<UI> ui;
};

}  // namespace game
