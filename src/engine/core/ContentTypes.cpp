#include "engine/core/ContentTypes.h"

#include <optional>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// A builder that adds fields to `name`: registering the type when it is unknown, appending to it
// when it has operations only, and nothing when it already declares fields.
template <class T>
std::optional<TypeBuilder<T>> Fields(TypeRegistry& r, const char* name) {
    const TypeInfo* known = r.Find(name);
    if (!known) return r.Register<T>(name);
    if (!known->fields.empty()) return std::nullopt;
    return TypeBuilder<T>(const_cast<TypeInfo&>(*known));
}
}  // namespace

void RegisterContentTypes(TypeRegistry& r) {
    RegisterEnum<CanvasScaler::ScaleMode>(
        "uiScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                        {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    RegisterEnum<CanvasScaler::ScreenMatchMode>(
        "screenMatchMode", {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                            {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                            {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    RegisterEnum<Image::Type>("image type",
                              {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
    RegisterEnum<Image::FillMethod>("fillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                   {"Vertical", Image::FillMethod::Vertical}});
    RegisterEnum<TextAnchor>("alignment", {{"UpperLeft", TextAnchor::UpperLeft},
                                           {"UpperCenter", TextAnchor::UpperCenter},
                                           {"UpperRight", TextAnchor::UpperRight},
                                           {"MiddleLeft", TextAnchor::MiddleLeft},
                                           {"MiddleCenter", TextAnchor::MiddleCenter},
                                           {"MiddleRight", TextAnchor::MiddleRight},
                                           {"LowerLeft", TextAnchor::LowerLeft},
                                           {"LowerCenter", TextAnchor::LowerCenter},
                                           {"LowerRight", TextAnchor::LowerRight}});
    RegisterEnum<Button::Transition>(
        "transition", {{"None", Button::Transition::None}, {"ColorTint", Button::Transition::ColorTint}});

    if (auto t = Fields<Button>(r, "Button")) {
        t->field("interactable", &Button::interactable)
            .field("onClick", &Button::onClick)
            .field("transition", &Button::transition)
            .field("targetGraphic", &Button::targetGraphic);
        if (!t->info().FindMethod("Click")) t->method("Click", &Button::Click);
    }
    if (auto t = Fields<Canvas>(r, "Canvas")) t->field("sortingOrder", &Canvas::sortingOrder);
    if (auto t = Fields<CanvasGroup>(r, "CanvasGroup")) {
        t->field("alpha", &CanvasGroup::alpha)
            .field("interactable", &CanvasGroup::interactable)
            .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
    if (auto t = Fields<CanvasScaler>(r, "CanvasScaler")) {
        t->field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .field("scaleFactor", &CanvasScaler::scaleFactor)
            .field("referenceResolution", &CanvasScaler::referenceResolution)
            .field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    }
    if (!r.Find("EventSystem")) r.Register<EventSystem>("EventSystem");
    if (auto t = Fields<Image>(r, "Image")) {
        t->field<Color>("color", &Image::color)
            .field<bool>("raycastTarget", &Image::raycastTarget)
            .field("sprite", &Image::sprite)
            .field("preserveAspect", &Image::preserveAspect)
            .field("type", &Image::type)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillAmount", &Image::fillAmount);
    }
    if (auto t = Fields<RectTransform>(r, "RectTransform")) {
        t->field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    }
    if (auto t = Fields<Text>(r, "Text")) {
        t->field<Color>("color", &Text::color)
            .field<bool>("raycastTarget", &Text::raycastTarget)
            .field("text", &Text::text)
            .field("font", &Text::font)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment);
    }
}

}  // namespace engine
