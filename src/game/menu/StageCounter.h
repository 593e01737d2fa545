#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace game {

class PlayerLvlSelectController;
class ScrollRectScript;

/// A world's sign on the map that shows the number of the selected level within the world
/// (1 for its first level) while the marker is in that world, and hides itself otherwise.
class StageCounter final : public engine::Behaviour {
public:
    /// Seconds the "Hide" animation plays before the sign's object is switched off.
    static constexpr float kHideDelay = 0.3f;

    engine::Ref<engine::GameObject> numberSpriteGO;
    /// Entry k shows the number k; entry 0 is never shown.
    std::vector<const engine::Sprite*> numberSprites;

private:
    int levelNumber = 0;

public:
    /// Index of this sign's world in the scroller's `snapPositions` (0 = world 1).
    int worldNumber = 0;
    /// First and last level of this sign's world.
    int visibilityMin = 0;
    int visibilityMax = 0;

private:
    bool visible = false;
    engine::Ref<engine::SpriteRenderer> spriteRen;
    engine::Ref<PlayerLvlSelectController> plLvlSelController;
    engine::Ref<ScrollRectScript> scrollRectScript;
    engine::Ref<engine::Animator> anim;

public:
    /// Handler of the marker's `selectLevelEvent`.
    void ChangeNumber();
    void OnVisible();
    void OnInvisible();
    void HideGO();

    bool shown() const { return visible; }
    /// The number the sign shows (the selected level's place in the world, from 1).
    int number() const { return levelNumber + 1; }

    static void Reflect(engine::TypeBuilder<StageCounter>& t);

private:
    void Awake() override;
    void Start() override;
};

}  // namespace game
