#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

/// Loose decoration with a body of its own (a leaf, a rope segment) that gets a push, once per
/// entry, when the rabbit runs into its trigger volume. Decoration with physics: it never acts on
/// the rabbit. The kinds differ only in the direction of the push.
class PushedChildScript : public engine::Behaviour {
public:
    /// Scales the push (a continuous force for one physics step).
    float force = 5;

protected:
    /// The push, before `force` scales it, for the rabbit object `rabbit`.
    virtual engine::Vec2 Push(const engine::GameObject& rabbit) const = 0;

private:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<engine::Rigidbody2D> rigid;
};

}  // namespace game
