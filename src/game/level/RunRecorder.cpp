#include "game/level/RunRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/RunStore.h"
#include "engine/ui/Button.h"  // EventSystem.h needs the complete Button
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/hud/UI.h"
#include "game/level/RunGhost.h"
#include "game/level/TapReplay.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
bool& SavesRunsFlag() {
    static bool saves = true;
    return saves;
}
}  // namespace

void RunRecorder::SetSavesRuns(bool saves) {
    SavesRunsFlag() = saves;
}

bool RunRecorder::SavesRuns() {
    return SavesRunsFlag();
}

bool RunRecorder::LoadStoredBest(int level, BestRun& out) {
    if (level <= 0 || !engine::Engine::Exists()) return false;
    std::string why;
    if (BestRun::Load(engine::RunStore::Current(), level, out, why)) return true;
    if (!why.empty())
        engine::Log::Info("the best run of level " + std::to_string(level) + " was refused: " + why);
    return false;
}

RunGhost* RunRecorder::runGhost() const {
    return ghost.get();
}

void RunRecorder::Awake() {
    player = GetComponent<PlayerController>();
    ghost = GetComponentInChildren<RunGhost>(true);
    ui = engine::FindObjectOfType<UI>();
    // Everything a run records is reserved here, so the frames of the run allocate nothing.
    run.taps.reserve(kMaxTaps);
    run.keys.reserve(kMaxKeys);
    run.track.reserve(kMaxTrackFrames + 1);
    run.flags.reserve(kMaxTrackFrames + 1);
}

void RunRecorder::Start() {
    levelFirstFrame = engine::Engine::Current().frameCount();
    if (UI* u = ui.get()) levelNumber = u->sceneNumber();
    run.level = levelNumber;
    hasStored = LoadStoredBest(levelNumber, stored);
    best = hasStored ? stored.frames : 0;
    if (RunGhost* g = ghost.get()) g->Follow(storedBest());
    if (PlayerController* p = player.get()) {
        p->gameStartEvent.Subscribe(this, [this] { OnStartTap(); });
        p->portalCollisionEvent.Subscribe(this, [this] {
            if (runStarted) portalReached = true;
        });
    }
    if (UI* u = ui.get()) {
        u->pauseONEvent.Subscribe(this, [this] {
            if (!runStarted || runFinished) return;
            hold = true;
            RecordKey(engine::Key::Escape);
        });
        // Resume and Continue are the highlighted buttons of their panels, so Enter presses them.
        u->resumeEvent.Subscribe(this, [this] {
            if (runStarted && !runFinished) RecordKey(engine::Key::Enter);
        });
        u->continueEvent.Subscribe(this, [this] {
            if (runStarted && !runFinished) RecordKey(engine::Key::Enter);
        });
    }
}

void RunRecorder::OnStartTap() {
    hold = false;
    if (runStarted) return;
    runStarted = true;
}

void RunRecorder::RecordKey(engine::Key key) {
    const int frame = engine::Engine::Current().frameCount() - levelFirstFrame + 1;
    if (!run.keys.empty() && frame < run.keys.back().frame + 2) {
        // Two panel presses a frame apart cannot be told apart by a replay: the run is not kept.
        overflow = true;
        return;
    }
    if (static_cast<int>(run.keys.size()) >= kMaxKeys) {
        overflow = true;
        return;
    }
    run.keys.push_back({frame, key});
}

bool RunRecorder::TapReplays() {
    // A replay taps at one spot. A press whose spot had the same thing of the interface under it
    // (nothing, or the same full-screen window) does there what it did here; a press on a button
    // elsewhere (pause, resume, continue) is kept as the panel key that does the same instead.
    if (!engine::EventSystem::current()) return true;
    const engine::Vec2 at = engine::Input::Current().pointerPosition();
    if (at == TapReplay::kTapPixels) return true;  // a replay's own tap
    auto& ui = engine::Engine::Current().GetSystem<engine::UISystem>();
    return ui.Raycast(at) == ui.Raycast(TapReplay::kTapPixels);
}

void RunRecorder::Update() {
    if (runFinished || levelNumber <= 0) return;
    tapsBeforeFrame = run.taps.size();
    if (engine::Input::GetMouseButtonDown(0) && TapReplays()) {
        const int frame = engine::Engine::Current().frameCount() - levelFirstFrame + 1;
        if (static_cast<int>(run.taps.size()) < kMaxTaps &&
            (run.taps.empty() || frame >= run.taps.back() + 2))
            run.taps.push_back(frame);
        else
            overflow = true;
    }
}

void RunRecorder::LateUpdate() {
    PlayerController* p = player.get();
    if (runFinished) {
        // Past the portal the ghost runs on to its own end, a frame at a time.
        if (RunGhost* g = ghost.get()) g->ShowFrame(++ghostClock);
        return;
    }
    if (!p || levelNumber <= 0) return;
    // A tutorial window is closed by its own full-screen button: by a tap, which the replay makes
    // too, or by a key, which the replay presses as Enter.
    if (p->cutscene && !wasCutscene) tapsBeforeCutscene = tapsBeforeFrame;
    if (wasCutscene && !p->cutscene && runStarted && run.taps.size() == tapsBeforeCutscene)
        RecordKey(engine::Key::Enter);
    wasCutscene = p->cutscene;
    if (p->cutscene) hold = true;
    if (!runStarted) return;

    // A frame counts when the rabbit was running as it began: its physics step moved the rabbit.
    const bool counts = wasRunning;
    wasRunning = !hold;
    if (counts || run.track.empty()) {
        if (counts) ++clock;
        if (static_cast<int>(run.track.size()) <= kMaxTrackFrames) {
            const engine::Vec3 pos = transform().position();
            uint8_t f = 0;
            if (p->faceRight) f |= BestRun::FaceRight;
            if (p->groundState.groundTouch) f |= BestRun::Ground;
            if (p->groundState.backWallTouch && !p->groundState.groundTouch) f |= BestRun::WallSlide;
            if (p->gameOver) f |= BestRun::Dead;
            run.track.push_back({pos.x, pos.y});
            run.flags.push_back(f);
        } else {
            overflow = true;
        }
    }
    // The ghost is where the best run was at this moment of its own clock.
    ghostClock = clock;
    if (RunGhost* g = ghost.get()) g->ShowFrame(ghostClock);
    if (portalReached) Finish();
}

void RunRecorder::Finish() {
    runFinished = true;
    run.frames = clock;
    if (overflow) {
        // A best must be a run the game can show again; this one cannot be kept whole.
        engine::Log::Info("the run of level " + std::to_string(levelNumber) + " (" +
                          BestRun::FormatTime(clock) +
                          " s) is too long or too crowded to keep as a best run");
        return;
    }
    // A run played from a file or from the store is not the player's own: it is timed, but it
    // neither becomes the best nor claims to be one.
    beatBest = SavesRuns() && (best == 0 || clock < best);
    if (!beatBest) return;
    best = clock;
    if (clock >= 1) engine::RunStore::Current().Put(levelNumber, clock, run.Encode());
}

void RunRecorder::Reflect(engine::TypeBuilder<RunRecorder>& t) {
    (void)t;
}

}  // namespace game
