#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A tappable interface control. It clicks when the pointer is released over the same button it
/// was pressed on (leaving and coming back before the release still clicks). The pointer reaches
/// it through a raycast target (usually the `Image` on its object or a child): the topmost target
/// under the pointer decides, and the first enabled Button on that target's object or above it
/// takes the press. A button that is not interactable, or under a canvas group that forbids
/// interaction, takes the press but does nothing.
class Button final : public Component {
public:
    static void Reflect(TypeBuilder<Button>& t);
    enum class Transition { None, ColorTint };
    /// Tints multiplied into the target graphic's colour, by state.
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        /// Multiplies the state colour (all four channels), result clamped to 0..1.
        float colorMultiplier = 1;
    };

    bool interactable = true;
    /// Bound calls (content), run in order on each click.
    CallList onClick;
    /// Code listeners, raised on each click after `onClick`.
    Event<> clicked;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic the colour transition tints; unset: the first Graphic on this object.
    Ref<Graphic> targetGraphic;

    /// `interactable`, enabled, active, and allowed by every canvas group above it.
    bool IsInteractable() const;
    /// Runs the click as a tap would: `onClick`, then `clicked`. Does nothing when not interactable.
    void Click();
    /// The graphic the transition tints (see `targetGraphic`), or null.
    Graphic* target() const;

protected:
    void OnDisable() override;

private:
    friend class UISystem;
    /// Sets the target graphic's tint for the current state (drawing pass).
    void ApplyTint(bool groupsInteractable, bool pressed);
};

}  // namespace engine
