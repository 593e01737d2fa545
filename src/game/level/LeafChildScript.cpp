#include "game/level/LeafChildScript.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void LeafChildScript::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
}

void LeafChildScript::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer")) return;
    if (engine::Rigidbody2D* rb = rigid.get())
        rb->AddForce(transform().up() * force, engine::ForceMode2D::Force);
}

void LeafChildScript::Reflect(engine::TypeBuilder<LeafChildScript>& t) {
    t.field("force", &LeafChildScript::force);
}

}  // namespace game
