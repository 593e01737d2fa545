/*
 * Translates SDL events into engine input events, which wait in one queue until the engine
 * collects them for a frame, in the order they arrived. Mouse, first finger, tap keys and the
 * pad's A button share a single pointer through a bit mask of sources: it goes down with the first
 * source and up with the last. Keys and pad buttons pass through lookup switches, and the left
 * stick is turned into direction key presses with separate press and release thresholds. Window
 * and drawable sizes have to be set for mouse and touch positions to come out in output pixels.
 */
#include "render/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/input/InputActions.h"

namespace render {
namespace {
// Keys that stand for a tap, each with its own bit in the pointer's source mask.
struct TapKey {
    SDL_Keycode code;
    engine::Key key;
};
// An entry's index picks its bit, `kKeyBase << index`: Up is 8, W is 16, and the last entry,
// keypad Enter, is 256. The two Enter keys have separate bits, so the pointer stays down until
// both are up. The mask has 32 bits and the first three belong to mouse, touch and pad, which
// leaves room for 29 entries.
constexpr TapKey kTapKeys[] = {{SDLK_UP, engine::Key::Up},        {SDLK_w, engine::Key::W},
                               {SDLK_z, engine::Key::Z},          {SDLK_x, engine::Key::X},
                               {SDLK_RETURN, engine::Key::Enter}, {SDLK_KP_ENTER, engine::Key::Enter}};

// Leaves `out` untouched when it returns false, so callers may read it only after a true result.
// The letters are matched by key code, which follows the keyboard layout, not the physical
// position.
bool MapKey(SDL_Keycode code, engine::Key& out) {
    switch (code) {
        case SDLK_SPACE:
            out = engine::Key::Space;
            return true;
        case SDLK_ESCAPE:
            out = engine::Key::Escape;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = engine::Key::Enter;
            return true;
        case SDLK_UP:
            out = engine::Key::Up;
            return true;
        case SDLK_DOWN:
            out = engine::Key::Down;
            return true;
        case SDLK_LEFT:
            out = engine::Key::Left;
            return true;
        case SDLK_RIGHT:
            out = engine::Key::Right;
            return true;
        case SDLK_w:
            out = engine::Key::W;
            return true;
        case SDLK_a:
            out = engine::Key::A;
            return true;
        case SDLK_s:
            out = engine::Key::S;
            return true;
        case SDLK_d:
            out = engine::Key::D;
            return true;
        case SDLK_z:
            out = engine::Key::Z;
            return true;
        case SDLK_x:
            out = engine::Key::X;
            return true;
        case SDLK_F3:
            out = engine::Key::F3;
            return true;
        case SDLK_F11:
            out = engine::Key::F11;
            return true;
        case SDLK_TAB:
            out = engine::Key::Tab;
            return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            out = engine::Key::Shift;
            return true;
        case SDLK_PAGEUP:
            out = engine::Key::PageUp;
            return true;
        case SDLK_PAGEDOWN:
            out = engine::Key::PageDown;
            return true;
        case SDLK_BACKSPACE:
            out = engine::Key::Backspace;
            return true;
        default:
            return false;
    }
}
// Pad buttons that arrive as engine keys (A also taps, Start is the pause key).
bool MapPadButton(uint8_t button, engine::Key& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = engine::Key::PadA;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = engine::Key::PadB;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = engine::Key::PadX;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = engine::Key::PadY;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = engine::Key::PadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = engine::Key::PadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = engine::Key::PadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = engine::Key::PadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = engine::Key::PadLeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = engine::Key::PadRightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = engine::Key::Escape;
            return true;
        default:
            return false;
    }
}

// The left stick pushed past half way counts as the pad's direction buttons; it lets go below a
// third, so a stick resting near the threshold does not flicker.
constexpr int16_t kStickPress = 16384, kStickRelease = 10923;
}  // namespace

SdlInput::SdlInput() {
    // Room for a busy frame's events; the queue still grows beyond this when it has to.
    pending_.reserve(128);
}

