#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {
class Collider2D;
}

namespace game {

/// A trigger zone that runs the level's list of calls each time the rabbit enters it: once per
/// entry, however many of the rabbit's colliders come in, and again on the next entry (or only the
/// first time, with `once`).
class UniversalTriggerController final : public engine::Behaviour {
public:
    /// The calls, in order: a target object, "Component.Operation" and a fixed argument.
    engine::CallList methods;
    /// Run the list on the first entry only, for good (continues included): a switch that must not
    /// be thrown back, such as the detonator that opens the way out of the fourth boss's keep.
    bool once = false;

private:
    bool blockCollisions = false;
    bool fired = false;

public:
    /// True from the run of the list until the rabbit leaves.
    bool isBlocked() const { return blockCollisions; }

    static void Reflect(engine::TypeBuilder<UniversalTriggerController>& t);

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
