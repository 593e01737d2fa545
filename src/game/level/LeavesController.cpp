#include "game/level/LeavesController.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void LeavesController::OnEnable() {
    // The main menu's openLevelSelectEvent (the menu found by type) subscribes DestroyGO here once
    // the menu exists; a scene without a menu only has the 5-second limit.
    Invoke("DestroyGO", 5.0f, [this] { DestroyGO(); });
}

void LeavesController::Update() {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    p.y += speed * engine::Time::deltaTime();
    t.SetPosition(p);
}

void LeavesController::DestroyGO() {
    // The menu's openLevelSelectEvent unsubscription joins the subscription above.
    engine::Destroy(&gameObject());
}

void LeavesController::Reflect(engine::TypeBuilder<LeavesController>& t) {
    t.field("speed", &LeavesController::speed).method("DestroyGO", &LeavesController::DestroyGO);
}

}  // namespace game
