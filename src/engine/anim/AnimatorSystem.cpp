#include "engine/anim/AnimatorSystem.h"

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
}  // namespace

AnimatorSystem::AnimatorSystem() : animators_(256) {}

void AnimatorSystem::PreLateUpdate(float dt) {
    // The camera follows in LateUpdate, after this pass: half a view of margin each way covers its
    // move, and `PrepareDraw` catches what a jump brings into view.
    Bounds view;
    const bool hasView = NearView(0.5f, view);
    bool pending = false;
    // Animators enabled during the pass (by an event) run from the next frame on.
    animators_.Run([&](Animator& a) {
        const bool near = !hasView || view.Contains(a.transform().position().xy());
        a.Evaluate(dt, near);
        pending = pending || a.tracksPending();
    });
    anyPending_ = pending;
}

void AnimatorSystem::PrepareDraw() {
    if (!anyPending_) return;
    Bounds view;
    if (!NearView(0.5f, view)) {
        animators_.Run([](Animator& a) { a.ApplyPending(); });
        return;
    }
    animators_.Run([&](Animator& a) {
        if (a.tracksPending() && view.Contains(a.transform().position().xy())) a.ApplyPending();
    });
}

}  // namespace engine
