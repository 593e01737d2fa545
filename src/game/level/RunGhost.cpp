/*
 * Plays a recorded track back on a sprite and its animator. Awake finds both and hides the sprite,
 * Follow chooses the run, and each ShowFrame call then places, flips and animates the object from
 * one track entry. The run is held by a bare pointer, so the BestRun must outlive its use here.
 */
#include "game/level/RunGhost.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/platform/KeyValueStore.h"
#include "game/level/BestRun.h"

namespace game {

bool RunGhost::SwitchOn() {
    return !engine::Engine::Exists() || engine::KeyValueStore::Current().GetInt(kSwitchKey, 1) != 0;
}

void RunGhost::SetSwitch(bool on) {
    if (engine::Engine::Exists()) engine::KeyValueStore::Current().SetInt(kSwitchKey, on ? 1 : 0);
}

void RunGhost::Awake() {
    sprite = GetComponent<engine::SpriteRenderer>();
    anim = GetComponent<engine::Animator>();
    // Hidden until a start tap with a run to show.
    if (engine::SpriteRenderer* s = sprite.get()) s->SetEnabled(false);
}

void RunGhost::Follow(const BestRun* r) {
    // An empty track counts as no run, so ShowFrame can rely on at least one entry. The switch is
    // read here and not per frame.
    run = r && !r->track.empty() && SwitchOn() ? r : nullptr;
    lastFrame = -1;
}

bool RunGhost::shown() const {
    const engine::SpriteRenderer* s = sprite.get();
    return s && s->enabled();
}

void RunGhost::ShowFrame(int32_t frame) {
    engine::SpriteRenderer* s = sprite.get();
    if (!run || !s) return;
    const int32_t last = static_cast<int32_t>(run->track.size()) - 1;
    // The final entry is not drawn: a track of 100 entries shows frames 0 to 98 and hides from 99
    // on.
    if (frame < 0 || frame >= last) {
        // Its run has gone through the portal.
        s->SetEnabled(false);
        lastFrame = frame;
        return;
    }
    const size_t i = static_cast<size_t>(frame);
    const engine::Vec2 at = run->track[i];
    const engine::Vec2 from = run->track[i > 0 ? i - 1 : 0];
    transform().SetPosition({at.x, at.y, transform().position().z});
    // A track entry without flags reads as 0: flipped, off the floor and alive.
    const uint8_t f = i < run->flags.size() ? run->flags[i] : 0;
    s->flipX = (f & BestRun::FaceRight) == 0;
    s->SetEnabled(true);
    if (engine::Animator* a = anim.get()) {
        // The rabbit's own animator, fed from the track as the rabbit feeds it from its body.
        const bool moved = frame != lastFrame;
        // Track entries are 1/60 s apart, so a step of 0.1 becomes a speed of 6 per second. A
        // repeated frame means the clock stands, and zero speed keeps the animator from running on
        // the spot.
        a->SetFloat("xSpeed", moved ? std::abs(at.x - from.x) * 60.0f : 0.0f);
        a->SetFloat("ySpeed", moved ? (at.y - from.y) * 60.0f : 0.0f);
        a->SetBool("touchFloor", (f & BestRun::Ground) != 0);
        a->SetBool("wallSlide", (f & BestRun::WallSlide) != 0);
        const bool dead = (f & BestRun::Dead) != 0;
        // The trigger is set only on a change, or it would be set again in each frame the run
        // stayed dead.
        if (dead != wasDead) {
            a->SetBool("Dead", dead);
            a->SetTrigger(dead ? "Death" : "Alive");
        }
        wasDead = dead;
    }
    lastFrame = frame;
}

void RunGhost::Reflect(engine::TypeBuilder<RunGhost>& t) {
    (void)t;
}

}  // namespace game
