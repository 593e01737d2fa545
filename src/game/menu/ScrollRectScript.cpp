/*
 * Moves the world map's root by drag, wheel or request and lets it glide to a world's rest
 * position. Each frame Update either drags the map or calls SnapToPosition, which closes part of
 * the distance to snapPosition. Drags, arrow buttons, the wheel and the opening of the map all
 * work by changing that one target. currentSnapPosition follows where the map really is and is
 * updated only while gliding, so during a drag it still names the world the drag began from.
 */
#include "game/menu/ScrollRectScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/EventSystem.h"
#include "game/menu/MainMenu.h"
#include "game/menu/Worlds.h"
#include "game/services/SavingScript.h"

namespace game {

void ScrollRectScript::Awake() {
    savingScript = engine::FindObjectOfType<SavingScript>();
    if (!savingScript) savingScript = SavingScript::Instance();
    mainMenu = engine::FindObjectOfType<MainMenu>();
    if (MainMenu* m = mainMenu.get())
        m->openLevelSelectEvent.Subscribe(this, [this] { MovePanelToPlayer(); });
}

engine::Vec2 ScrollRectScript::PointerWorld() const {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vec2 p = engine::Input::Current().pointerPosition();
    // Without a main camera the result is in screen pixels; the drag in Update does not run in
    // that case.
    return cam ? cam->ScreenToWorldPoint({p.x, p.y, 0}).xy() : p;
}

void ScrollRectScript::Update() {
    const engine::Input& in = engine::Input::Current();
    const engine::Camera* cam = engine::Camera::main();
    if (in.pointerPressed()) {
        glideAsked = false;
        const MainMenu* menu = mainMenu.get();
        // Decided once, when the press begins, and kept until release. A press that starts on a
        // button therefore never turns into a drag, even if the pointer slides off it.
        pressIgnored = in.pointerPosition() == engine::InputActions::kKeyTapPosition ||
                       engine::EventSystem::IsPointerOverGameObject() || (menu && menu->inputLocked());
        // Starting from the pointer's own position makes the first step zero, so the map does not
        // jump when touched.
        if (!pressIgnored) lastPanelPosition = PointerWorld();
    }
    if ((in.pointerHeld() || panelMoving) && !pressIgnored && cam) {
        panelMoving = true;
        engine::Transform& t = transform();
        engine::Vec3 pos = t.position();
        // Both bounds are exclusive. Once the map is on or past one, dragging no longer moves it,
        // and only the glide after release brings it back.
        if (pos.x > panelOffsetRIGHT && pos.x < panelOffsetLEFT) {
            newTouchPosition = PointerWorld();
            // The difference is old minus new and is subtracted below, so the map follows the
            // pointer. Going from x 10 to 13 with dpi 320 and orthographic size 160 gives -3 * 2 /
            // 320 * 160 = -3, which moves an unrotated map 3 to the right.
            const float d = (lastPanelPosition.x - newTouchPosition.x) * 2.0f / engine::Screen::dpi() *
                            cam->orthographicSize;
            const engine::Vec2 w = t.TransformDirection({d, 0});
            pos.x -= w.x;
            pos.y -= w.y;
            t.SetPosition(pos);
            lastPanelPosition = newTouchPosition;
        }
        // The threshold: a fortieth of the view's half width.
        const float b = cam->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height()), 0})
                            .x /
                        40.0f;
        // A world asked for by this very press (its sign tapped) stands; the drag chooses otherwise.
        if (!glideAsked && currentSnapPosition >= 0 &&
            currentSnapPosition < static_cast<int>(snapPositions.size())) {
            // Moving the map left brings up the next world. With a rest position at x -200 and b =
            // 4, the next world is chosen below -204 and the previous one above -196; in between
            // the target keeps its value. As currentSnapPosition stands still during the drag, one
            // drag goes at most one world.
            const engine::Vec2 s = snapPositions[static_cast<size_t>(currentSnapPosition)];
            const float x = t.position().x;
            if (x < s.x - b && currentSnapPosition + 1 < static_cast<int>(snapPositions.size()))
                snapPosition = snapPositions[static_cast<size_t>(currentSnapPosition + 1)];
            else if (x > s.x + b && currentSnapPosition > 0)
                snapPosition = snapPositions[static_cast<size_t>(currentSnapPosition - 1)];
        }
    } else {
        SnapToPosition();
    }
    // Handled after the drag branch, so the frame of the release still counts as dragging and the
    // glide starts on the next one.
    if (in.pointerReleased()) {
        panelMoving = false;
        pressIgnored = false;
    }

    // The wheel turns the map one world per notch.
    const engine::Vec2 wheel = in.scrollDelta();
    // The vertical wheel wins over the horizontal one, whose sign is turned: y below 0 or x above
    // 0 leads to the next world.
    const float turn = wheel.y != 0 ? wheel.y : -wheel.x;
    const MainMenu* menu = mainMenu.get();
    if (turn != 0 && !panelMoving && !(menu && menu->inputLocked()) &&
        !engine::EventSystem::IsPointerOverGameObject()) {
        if (turn < 0)
            NextWorld();
        else
            PreviousWorld();
    }
}

