#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace game {

class MainMenu;
class ScrollRectScript;

/// The sign at the entrance of a world on the map: tapping it glides the map to that world. A
/// press that moves more than the screen width / 40 pixels before it is let go is a drag of the
/// map, not a tap, as on the level flags.
class WorldSign final : public engine::Behaviour {
public:
    /// Index of the sign's world in the scroller's `snapPositions` (0 = world 1).
    int worldNumber = 0;

    static void Reflect(engine::TypeBuilder<WorldSign>& t);

private:
    void Awake() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    engine::Ref<ScrollRectScript> scroller;
    engine::Ref<MainMenu> mainMenu;
    engine::Vec2 pressedAt{};
    bool tap = false;
};

}  // namespace game
