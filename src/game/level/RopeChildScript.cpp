#include "game/level/RopeChildScript.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void RopeChildScript::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
}

void RopeChildScript::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer")) return;
    engine::Rigidbody2D* rb = rigid.get();
    if (!rb) return;
    const engine::Vec3 self = transform().position();
    const engine::Vec3 rabbit = other.gameObject().transform().position();
    rb->AddForce(engine::Vec2{self.x - rabbit.x, self.y - rabbit.y} * force, engine::ForceMode2D::Force);
}

void RopeChildScript::Reflect(engine::TypeBuilder<RopeChildScript>& t) {
    t.field("force", &RopeChildScript::force);
}

}  // namespace game