void ScrollRectScript::SnapToPosition() {
    engine::Transform& t = transform();
    engine::Vec3 pos = t.position();
    // When no rest position lies within 155, the index keeps its last value; when several do, the
    // last in the list wins.
    for (size_t i = 0; i < snapPositions.size(); ++i)
        if (std::abs(pos.x - snapPositions[i].x) <= 155.0f) currentSnapPosition = static_cast<int>(i);
    // At speed 8 and a frame of 0.025 s, k is 0.2: a map 100 away moves 20, then 16 of the
    // remaining 80. The upper limit of 1 makes a long frame land on the target instead of
    // overshooting it.
    const float k = std::clamp(snapSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    t.SetPosition({pos.x + (snapPosition.x - pos.x) * k, pos.y + (snapPosition.y - pos.y) * k, 0});
}

void ScrollRectScript::MovePanelToPlayer() {
    SavingScript* store = savingScript.get();
    if (!store) store = SavingScript::Instance();
    if (!store) return;
    const int s = store->lastCompletedStage;
    // The marker goes to level S + 1; after the finale it stays at level 54, in world 10.
    const int world = s == Worlds::kLastLevel ? Worlds::kCount : Worlds::Of(s + 1);
    if (s < 0 || world == 0) return;
    GlideToWorld(world - 1);
}

void ScrollRectScript::GlideToWorld(int worldIndex) {
    if (worldIndex < 0 || worldIndex >= static_cast<int>(snapPositions.size())) return;
    snapPosition = snapPositions[static_cast<size_t>(worldIndex)];
    // Keeps a drag still in progress from replacing this target until the next press clears the
    // flag.
    glideAsked = true;
}

int ScrollRectScript::targetWorldIndex() const {
    // Exact comparison works because the drag and GlideToWorld copy the target from this very
    // list.
    for (size_t i = 0; i < snapPositions.size(); ++i)
        if (snapPositions[i] == snapPosition) return static_cast<int>(i);
    return currentSnapPosition;
}

void ScrollRectScript::NextWorld() {
    const MainMenu* menu = mainMenu.get();
    if (menu && menu->inputLocked()) return;
    // Counts from the target and not from the map's place, so two quick calls at world 1 lead to
    // world 3. An index past either end is dropped by GlideToWorld.
    GlideToWorld(targetWorldIndex() + 1);
}

void ScrollRectScript::PreviousWorld() {
    const MainMenu* menu = mainMenu.get();
    if (menu && menu->inputLocked()) return;
    GlideToWorld(targetWorldIndex() - 1);
}

void ScrollRectScript::Reflect(engine::TypeBuilder<ScrollRectScript>& t) {
    t.field("panelOffsetLEFT", &ScrollRectScript::panelOffsetLEFT)
        .field("panelOffsetRIGHT", &ScrollRectScript::panelOffsetRIGHT)
        .field("snapPositions", &ScrollRectScript::snapPositions)
        .field("snapSpeed", &ScrollRectScript::snapSpeed)
        .method("MovePanelToPlayer", &ScrollRectScript::MovePanelToPlayer)
        .method("GlideToWorld", &ScrollRectScript::GlideToWorld)
        .method("NextWorld", &ScrollRectScript::NextWorld)
        .method("PreviousWorld", &ScrollRectScript::PreviousWorld);
}

}  // namespace game
