#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/level/BestRun.h"

namespace game {

class PlayerController;
class RunGhost;
class UI;

/// The run's clock and its recording, on the rabbit. The time runs in frames of 1/60 s from the
/// start tap to the portal; deaths, the game-over panel and continues count, the pause does not
/// (nor a tutorial window): from the frame the pause panel opens until the start tap that resumes
/// the run, the clock stands. At the portal the time is set against the level's best in the run
/// store; a faster run (or the first) is stored with its taps and track as the new best.
class RunRecorder final : public engine::Behaviour {
public:
    /// The longest run whose taps and track are kept: twenty minutes. A longer run still has its
    /// time, but it is not stored (nothing is allocated during play).
    static constexpr int kMaxTrackFrames = 72000;
    static constexpr int kMaxTaps = 16384;
    static constexpr int kMaxKeys = 2048;

    /// Whether finished runs may become the stored best. The window's replays turn it off: a run
    /// played from a file is not the player's own. On by default.
    static void SetSavesRuns(bool saves);
    static bool SavesRuns();

    /// The time so far (frames), the final time once `finished()`.
    int32_t runFrames() const { return clock; }
    bool started() const { return runStarted; }
    bool finished() const { return runFinished; }
    /// True while the clock stands (pause, tutorial window) until the next start tap.
    bool holding() const { return hold; }
    /// The level's best before this run ended (0: none), and after it: the new best when this run
    /// beat it.
    int32_t bestFrames() const { return best; }
    /// This run beat the stored best (or was the level's first finished run). A run too long to
    /// keep (see `kMaxTrackFrames`) never does.
    bool newBest() const { return beatBest; }
    /// The stored best run of the level as it was when the level started; null when there is none
    /// or it was refused. The ghost runs it.
    const BestRun* storedBest() const { return hasStored ? &stored : nullptr; }
    /// The engine frame the level started in: its frame 1, the frame the run's taps count from.
    int firstFrame() const { return levelFirstFrame; }
    /// The ghost this run moves (on a child of the rabbit), or null.
    RunGhost* runGhost() const;
    /// The level's number (the portal's), 0 when the level has none.
    int32_t level() const { return levelNumber; }

    /// Reads the stored best of `level` from the run store; false (logging why, once per call) when
    /// there is none or it is damaged or foreign. A refused run is never replayed.
    static bool LoadStoredBest(int level, BestRun& out);

    static void Reflect(engine::TypeBuilder<RunRecorder>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void OnStartTap();
    void Finish();
    void RecordKey(engine::Key key);
    bool TapReplays();

    engine::Ref<PlayerController> player;
    engine::Ref<RunGhost> ghost;
    engine::Ref<UI> ui;
    int32_t levelNumber = 0;
    int levelFirstFrame = 0;
    int32_t clock = 0;
    int32_t ghostClock = 0;
    size_t tapsBeforeCutscene = 0;
    size_t tapsBeforeFrame = 0;
    int32_t best = 0;
    bool runStarted = false;
    bool runFinished = false;
    bool portalReached = false;
    bool hold = false;
    bool wasRunning = false;
    bool wasPaused = false;
    bool wasCutscene = false;
    bool beatBest = false;
    bool overflow = false;
    bool hasStored = false;
    BestRun stored;
    BestRun run;
};

}  // namespace game
