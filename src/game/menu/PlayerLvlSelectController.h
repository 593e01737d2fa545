#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace game {

/// The map's marker: its trigger notices the level flag it stands on, which makes that level the
/// selected one. The marker created last is `Instance`.
class PlayerLvlSelectController final : public engine::Behaviour {
public:
    using PlayerLvlSelectDelegate = engine::Event<>;

    /// The live marker, or null when none lives.
    static PlayerLvlSelectController* Instance();

    /// Raised each time the marker reaches a level flag.
    PlayerLvlSelectDelegate selectLevelEvent;
    /// Highlight put on the level the marker stands at.
    engine::Ref<engine::GameObject> activeLvl;
    /// The level of the flag the marker last entered; 0 until it meets one.
    int selectedLvl = 0;

    static void Reflect(engine::TypeBuilder<PlayerLvlSelectController>& t);

private:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    static engine::Ref<PlayerLvlSelectController> instance;
};

}  // namespace game
