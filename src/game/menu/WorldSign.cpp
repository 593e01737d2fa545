/*
 * Tells a tap on a world's sign from a drag of the map: the press records where it began and
 * whether it may count, and the release checks the distance before gliding the map.
 */
#include "game/menu/WorldSign.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/menu/MainMenu.h"
#include "game/menu/ScrollRectScript.h"

namespace game {

void WorldSign::Awake() {
    scroller = engine::FindObjectOfType<ScrollRectScript>();
    mainMenu = engine::FindObjectOfType<MainMenu>();
}

void WorldSign::OnMouseDown() {
    pressedAt = engine::Input::Current().pointerPosition();
    const MainMenu* menu = mainMenu.get();
    // A press over the UI or under locked input is refused here for good, as the release can clear
    // tap but not set it.
    tap = !engine::EventSystem::IsPointerOverGameObject() && !(menu && menu->inputLocked());
}

void WorldSign::OnMouseUp() {
    const engine::Vec2 p = engine::Input::Current().pointerPosition();
    const float dx = p.x - pressedAt.x, dy = p.y - pressedAt.y;
    // On a screen 1080 pixels wide the limit is 27; a move of exactly 27 is still a tap.
    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(engine::Screen::width() / 40)) tap = false;
    if (!tap) return;
    if (!scroller) scroller = engine::FindObjectOfType<ScrollRectScript>();
    if (ScrollRectScript* s = scroller.get()) s->GlideToWorld(worldNumber);
}

void WorldSign::Reflect(engine::TypeBuilder<WorldSign>& t) {
    t.field("worldNumber", &WorldSign::worldNumber);
}

}  // namespace game
