#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/input/Input.h"

namespace render {

/// Turns SDL events into the engine's raw input events (an `InputSource` fed every frame).
///
/// The primary pointer is the left mouse button or the first finger; a finger and a click behave
/// the same, and the mouse events SDL synthesises from touches are ignored. Up, W, Z, X, Enter and
/// a pad's A button press the pointer too, at `InputActions::kKeyTapPosition` (off screen, so
/// never over the interface). Keys arrive as engine keys as well; a pad's Start arrives as Escape,
/// its other buttons and the left stick's four directions as the `Key::Pad…` keys, the mouse
/// wheel as scroll events.
/// Positions are output pixels (the drawable, not window points) with the origin bottom-left.
class SdlInput final : public engine::InputSource {
public:
    SdlInput();

    /// Window size in points and drawable size in pixels, for converting positions.
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    /// Reads one SDL event; returns true when it was an input event it used.
    bool Handle(const SDL_Event& e);
    /// Releases everything held (on focus loss, so no key or pointer stays stuck down).
    void ReleaseAll();

    void Feed(int frame, engine::Input& input) override;

    /// Opens every connected game controller (call once after SDL_INIT_GAMECONTROLLER).
    void OpenControllers();

private:
    enum Source : uint32_t { kMouse = 1, kTouch = 2, kPad = 4, kKeyBase = 8 };
    void Press(uint32_t source, engine::Vec2 pos);
    void Release(uint32_t source, engine::Vec2 pos);
    void Key(engine::Key key, bool down);
    engine::Vec2 FromPoints(int x, int y) const;
    engine::Vec2 FromNormalised(float x, float y) const;

    std::vector<engine::InputEvent> pending_;
    uint32_t held_ = 0;  // sources holding the pointer down
    SDL_FingerID primaryFinger_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 lastPos_{};
    bool stickX_[2] = {false, false}, stickY_[2] = {false, false};  // left stick past its threshold
    float scaleX_ = 1, scaleY_ = 1;
    int drawableH_ = 720, drawableW_ = 1280;
    std::vector<SDL_GameController*> pads_;
};

}  // namespace render
