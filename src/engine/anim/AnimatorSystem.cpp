#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <bit>

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
/// The main camera's view grown by `margin` half-views on each side; false without a camera
/// (then everything counts as near).
bool NearView(float margin, Bounds& out) {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 p = cam->transform().position();
    out = {{p.x, p.y}, cam->HalfExtents() * (1.0f + margin)};
    return true;
}

constexpr size_t kRoom = 256;
constexpr size_t kBits = 64;
}  // namespace

AnimatorSystem::AnimatorSystem() {
    slots_.reserve(kRoom);
    walked_.reserve(kRoom / kBits);
    byX_.reserve(kRoom);
}

// ---- membership ----------------------------------------------------------------------------------

void AnimatorSystem::Add(Animator& a) {
    a.system_ = this;
    a.slot_ = static_cast<int>(slots_.size());
    slots_.push_back(&a);
    if (walked_.size() * kBits < slots_.size()) walked_.push_back(0);
    // Every member may fall asleep: room for all of them, made as they come (with the scene).
    if (byX_.capacity() < slots_.size()) byX_.reserve(slots_.capacity());
    if (moved_.capacity() < slots_.size()) moved_.reserve(slots_.capacity());
    SetWalked(a.slot_, true);
    ++live_;
}

void AnimatorSystem::Remove(Animator& a) {
    if (a.system_ != this || a.slot_ < 0) return;
    if (a.moved_) {
        std::erase(moved_, &a);
        a.moved_ = false;
    }
    if (a.asleep_) {
        Unlink(a);
        IndexErase(a);
        a.asleep_ = false;
        --sleeping_;
    }
    if (Transform* t = a.watched()) t->Unwatch(a);
    SetWalked(a.slot_, false);
    slots_[static_cast<size_t>(a.slot_)] = nullptr;
    a.slot_ = -1;
    --live_;
    ++holes_;
    if (cursor_ < 0) Compact();
}

void AnimatorSystem::Compact() {
    // Holes are cheap for the pass (their bits are clear); they are squeezed out once they are
    // as many as the members, so that a member that comes and goes costs no walk of the list.
    if (holes_ < 64 || holes_ < live_) return;
    size_t out = 0;
    std::fill(walked_.begin(), walked_.end(), 0);
    for (Animator* a : slots_) {
        if (!a) continue;
        a->slot_ = static_cast<int>(out);
        slots_[out++] = a;
        if (!a->asleep_) SetWalked(a->slot_, true);
    }
    slots_.resize(out);
    holes_ = 0;
}

size_t AnimatorSystem::NextWalked(size_t from, size_t n) const {
    for (size_t w = from / kBits; w * kBits < n; ++w) {
        uint64_t bits = walked_[w];
        if (w == from / kBits) bits &= ~uint64_t(0) << (from % kBits);
        if (bits) return w * kBits + static_cast<size_t>(std::countr_zero(bits));
    }
    return n;
}

void AnimatorSystem::SetWalked(int slot, bool on) {
    const auto s = static_cast<size_t>(slot);
    const uint64_t bit = uint64_t(1) << (s % kBits);
    if (on)
        walked_[s / kBits] |= bit;
    else
        walked_[s / kBits] &= ~bit;
}

// ---- sleeping ------------------------------------------------------------------------------------

bool AnimatorSystem::MaySleep(const Animator& a) const {
    // The pass would only add the frame's time to such an animator until a parameter or its
    // state is set, its object moves or the view comes near: a quiet state with nothing changed
    // since its last pass, left undrawn far from the view. The pass asks this of every animator it
    // runs: what rules out the ones near the view (their curves were written) is tested first.
    return a.tracksPending_ && a.quiet_ && !a.changed_ && !a.firstStep_ && !a.bindingsStale_ && a.bound_ &&
           a.bound_ == a.runtimeAnimatorController && !a.destroyRequested() && a.isActiveAndEnabled();
}

void AnimatorSystem::Sleep(Animator& a) {
    a.asleep_ = true;
    a.sleptAt_ = pass_ + 1;  // this pass is done
    ++sleeping_;
    SetWalked(a.slot_, false);
    LinkLast(a);
    IndexInsert(a);
    a.transform().Watch(a);  // a move wakes it
}

