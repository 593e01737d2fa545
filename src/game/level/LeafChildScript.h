#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

/// Loose foliage with its own body: pushed along its up direction when the rabbit runs through it.
/// Decoration with physics: it never acts on the rabbit.
class LeafChildScript final : public engine::Behaviour {
private:
    engine::Ref<engine::Rigidbody2D> rigid;

public:
    float force = 5;

    static void Reflect(engine::TypeBuilder<LeafChildScript>& t);

private:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
