/*
 * Turns the rabbit's entry into the trigger into one force on the object's own body, asking the
 * subclass's Push for the direction; without a body nothing happens.
 */
#include "game/level/PushedChildScript.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void PushedChildScript::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
}

void PushedChildScript::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer")) return;
    if (engine::Rigidbody2D* rb = rigid.get())
        rb->AddForce(Push(other.gameObject()) * force, engine::ForceMode2D::Force);
}

}  // namespace game
