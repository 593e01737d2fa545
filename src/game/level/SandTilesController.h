#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
struct Collision2D;
}  // namespace engine

namespace game {

class UI;

/// A sand tile that crumbles once the rabbit lands on it, is gone half a second later and comes
/// back whole when the rabbit continues after a death.
class SandTilesController final : public engine::Behaviour {
private:
    engine::Ref<engine::Animator> anim;
    engine::Ref<UI> ui;
    bool destroyed = false;
    bool reseted = false;

public:
    /// Brings a crumbled tile back, whole (subscribed to the interface's continue).
    void ResetTile();
    /// Starts the crumble ("Destroy"); the tile hides 0.5 s later. Nothing while it crumbles.
    void DestroyTile();
    /// Hides the tile: it no longer carries anything.
    void SetUnactive();

    bool isDestroyed() const { return destroyed; }
    bool isReseted() const { return reseted; }

    static void Reflect(engine::TypeBuilder<SandTilesController>& t);

private:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

}  // namespace game
