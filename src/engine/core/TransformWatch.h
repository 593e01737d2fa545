#pragma once

namespace engine {

class Transform;

/// Something that keeps a copy of a transform's world pose (a physics body, say) and must hear when
/// that pose may have changed: the transform's own values, an ancestor's, or its parent. A watch
/// sits on one transform at a time (`Transform::Watch`); it costs nothing while nothing moves, and
/// a change costs a call per watch on the changed transform and below it.
class TransformWatch {
public:
    /// The watched transform's world pose may have changed. Main thread; must not add or remove
    /// watches.
    virtual void OnTransformChanged() = 0;
    /// The transform this watches, or null.
    Transform* watched() const { return watched_; }

protected:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) {}  // a copy watches nothing
    TransformWatch& operator=(const TransformWatch&) { return *this; }
    ~TransformWatch() = default;

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatch* next_ = nullptr;
};

}  // namespace engine
