#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RaycastHit2D.h"

namespace game {

/// "Both foot rays stand on ground tagged "Floor"" for a body whose own rules never act on it (a
/// barrel rolls off ledges). Each frame only aims the rays; they are cast when the value is first
/// read after that, from where the feet were at that frame. Until a frame aims them it is the
/// stored value (true by default, or as loaded or assigned).
class FootContact final {
public:
    FootContact() = default;
    FootContact(bool value) : value_(value) {}  // NOLINT: reads and writes like the bool it stands for
    FootContact& operator=(bool value) {
        value_ = value;
        aimed_ = false;
        return *this;
    }

    /// Remembers this frame's foot-ray origins and length; the rays wait for the next read.
    void Aim(engine::Vec2 leftOrigin, engine::Vec2 rightOrigin, float length);
    /// Both rays hit colliders tagged "Floor" (cast now if aimed since the last read).
    operator bool() const;  // NOLINT: a bool field that happens to be lazy
    /// The two rays' hits (cast now if aimed since the last read); no hit before the first aim.
    const engine::RaycastHit2D& leftHit() const;
    const engine::RaycastHit2D& rightHit() const;

private:
    void Resolve() const;

    engine::Vec2 left_{};
    engine::Vec2 right_{};
    float length_ = 0;
    mutable bool value_ = true;
    mutable bool aimed_ = false;
    mutable engine::RaycastHit2D leftHit_;
    mutable engine::RaycastHit2D rightHit_;
};

}  // namespace game

/// Loads from scene files as the bool it stands for.
template <>
struct engine::FieldTraits<game::FootContact> {
    static std::string Name() { return "bool"; }
    static std::string Load(game::FootContact& out, const void* json, LoadContext& ctx);
};