// A 1280 point wide window with a 2560 pixel drawable gives a scale of 2. Drawable sizes are kept
// at 1 or more, and a window size of zero or less falls back to a scale of 1, which avoids
// dividing by zero.
void SdlInput::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
    scaleX_ = windowW > 0 ? static_cast<float>(drawableW_) / windowW : 1.0f;
    scaleY_ = windowH > 0 ? static_cast<float>(drawableH_) / windowH : 1.0f;
}

// SDL's y grows downwards, so it is scaled first and then subtracted from the drawable height. At
// scale 2 with a 1440 pixel high drawable, y = 0 becomes 1440 and y = 700 becomes 40.
engine::Vec2 SdlInput::FromPoints(int x, int y) const {
    return {x * scaleX_, drawableH_ - y * scaleY_};
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the drawable
// size directly and the point scale is not involved.
engine::Vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * drawableW_, drawableH_ - y * drawableH_};
}

// Queues a PointerDown only when nothing held the pointer before. With the mouse down (1),
// pressing W (16) makes the mask 17 and adds no second event.
void SdlInput::Press(uint32_t source, engine::Vec2 pos) {
    bool was = held_ != 0;
    held_ |= source;
    if (!was) pending_.push_back({engine::InputEvent::Type::PointerDown, pos});
}

void SdlInput::Release(uint32_t source, engine::Vec2 pos) {
    // A source that is not holding the pointer is ignored. This covers a button or key let go
    // after `ReleaseAll` already cleared the mask, which would otherwise send a second PointerUp.
    if (!(held_ & source)) return;
    held_ &= ~source;
    // Only the last source to let go lifts the pointer: from 17, releasing the mouse leaves 16 and
    // queues nothing, then releasing W queues the PointerUp.
    if (held_ == 0) pending_.push_back({engine::InputEvent::Type::PointerUp, pos});
}

void SdlInput::Key(engine::Key key, bool down) {
    pending_.push_back({down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp, {}, key});
}

