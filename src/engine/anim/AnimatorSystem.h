#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Animator;

/// Runs every active animator once per frame, after Update, the delayed calls and the routines
/// and before LateUpdate, in the order the animators became active. Animators add and remove
/// themselves as they are enabled and disabled (also from inside an animation event).
///
/// An animator far from the view whose state only counts time (no events, no exit times, nothing
/// changed, only picture curves) is put to sleep: the pass no longer visits it, so a frame costs
/// what is near or busy, not the size of the level. The frame lengths it missed are kept (as runs
/// of equal lengths: the game's frames are all one fixed step long, so that is one run for as long
/// as the game runs), and its time is brought up to date with exactly the sums the pass would have
/// made as soon as anything needs it: a parameter or state set by game code, a read of its time,
/// its object moving, or the view coming near it. A sleeper nothing needs costs nothing, however
/// long it sleeps; only when the kept runs fill up (frame lengths that keep changing) is the one
/// asleep longest brought up to date to make room. Waking keeps its place in the pass order.
class AnimatorSystem final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Animation; }
    AnimatorSystem();
    /// Engine use: an animator became active and enabled.
    void Add(Animator& animator);
    /// Engine use: an animator stopped being active and enabled.
    void Remove(Animator& animator);
    /// Number of active animators (asleep or not).
    int count() const { return live_; }
    /// Number of animators the pass visits (the others sleep far from the view).
    int awakeCount() const { return live_ - sleeping_; }

    void PreLateUpdate(float dt) override;
    /// Before a picture is drawn: writes the curves left out by the animators now near the main
    /// camera's view (see `Animator`). The renderer calls it after LateUpdate, when the camera
    /// has moved for the frame. Does not allocate.
    void PrepareDraw();

    /// Engine use: brings a sleeping animator's time up to date and puts it back in the pass.
    void Wake(Animator& animator);
    /// Engine use: brings a sleeping animator's time up to date; it sleeps on.
    void CatchUp(Animator& animator);
    /// Engine use: a sleeping animator's object moved; the next pass files it under its new place
    /// (and wakes it there if that is in view). A barrel rolling far off screen sleeps on.
    void Moved(Animator& animator);

private:
    /// Runs of equal frame lengths kept for sleepers; one asleep since before the newest half of
    /// them is brought up to date and sleeps on.
    static constexpr uint64_t kRuns = 1024;
    /// Passes `first` and on had frame length `dt` (up to the next run's first pass).
    struct Run {
        float dt = 0;
        uint64_t first = 0;
    };

    bool MaySleep(const Animator& a) const;
    void Sleep(Animator& a);
    /// Adds the missed passes up to (not including) pass `until`.
    void Advance(Animator& a, uint64_t until) const;
    /// The pass up to which a sleeper is behind, counted from now.
    uint64_t Now(const Animator& a) const;
    void Unlink(Animator& a);
    void LinkLast(Animator& a);
    void IndexInsert(Animator& a);
    void IndexErase(Animator& a);
    /// Files the sleepers that moved under where they are now.
    void FileMoved();
    /// Wakes the sleepers inside `view`.
    void WakeInView(const Bounds& view);
    void Compact();
    void SetWalked(int slot, bool on);
    /// The first awake slot at or after `from` (`n` when none is below `n`).
    size_t NextWalked(size_t from, size_t n) const;

    std::vector<Animator*> slots_;  ///< in the order they became active; null where one left
    std::vector<uint64_t> walked_;  ///< a bit per slot: visited by the pass (awake)
    std::vector<Animator*> byX_;    ///< the sleepers by the x of their position
    std::vector<Animator*> moved_;  ///< sleepers whose object moved since the last pass
    Animator* oldest_ = nullptr;    ///< the sleepers, longest asleep first
    Animator* newest_ = nullptr;
    std::array<Run, kRuns> runs_{};  ///< the frame lengths of the last passes (run r at r % kRuns)
    uint64_t runCount_ = 0;          ///< runs ever started
    uint64_t pass_ = 0;              ///< number of the pass running or next to run
    int cursor_ = -1;                ///< slot the pass is at (-1 outside the pass)
    int live_ = 0;
    int sleeping_ = 0;
    int holes_ = 0;
    bool anyPending_ = false;
};

}  // namespace engine
