/*
 * Turns recorded frame numbers into scripted input and steps the engine until the run ends. The
 * constructors queue taps and keys in one shared input script, Attach hands that script to the
 * engine, and Play advances the frames and reads the result through Observe. Play does not attach
 * anything itself, so Attach has to come first for the taps to arrive.
 */
#include "game/level/TapReplay.h"

#include "engine/input/InputActions.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/hud/UI.h"
#include "game/level/BestRun.h"
#include "game/player/PlayerController.h"

namespace game {

TapReplay::TapReplay(const std::vector<int>& frames) {
    for (int f : frames) Tap(f);
}

TapReplay::TapReplay(const std::vector<int>& frames, const std::vector<engine::TapListKey>& keys) {
    for (int f : frames) Tap(f);
    for (const engine::TapListKey& k : keys) Key(k.frame, k.key);
}

TapReplay::TapReplay(const BestRun& run) {
    for (int f : run.taps) Tap(f);
    for (const BestRun::KeyPress& k : run.keys) Key(k.frame, k.key);
}

void TapReplay::Tap(int frame, engine::Vec2 pixels) {
    input_.Tap(frame, pixels);
}

void TapReplay::Key(int frame, engine::Key key) {
    input_.KeyTap(frame, key);
    using K = engine::Key;
    // Escape is not in this list, so it stays a key press without a pointer tap.
    for (K tap : {K::Up, K::W, K::Z, K::X, K::Enter, K::PadA})
        if (key == tap) input_.Tap(frame, engine::InputActions::kKeyTapPosition);
}

void TapReplay::Attach(engine::Engine& engine) {
    engine.GetSystem<engine::Input>().SetSource(&input_);
}

TapReplay::Outcome TapReplay::Observe() {
    Outcome o;
    o.frame = engine::Engine::Current().frameCount();
    auto* p = engine::FindObjectOfType<PlayerController>();
    if (!p) return o;
    o.hasRabbit = true;
    o.portal = p->lvlCompleted;
    // Reaching the portal wins: with both flags set, the outcome reports the portal and no death.
    o.dead = p->gameOver && !p->lvlCompleted;
    if (auto* ui = engine::FindObjectOfType<UI>()) {
        o.keys = ui->keysCollected;
        o.carrots = ui->carrotsCollected;
    }
    return o;
}

TapReplay::Outcome TapReplay::Play(engine::Engine& engine, int lastFrame) {
    constexpr float kFrame = 1.0f / 60.0f;
    // The rabbit is looked up again only when it is gone (a load replaced the level) or not there yet.
    engine::Ref<PlayerController> rabbit;
    // The limit is an absolute frame count, not a number of frames to run: starting at 100 with a
    // limit of 160 leaves 60. The end check comes before the step, so an already finished run
    // advances nothing.
    while (engine.frameCount() < lastFrame) {
        PlayerController* p = rabbit.get();
        if (!p) rabbit = p = engine::FindObjectOfType<PlayerController>();
        if (p && (p->lvlCompleted || p->gameOver)) break;
        engine.RunFrame(kFrame);
    }
    return Observe();
}

}  // namespace game
