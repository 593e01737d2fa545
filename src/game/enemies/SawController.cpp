/*
 * Moves a referenced blade object back and forth in its local space and flips direction once it
 * reaches a border, firing an animation trigger shortly before.
 */
#include "game/enemies/SawController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Time.h"

namespace game {

void SawController::Awake() {
    anim = GetComponent<engine::Animator>();
}

void SawController::Update() {
    engine::GameObject* blade = saw.get();
    if (!blade) return;
    engine::Transform& t = blade->transform();
    const engine::Vec2 u = vertical ? transform().up() : transform().right();
    const float step = speed * engine::Time::deltaTime() * (left ? -1.0f : 1.0f);
    engine::Vec3 p = t.localPosition();
    t.SetLocalPosition({p.x + u.x * step, p.y + u.y * step, p.z});

    const float c = vertical ? t.localPosition().y : t.localPosition().x;
    const float L = vertical ? leftBorder.y : leftBorder.x;
    const float R = vertical ? rightBorder.y : rightBorder.x;
    // Reaching a border sets the direction rather than toggling it, so a blade still past the
    // border next frame keeps heading back.
    if (c <= L) {
        left = false;
        bounced = false;
    }
    if (c >= R) {
        left = true;
        bounced = false;
    }
    // With borders 0 and 20, a blade moving right triggers at 14 and one moving left at 6; the
    // flag limits this to once per crossing.
    if (!bounced && ((left && c <= L + kBounceDistance) || (!left && c >= R - kBounceDistance))) {
        bounced = true;
        if (anim) anim->SetTrigger("Bounce");
    }
}

void SawController::Reflect(engine::TypeBuilder<SawController>& t) {
    t.field("vertical", &SawController::vertical)
        .field("leftBorder", &SawController::leftBorder)
        .field("rightBorder", &SawController::rightBorder)
        .field("saw", &SawController::saw)
        .field("speed", &SawController::speed);
}

}  // namespace game
