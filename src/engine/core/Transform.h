#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TransformWatch.h"

namespace engine {

/// The change counter of one transform. Every bump also counts in a process-wide total, so a system
/// (physics) can tell in O(1) whether any transform changed since it last looked.
class TransformVersion {
public:
    TransformVersion& operator++() {
        ++value_;
        total_.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    operator uint32_t() const { return value_; }  // NOLINT: reads like the plain counter it replaces
    /// Bumps of every transform since the process started (scenes built on a loader thread count too).
    static uint64_t total() { return total_.load(std::memory_order_relaxed); }

private:
    uint32_t value_ = 0;
    static inline std::atomic<uint64_t> total_{0};
};

/// Position, z rotation (degrees, counter-clockwise) and scale of an object, relative to its parent.
/// World values compose through the parent chain (translation, rotation, then per-axis scale).
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    /// World position (world units).
    Vec3 position() const;
    void SetPosition(Vec3 p);
    /// World z rotation in degrees.
    float rotation() const;
    void SetRotation(float degrees);
    /// Product of the scales up the chain.
    Vec3 lossyScale() const;

    /// World direction of the local x axis (unit length; ignores scale).
    Vec2 right() const;
    /// World direction of the local y axis (unit length; ignores scale).
    Vec2 up() const;
    /// Rotates a local direction into world space (no scale, no translation).
    Vec2 TransformDirection(Vec2 d) const;
    /// Maps a local point to world space (scale, rotation, translation).
    Vec3 TransformPoint(Vec3 p) const;
    /// Maps a world point to this transform's local space.
    Vec3 InverseTransformPoint(Vec3 p) const;

    Transform* parent() const { return parent_; }
    /// Reparents, keeping the world position when `worldPositionStays`. Null makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    /// Child by name, or by "a/b/c" path below this transform; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    /// Counter bumped by every change of this transform's local values.
    uint32_t version() const { return version_; }
    /// Changes of any transform's local values since the process started (see `TransformVersion`).
    static uint64_t changeCount() { return TransformVersion::total(); }

    /// Tells `watch` of every later change to this transform's world pose (its values, an
    /// ancestor's, a new parent). A watch on another transform moves here. Does not allocate.
    void Watch(TransformWatch& watch);
    /// Stops telling `watch` (nothing when it does not watch this transform).
    void Unwatch(TransformWatch& watch);
    /// True when a watch sits on this transform or below it (a collider or a body rides on it).
    bool hasWatches() const { return watchesBelow_ > 0; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    void Changed();
    void NotifyWatches();
    /// Adds `n` to the watch count below this transform and its ancestors.
    void AddWatchesBelow(int n);

    /// Brings `chainSerial_` up to date with this transform's values and its ancestors'.
    void RefreshChain() const;

    std::vector<Transform*> children_;
    TransformVersion version_;
    // The world position of a child is worth keeping: it costs a rotation per ancestor. A serial
    // (unique in the process) names each state of the chain of local values up to the root; the
    // kept position holds while the serial does.
    mutable uint64_t chainSerial_ = 0;
    mutable uint32_t chainVersion_ = 0;  // this transform's version when the serial was given
    mutable const Transform* chainParent_ = nullptr;
    mutable uint64_t chainParentSerial_ = 0;
    mutable uint64_t positionSerial_ = 0;  // the serial the kept position was found for
    mutable Vec3 position_{};
    TransformWatch* watches_ = nullptr;  // the watches on this transform (a list through `next_`)
    uint32_t watchesBelow_ = 0;          // watches on this transform and every one below it
};

}  // namespace engine
