#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UILayout.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !destroyRequested() &&
           UILayout::GroupsAllowInteraction(gameObject());
}

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    clicked.Raise();
}

Graphic* Button::target() const {
    if (targetGraphic.wasSet()) return targetGraphic.get();
    for (auto& c : gameObject().components())
        if (Graphic* g = UILayout::AsGraphic(c.get()); g && !g->destroyRequested()) return g;
    return nullptr;
}

void Button::ApplyTint(bool groupsInteractable, bool pressed) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = target();
    if (!g) return;
    Color c = !(interactable && groupsInteractable) ? colors.disabledColor
              : pressed                             ? colors.pressedColor
                                                    : colors.normalColor;
    float m = colors.colorMultiplier;
    g->tint_ = {std::clamp(c.r * m, 0.0f, 1.0f), std::clamp(c.g * m, 0.0f, 1.0f),
                std::clamp(c.b * m, 0.0f, 1.0f), std::clamp(c.a * m, 0.0f, 1.0f)};
}

void Button::OnDisable() {
    if (transition != Transition::ColorTint) return;
    if (Graphic* g = target()) g->tint_ = Color{};
}

}  // namespace engine