uint64_t AnimatorSystem::Now(const Animator& a) const {
    // Inside the pass, one the pass has gone by would have had this pass too.
    return cursor_ >= 0 && a.slot_ < cursor_ ? pass_ + 1 : pass_;
}

void AnimatorSystem::Advance(Animator& a, uint64_t until) const {
    if (until <= a.sleptAt_) return;
    // The very sums of the pass's quiet step, frame by frame (`speed` wakes it as it changes).
    const float speed = std::max(0.0f, a.speed.get());
    const double rate = a.current()->speed;
    double time = a.time_;
    // The run holding the first missed pass (runs are kept back to before the oldest sleeper).
    uint64_t lo = runCount_ > kRuns ? runCount_ - kRuns : 0, hi = runCount_ - 1;
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo + 1) / 2;
        if (runs_[mid % kRuns].first <= a.sleptAt_)
            lo = mid;
        else
            hi = mid - 1;
    }
    for (uint64_t r = lo, p = a.sleptAt_; p < until; ++r) {
        const uint64_t end = r + 1 < runCount_ ? std::min(runs_[(r + 1) % kRuns].first, until) : until;
        const double remaining = static_cast<double>(runs_[r % kRuns].dt) * speed;
        if (remaining > 0 && rate > 0)
            for (; p < end; ++p) time = time + remaining * rate;
        p = end;
    }
    a.time_ = time;
    a.passTime_ = time;
    a.tracksPending_ = true;
    a.sleptAt_ = until;
}

void AnimatorSystem::Moved(Animator& a) {
    if (!a.asleep_ || a.moved_) return;
    a.moved_ = true;
    moved_.push_back(&a);  // room for every animator was made as they came
}

void AnimatorSystem::FileMoved() {
    for (Animator* a : moved_) {
        a->moved_ = false;
        if (!a->asleep_) continue;
        const Vec2 now = a->transform().position().xy();
        if (now.x == a->sleepPos_.x) {
            a->sleepPos_ = now;  // the same place in the index
            continue;
        }
        // Still between its neighbours in the index: it keeps its place there.
        auto at = std::lower_bound(byX_.begin(), byX_.end(), a->sleepPos_.x,
                                   [](const Animator* b, float x) { return b->sleepPos_.x < x; });
        while (at != byX_.end() && *at != a) ++at;
        a->sleepPos_ = now;
        if (at == byX_.end()) continue;  // not filed (cannot happen to a sleeper)
        if ((at == byX_.begin() || (*(at - 1))->sleepPos_.x <= now.x) &&
            (at + 1 == byX_.end() || now.x <= (*(at + 1))->sleepPos_.x))
            continue;
        byX_.erase(at);
        IndexInsert(*a);
    }
    moved_.clear();
}

void AnimatorSystem::Wake(Animator& a) {
    if (!a.asleep_) return;
    Advance(a, Now(a));
    Unlink(a);
    IndexErase(a);
    a.asleep_ = false;
    --sleeping_;
    SetWalked(a.slot_, true);
    // The watch goes at its next pass (this may be a watch's own call).
}

void AnimatorSystem::CatchUp(Animator& a) {
    if (!a.asleep_) return;
    Advance(a, Now(a));
    Unlink(a);
    LinkLast(a);
}

void AnimatorSystem::Unlink(Animator& a) {
    (a.olderSleeper_ ? a.olderSleeper_->newerSleeper_ : oldest_) = a.newerSleeper_;
    (a.newerSleeper_ ? a.newerSleeper_->olderSleeper_ : newest_) = a.olderSleeper_;
    a.olderSleeper_ = a.newerSleeper_ = nullptr;
}

void AnimatorSystem::LinkLast(Animator& a) {
    a.olderSleeper_ = newest_;
    a.newerSleeper_ = nullptr;
    (newest_ ? newest_->newerSleeper_ : oldest_) = &a;
    newest_ = &a;
}

void AnimatorSystem::IndexInsert(Animator& a) {
    auto at = std::upper_bound(byX_.begin(), byX_.end(), a.sleepPos_.x,
                               [](float x, const Animator* b) { return x < b->sleepPos_.x; });
    byX_.insert(at, &a);
}

