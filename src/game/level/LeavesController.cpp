/*
 * Lifts a leaf cluster a little each frame and ends it through DestroyGO, which is reached from
 * the menu's level-select event or from the 5-second delayed call.
 */
#include "game/level/LeavesController.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/menu/MainMenu.h"

namespace game {

void LeavesController::OnEnable() {
    // A scene without a menu only has the 5-second limit.
    if (MainMenu* menu = engine::FindObjectOfType<MainMenu>())
        menu->openLevelSelectEvent.Subscribe(this, [this] { DestroyGO(); });
    Invoke("DestroyGO", 5.0f, [this] { DestroyGO(); });
}

void LeavesController::Update() {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    // Scaled by frame time so the rise is independent of frame rate: speed 20 over a 0.05 s frame
    // adds 1 unit.
    p.y += speed * engine::Time::deltaTime();
    t.SetPosition(p);
}

void LeavesController::DestroyGO() {
    // The menu is looked up afresh, so a scene without one simply skips the unsubscribe.
    if (MainMenu* menu = engine::FindObjectOfType<MainMenu>()) menu->openLevelSelectEvent.Unsubscribe(this);
    engine::Destroy(&gameObject());
}

void LeavesController::Reflect(engine::TypeBuilder<LeavesController>& t) {
    t.field("speed", &LeavesController::speed).method("DestroyGO", &LeavesController::DestroyGO);
}

}  // namespace game
