#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Position, z rotation (degrees, counter-clockwise) and scale of an object, relative to its parent.
/// World values compose through the parent chain (translation, rotation, then per-axis scale).
class Transform final : public Component {
public:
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

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
};

}  // namespace engine