void AnimatorSystem::IndexErase(Animator& a) {
    auto at = std::lower_bound(byX_.begin(), byX_.end(), a.sleepPos_.x,
                               [](const Animator* b, float x) { return b->sleepPos_.x < x; });
    while (at != byX_.end() && *at != &a) ++at;
    if (at != byX_.end()) byX_.erase(at);
}

void AnimatorSystem::WakeInView(const Bounds& view) {
    const float lo = view.center.x - view.extents.x, hi = view.center.x + view.extents.x;
    auto at = std::lower_bound(byX_.begin(), byX_.end(), lo,
                               [](const Animator* b, float x) { return b->sleepPos_.x < x; });
    size_t i = static_cast<size_t>(at - byX_.begin());
    while (i < byX_.size() && byX_[i]->sleepPos_.x <= hi) {
        if (view.Contains(byX_[i]->sleepPos_))
            Wake(*byX_[i]);  // leaves the index: the next one moves into place
        else
            ++i;
    }
}

// ---- the pass ------------------------------------------------------------------------------------

void AnimatorSystem::PreLateUpdate(float dt) {
    if (runCount_ == 0 || runs_[(runCount_ - 1) % kRuns].dt != dt) {
        // Sleepers from before the newest half of the runs are brought up to date and sleep on
        // (the list is in order of their last update within a pass: the half leaves room for that).
        if (runCount_ >= kRuns / 2) {
            const uint64_t keep = runs_[(runCount_ - kRuns / 2) % kRuns].first;
            while (oldest_ && oldest_->sleptAt_ < keep) CatchUp(*oldest_);
        }
        runs_[runCount_ % kRuns] = {dt, pass_};
        ++runCount_;
    }
    // The camera follows in LateUpdate, after this pass: half a view of margin each way covers its
    // move, and `PrepareDraw` catches what a jump brings into view.
    FileMoved();  // before the view wakes those in it
    Bounds view;
    const bool hasView = NearView(0.5f, view);
    if (!hasView)
        while (newest_) Wake(*newest_);  // everything is near
    else if (sleeping_ > 0)
        WakeInView(view);
    bool pending = false;
    // Animators enabled during the pass (by an event) run from the next pass on; one woken by an
    // event is visited in this pass when its turn is still to come.
    const size_t n = slots_.size();
    for (size_t i = NextWalked(0, n); i < n; i = NextWalked(i + 1, n)) {
        cursor_ = static_cast<int>(i);
        Animator& a = *slots_[i];
        const Vec2 pos = a.transform().position().xy();
        const bool near = !hasView || view.Contains(pos);
        a.Evaluate(dt, near);
        if (slots_[i] != &a) continue;  // it left during its own pass
        if (hasView && MaySleep(a)) {
            a.sleepPos_ = pos;
            Sleep(a);
        } else {
            pending = pending || a.tracksPending();
        }
    }
    cursor_ = -1;
    ++pass_;
    anyPending_ = pending || sleeping_ > 0;
    Compact();
}

void AnimatorSystem::PrepareDraw() {
    if (!anyPending_) return;
    FileMoved();  // a sleeper moved into view since the pass is drawn too
    Bounds view;
    const bool hasView = NearView(0.5f, view);
    auto visit = [&](Animator& a) {
        CatchUp(a);
        if (a.tracksPending() && (!hasView || view.Contains(a.transform().position().xy()))) a.ApplyPending();
    };
    const size_t n = slots_.size();
    for (size_t i = NextWalked(0, n); i < n; i = NextWalked(i + 1, n)) visit(*slots_[i]);
    if (!hasView) {
        for (Animator* a = oldest_; a; a = a->newerSleeper_) visit(*a);
        return;
    }
    const float lo = view.center.x - view.extents.x, hi = view.center.x + view.extents.x;
    auto at = std::lower_bound(byX_.begin(), byX_.end(), lo,
                               [](const Animator* b, float x) { return b->sleepPos_.x < x; });
    // Catching up moves a sleeper to the end of the age list, never within this index.
    for (; at != byX_.end() && (*at)->sleepPos_.x <= hi; ++at)
        if (view.Contains((*at)->sleepPos_)) visit(**at);
}

}  // namespace engine
