/*
 * Derives world poses from local values along the parent chain. World setters convert to local
 * values and end in the three local setters, which drop identical writes and otherwise call
 * `Changed()` to bump the version and tell the watches. Only the world position of a child is kept
 * between calls, guarded by the chain serial; rotation and scale are walked up the chain each
 * time.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Serials of transform chains; transforms may be built on a scene loader thread.
std::atomic<uint64_t> nextChainSerial{1};
}  // namespace

Transform::~Transform() {
    // Watches are not owned and may outlive the transform, so each is detached here; `next_` is
    // read before it is cleared.
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->watched_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

void Transform::Changed() {
    ++version_;
    if (watchesBelow_) NotifyWatches();
}

// Descends only into children whose count is above zero, so branches without watches cost one test
// each.
void Transform::NotifyWatches() {
    for (TransformWatch* w = watches_; w; w = w->next_) w->OnTransformChanged();
    for (Transform* c : children_)
        if (c->watchesBelow_) c->NotifyWatches();
}

void Transform::AddWatchesBelow(int n) {
    // A negative `n` wraps when cast to unsigned, and the wrapped addition then lowers the count
    // correctly: 3 plus the cast of -1 gives 2.
    for (Transform* t = this; t; t = t->parent_) t->watchesBelow_ += static_cast<uint32_t>(n);
}

void Transform::Watch(TransformWatch& watch) {
    // Watching the same transform again must stop here, or the watch would be linked and counted
    // twice.
    if (watch.watched_ == this) return;
    if (watch.watched_) watch.watched_->Unwatch(watch);
    watch.watched_ = this;
    watch.next_ = watches_;
    watches_ = &watch;
    AddWatchesBelow(1);
}

void Transform::Unwatch(TransformWatch& watch) {
    if (watch.watched_ != this) return;
    // `link` points at the pointer that leads to the current watch, so the head and later entries
    // are unlinked the same way.
    for (TransformWatch** link = &watches_; *link; link = &(*link)->next_) {
        if (*link != &watch) continue;
        *link = watch.next_;
        break;
    }
    watch.watched_ = nullptr;
    watch.next_ = nullptr;
    AddWatchesBelow(-1);
}

// A write of the value a transform already holds (bit for bit) changes nothing, so it tells nobody:
// game code sets an enemy's facing scale, a platform's resting place and the like every frame, and
// the physics and the animators would look over them again each time.
void Transform::SetLocalPosition(Vec3 p) {
    // Comparing bits rather than values means 0.0 over -0.0 counts as a change, while rewriting
    // the same NaN does not.
    if (std::memcmp(&p, &localPosition_, sizeof p) == 0) return;
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(float d) {
    if (std::memcmp(&d, &localRotation_, sizeof d) == 0) return;
    localRotation_ = d;
    Changed();
}
void Transform::SetLocalScale(Vec3 s) {
    if (std::memcmp(&s, &localScale_, sizeof s) == 0) return;
    localScale_ = s;
    Changed();
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 s = lossyScale();
    Vec2 v = Rotate({p.x * s.x, p.y * s.y}, rotation());
    Vec3 o = position();
    return {o.x + v.x, o.y + v.y, o.z + p.z * s.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Vec3 o = position();
    Vec3 s = lossyScale();
    Vec2 v = Rotate({p.x - o.x, p.y - o.y}, -rotation());
    // An axis scaled to nearly zero has no inverse, so its local coordinate becomes 0 instead of
    // infinity or NaN.
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(p.z - o.z, s.z)};
}

// Refreshes the ancestors first: a change anywhere above gives that ancestor a new serial, which
// no longer matches the one recorded below it, and so on down to this transform. Serials start at
// 1, leaving 0 to mean "none yet" here and "no parent" for a root.
void Transform::RefreshChain() const {
    uint64_t parentSerial = 0;
    if (parent_) {
        parent_->RefreshChain();
        parentSerial = parent_->chainSerial_;
    }
    if (chainSerial_ != 0 && chainVersion_ == version_ && chainParent_ == parent_ &&
        chainParentSerial_ == parentSerial)
        return;
    // Relaxed order is enough because the serial only has to be unique; it publishes no other
    // data.
    chainSerial_ = nextChainSerial.fetch_add(1, std::memory_order_relaxed);
    chainVersion_ = version_;
    chainParent_ = parent_;
    chainParentSerial_ = parentSerial;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    RefreshChain();
    if (positionSerial_ != chainSerial_) {
        position_ = parent_->TransformPoint(localPosition_);
        positionSerial_ = chainSerial_;
    }
    return position_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float d) {
    SetLocalRotation(parent_ ? d - parent_->rotation() : d);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec2 Transform::right() const {
    return Rotate({1, 0}, rotation());
}
Vec2 Transform::up() const {
    return Rotate({0, 1}, rotation());
}
Vec2 Transform::TransformDirection(Vec2 d) const {
    return Rotate(d, rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refuses a parent that is this transform or lies below it, since a cycle would make every
    // walk up the chain endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // The world pose has to be read before the links change, as it depends on the old parent.
    Vec3 world = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    const int watches = static_cast<int>(watchesBelow_);
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        // The watches of this whole subtree leave the old ancestors' counts and join the new
        // ones', so `Changed()` higher up still knows whether to notify.
        if (watches) parent_->AddWatchesBelow(-watches);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (watches) parent_->AddWatchesBelow(watches);
    }
    if (worldPositionStays) {
        SetPosition(world);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent scale of 4 gives local 0.5; under a parent axis near zero
        // the world value is taken as it is.
        auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Needed even when the setters saw no difference: with unchanged local values, a new parent
    // can still move the world pose.
    Changed();
    GameObject::StructureChanged();  // a search up or down the hierarchy may find another answer
    gameObject().OnParentChanged();
}

// Goes down one path part at a time and takes the first child with that name, without trying later
// namesakes if the rest of the path fails. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
