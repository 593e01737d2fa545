#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace game {

class MainMenu;
class SavingScript;

/// Lets the player drag the world map sideways and, once the finger is lifted, glides it to the
/// rest position of a world; a drag past a small threshold picks the neighbouring world. When the
/// map opens it glides to the world of the level the marker goes to. Moves its own object (the
/// map's root); the camera stays still.
class ScrollRectScript final : public engine::Behaviour {
public:
    /// Upper and lower bound of the map's x within which a drag moves it.
    float panelOffsetLEFT = 0.0f;
    float panelOffsetRIGHT = 0.0f;

private:
    bool panelMoving = false;
    engine::Vec2 lastPanelPosition{};
    engine::Vec2 snapPosition{};

public:
    /// Rest position of each world, world 1 first.
    std::vector<engine::Vec2> snapPositions;
    /// Share of the remaining distance the glide closes per second (clamped to one frame's worth).
    float snapSpeed = 8.0f;

private:
    engine::Vec2 newTouchPosition{};
    int currentSnapPosition = 0;
    engine::Ref<SavingScript> savingScript;
    engine::Ref<MainMenu> mainMenu;

public:
    /// Handler of the menu's `openLevelSelectEvent`: glides to the marker's world.
    void MovePanelToPlayer();
    /// Glides to the rest position of world index `worldIndex` (0 = world 1); ignores others.
    void GlideToWorld(int worldIndex);
    /// Glide to the world after / before the one the map goes to (the map's arrow buttons, the
    /// wheel); nothing past the last or the first world.
    void NextWorld();
    void PreviousWorld();
    /// Index of the world whose rest position the map glides to (the current one when none).
    int targetWorldIndex() const;

    engine::Vec2 snapTarget() const { return snapPosition; }
    int currentWorldIndex() const { return currentSnapPosition; }
    bool dragging() const { return panelMoving; }

    static void Reflect(engine::TypeBuilder<ScrollRectScript>& t);

private:
    void Awake() override;
    void Update() override;
    void SnapToPosition();
    engine::Vec2 PointerWorld() const;

    // The press that began the current hold: a key's tap, a press on a button over the map or one
    // while the menu ignores input does not drag it.
    bool pressIgnored = false;
    // A glide asked for since the current press began (a world's sign tapped on its release).
    bool glideAsked = false;
};

}  // namespace game
