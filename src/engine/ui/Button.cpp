/*
 * Loads a button's colour settings, runs its clicks and tints its graphic. Click and ApplyTint
 * both depend on the `interactable` flag and the canvas groups, but Click asks for the group state
 * itself while ApplyTint receives it from its caller. target() picks the graphic for ApplyTint and
 * OnDisable, so both work on the same one as long as the components and the reference do not
 * change.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UILayout.h"

namespace engine {

/// Button colours: {"normalColor": c, "pressedColor": c, "disabledColor": c, "colorMultiplier": f}, each
/// optional.
template <>
struct FieldTraits<Button::ColorBlock> {
    static std::string Name() { return "colour block"; }
    static std::string Load(Button::ColorBlock& out, const void* json, LoadContext& ctx) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        if (!j.is_object()) return FieldJson::WrongType(json, Name());
        // Loading stops at the first bad entry, with its key put before the message. Entries
        // already read stay in `out`, and absent ones keep the value they had.
        for (auto& [key, value] : j.items()) {
            std::string err;
            if (key == "normalColor")
                err = FieldTraits<Color>::Load(out.normalColor, &value, ctx);
            else if (key == "pressedColor")
                err = FieldTraits<Color>::Load(out.pressedColor, &value, ctx);
            else if (key == "disabledColor")
                err = FieldTraits<Color>::Load(out.disabledColor, &value, ctx);
            else if (key == "colorMultiplier")
                err = FieldTraits<float>::Load(out.colorMultiplier, &value, ctx);
            else
                err = "unknown colour block entry '" + key + "'";
            if (!err.empty()) return key + ": " + err;
        }
        return {};
    }
};

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !destroyRequested() &&
           UILayout::GroupsAllowInteraction(gameObject());
}

void Button::Click() {
    // Tested once per click: an `onClick` call that turns `interactable` off does not keep
    // `clicked` from being raised.
    if (!IsInteractable()) return;
    onClick.Invoke();
    clicked.Raise();
}

Graphic* Button::target() const {
    // A reference that was set decides alone, even when it now yields null; the search below is
    // only for one never set.
    if (targetGraphic.wasSet()) return targetGraphic.get();
    for (auto& c : gameObject().components())
        if (Graphic* g = UILayout::AsGraphic(c.get()); g && !g->destroyRequested()) return g;
    return nullptr;
}

void Button::ApplyTint(bool groupsInteractable, bool pressed) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = target();
    if (!g) return;
    // Disabled wins over pressed. With a multiplier of 1.5 the default disabled colour gives 0.78
    // * 1.5 = 1.17, clamped to 1, and alpha 0.5 * 1.5 = 0.75.
    Color c = !(interactable && groupsInteractable) ? colors.disabledColor
              : pressed                             ? colors.pressedColor
                                                    : colors.normalColor;
    float m = colors.colorMultiplier;
    g->tint_ = {std::clamp(c.r * m, 0.0f, 1.0f), std::clamp(c.g * m, 0.0f, 1.0f),
                std::clamp(c.b * m, 0.0f, 1.0f), std::clamp(c.a * m, 0.0f, 1.0f)};
}

void Button::OnDisable() {
    if (transition != Transition::ColorTint) return;
    // Puts the default tint back, so the last pressed or disabled colour does not stay on the
    // graphic.
    if (Graphic* g = target()) g->tint_ = Color{};
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("transition", &Button::transition)
        .field("colors", &Button::colors)
        .field("targetGraphic", &Button::targetGraphic)
        .method("Click", &Button::Click);
}

}  // namespace engine