// The result is true also for events that are recognised but queue nothing, such as key repeats
// and extra fingers. Unmapped keys, other mouse buttons and mouse events made from touches give
// false.
bool SdlInput::Handle(const SDL_Event& e) {
    constexpr engine::Vec2 kTap = engine::InputActions::kKeyTapPosition;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A touch already arrives as a finger event; taking its synthesised mouse event too
            // would make it hold the pointer as two sources.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            lastPos_ = FromPoints(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(kMouse, lastPos_);
            else
                Release(kMouse, lastPos_);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            lastPos_ = FromPoints(e.motion.x, e.motion.y);
            // Moves are queued whether or not the button is held, so hovering is reported too.
            pending_.push_back({engine::InputEvent::Type::PointerMove, lastPos_});
            return true;
        case SDL_FINGERDOWN:
            if (fingerDown_) return true;  // only the first finger is the pointer
            fingerDown_ = true;
            primaryFinger_ = e.tfinger.fingerId;
            lastPos_ = FromNormalised(e.tfinger.x, e.tfinger.y);
            Press(kTouch, lastPos_);
            return true;
        case SDL_FINGERMOTION:
            // Other fingers are swallowed. When the first one lifts, a finger still resting on the
            // screen does not take over; the next SDL_FINGERDOWN chooses the new pointer.
            if (!fingerDown_ || e.tfinger.fingerId != primaryFinger_) return true;
            lastPos_ = FromNormalised(e.tfinger.x, e.tfinger.y);
            pending_.push_back({engine::InputEvent::Type::PointerMove, lastPos_});
            return true;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != primaryFinger_) return true;
            fingerDown_ = false;
            lastPos_ = FromNormalised(e.tfinger.x, e.tfinger.y);
            Release(kTouch, lastPos_);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would queue a fresh KeyDown for a key that never went up.
            if (e.key.repeat) return true;
            bool down = e.type == SDL_KEYDOWN;
            engine::Key key;
            bool mapped = MapKey(e.key.keysym.sym, key);
            // A tap key does two jobs: it moves the shared pointer here, and then its engine key
            // is queued below, so the pointer event comes first.
            for (size_t i = 0; i < std::size(kTapKeys); ++i) {
                if (kTapKeys[i].code != e.key.keysym.sym) continue;
                uint32_t bit = kKeyBase << i;
                if (down)
                    Press(bit, kTap);
                else
                    Release(bit, kTap);
            }
            if (mapped) Key(key, down);
            return mapped;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // A taps the pointer and then also goes on as `PadA` through `MapPadButton`.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                if (down)
                    Press(kPad, kTap);
                else
                    Release(kPad, kTap);
            }
            engine::Key key;
            if (!MapPadButton(e.cbutton.button, key)) return e.cbutton.button == SDL_CONTROLLER_BUTTON_A;
            Key(key, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const bool horizontal = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (!horizontal && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
            // Widened to int so that negating the lowest axis value, -32768, gives 32768 instead
            // of overflowing 16 bits.
            const int value = e.caxis.value;
            // Index 0/1: negative / positive end of the axis (left/right, up/down: SDL's y grows down).
            const engine::Key ends[2] = {horizontal ? engine::Key::PadLeft : engine::Key::PadUp,
                                         horizontal ? engine::Key::PadRight : engine::Key::PadDown};
            bool* held = horizontal ? stickX_ : stickY_;
            for (int end = 0; end < 2; ++end) {
                // `along` is how far the stick is pushed towards this end. At -20000 on the x
                // axis, end 0 sees 20000 and PadLeft goes down; at -12000 it stays down, being
                // above 10923; at -10000 it is released. Both ends are checked for each event, so
                // a jump from one side to the other releases the old direction and presses the new
                // one together.
                const int along = end == 0 ? -value : value;
                if (!held[end] && along >= kStickPress) {
                    held[end] = true;
                    Key(ends[end], true);
                } else if (held[end] && along < kStickRelease) {
                    held[end] = false;
                    Key(ends[end], false);
                }
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float x = static_cast<float>(e.wheel.x), y = static_cast<float>(e.wheel.y);
            // SDL reports flipped scrolling with the signs reversed; undoing that gives the engine
            // one convention.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            pending_.push_back({engine::InputEvent::Type::Scroll, {x, y}});
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, as the open call expects. A pad that
            // cannot be opened is not added to the list.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(pad);
                engine::Log::Info(std::string("game controller connected: ") + SDL_GameControllerName(pad));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < pads_.size(); ++i) {
                // On removal `which` is an instance id, not an index, so each open pad is asked
                // for its own id to find the one to close.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
                    SDL_GameControllerClose(pads_[i]);
                    pads_.erase(pads_.begin() + static_cast<long>(i));
                    break;
                }
            }
            // Gives up the A button's hold on the pointer, so an unplugged pad cannot keep it
            // down. It does nothing when the pad was not holding it.
            Release(kPad, kTap);
            return true;
        default:
            return false;
    }
}

void SdlInput::OpenControllers() {
    // Connected pads also arrive as SDL_CONTROLLERDEVICEADDED events at start; those open them.
    if (SDL_NumJoysticks() <= 0) engine::Log::Info("no game controller connected");
}

// The mask is cleared in one go and a single PointerUp is queued at the last mouse or finger
// position, however many sources were holding. These events follow whatever is already waiting and
// leave with the next `Feed`.
void SdlInput::ReleaseAll() {
    if (held_) {
        held_ = 0;
        pending_.push_back({engine::InputEvent::Type::PointerUp, lastPos_});
    }
    fingerDown_ = false;
    stickX_[0] = stickX_[1] = stickY_[0] = stickY_[1] = false;
    // Engine keys are not tracked as held here, so every one gets a KeyUp, including those that
    // were not down.
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
        pending_.push_back({engine::InputEvent::Type::KeyUp, {}, static_cast<engine::Key>(k)});
}

void SdlInput::Feed(int /*frame*/, engine::Input& input) {
    // Queue order is kept, so a press and release within one frame reach the engine as two events
    // in that order.
    for (const engine::InputEvent& e : pending_) input.Queue(e);
    pending_.clear();
}

}  // namespace render
