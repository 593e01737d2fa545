#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class BestRun;

/// The ghost of the level's best run: a translucent rabbit drawn where the rabbit was at the same
/// moment of that run, frame by frame from the run's track (the run's clock drives it, so it
/// stands while the clock stands). It has no collider and no body: nothing touches it. It shows
/// from the start tap until its run reached the portal, on a sorting layer behind the rabbit, and
/// only when the level has a stored best and the settings switch is on. Lives on a child of the
/// rabbit; the rabbit's `RunRecorder` moves it.
class RunGhost final : public engine::Behaviour {
public:
    /// The settings switch: a key of the key-value store beside the sound switches, outside the
    /// progress layout ("Settings." keys are the player's settings, kept through a progress reset).
    static constexpr const char* kSwitchKey = "Settings.GhostON";
    /// Whether the switch is on (absent: on).
    static bool SwitchOn();
    static void SetSwitch(bool on);

    /// Takes the run to show (null: none; the ghost stays hidden). Called once, when the level starts.
    void Follow(const BestRun* run);
    /// Puts the ghost where the run was at clock frame `frame` (hidden past its end). Allocates nothing.
    void ShowFrame(int32_t frame);
    /// True while the ghost is drawn.
    bool shown() const;
    /// The frame of the run shown last (-1 before the first).
    int32_t frame() const { return lastFrame; }

    static void Reflect(engine::TypeBuilder<RunGhost>& t);

private:
    void Awake() override;

    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::Animator> anim;
    const BestRun* run = nullptr;
    int32_t lastFrame = -1;
    bool wasDead = false;
};

}  // namespace game
