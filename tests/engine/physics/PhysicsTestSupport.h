/*
 * Builds small scenes for the physics tests and records the callbacks they cause. MakeObject
 * creates an object in the active scene of the current Engine, and Box and BoxBody add components
 * to it, so an Engine has to exist first. ContactLog appends to a vector owned by the test, in
 * order of delivery, which lets a test compare a whole sequence.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

/// Writes each physics callback it receives as "<label>.<Callback>:<other object's name>".
/// Collision records are kept whole for the normal / velocity checks.
class ContactLog final : public engine::Behaviour {
public:
    // The vector is borrowed: it has to outlive this component, so the tests declare it before
    // their Engine.
    ContactLog(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
    std::vector<engine::Collision2D>* collisions = nullptr;
    std::function<void(engine::Collider2D&)> onTriggerEnter;

private:
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        log_->push_back(label_ + ".TriggerEnter:" + other.gameObject().name());
        // Called after the entry is written, so a handler that deactivates or destroys the other
        // object does not lose the record.
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit2D(engine::Collider2D& other) override {
        log_->push_back(label_ + ".TriggerExit:" + other.gameObject().name());
    }
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        log_->push_back(label_ + ".CollisionEnter:" + c.gameObject->name());
        if (collisions) collisions->push_back(c);
    }
    void OnMouseDown() override { log_->push_back(label_ + ".MouseDown"); }
    void OnMouseUp() override { log_->push_back(label_ + ".MouseUp"); }
    std::vector<std::string>* log_;
    std::string label_;
};

inline engine::GameObject* MakeObject(const std::string& name, engine::Vec2 position,
                                      engine::Transform* parent = nullptr) {
    engine::GameObject* g = engine::Engine::Current().activeScene().CreateGameObject(name, parent);
    // Set after the parent is given, and in world units, so a child lands at position wherever its
    // parent is.
    g->transform().SetPosition({position.x, position.y, 0});
    return g;
}

/// A box collider object at `position` (world units) of `size`.
inline engine::BoxCollider2D* Box(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                                  bool trigger = false, engine::Transform* parent = nullptr) {
    auto* box = MakeObject(name, position, parent)->AddComponent<engine::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

/// A dynamic body with a box collider; gravity scale as the rabbit's unless given.
inline engine::Rigidbody2D* BoxBody(const std::string& name, engine::Vec2 position,
                                    engine::Vec2 size = {12, 16}, float gravityScale = 80.0f) {
    engine::GameObject* g = MakeObject(name, position);
    auto* rb = g->AddComponent<engine::Rigidbody2D>();
    rb->gravityScale = gravityScale;
    g->AddComponent<engine::BoxCollider2D>()->size = size;
    return rb;
}

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    // The comparison adds 1 or 0 and matches whole entries, so a longer name with the same
    // beginning is not counted.
    for (const auto& l : log) n += l == entry;
    return n;
}

}  // namespace physics_test
