/*
 * Makes the interface known by name to the type registry, the enum tables and the animation
 * bindings. One callback, handed to the registry under the module name "ui", does all the work: it
 * registers the enum names, then the properties clips may drive, then the component types. The
 * names are plain strings, so whatever refers to one has to spell it exactly as it is here.
 */
#include "engine/ui/UIModule.h"

#include <string>
#include <utility>

#include "engine/anim/AnimationBindings.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Pairs each enumerator with its name by hand, so a new enumerator also needs an entry here. The
// first argument names the enum as a whole; "alignment", for instance, is also the name under
// which `Text` reflects its `TextAnchor` field.
void RegisterUIEnums() {
    RegisterEnum<CanvasScaler::ScaleMode>(
        "uiScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                        {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    RegisterEnum<CanvasScaler::ScreenMatchMode>(
        "screenMatchMode", {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                            {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                            {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    RegisterEnum<Image::Type>("imageType",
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
}

// What animation clips may drive on interface widgets, next to the transform and sprite properties
// the animation module knows itself.
void RegisterUiAnimationProperties() {
    // Given a pointer to one channel of `Color`, returns a setter that writes that channel alone.
    // The setter's widget parameter is generic, so the same code serves both `Image` and `Text`.
    auto colour = [](auto member) { return [member](auto& g, float v) { g.color.*member = v; }; };
    // Only the first entry spells out `std::pair`; it fixes the element type for the braced ones
    // after it. The pass for "r" registers "Image.color.r" and "Text.color.r", and the four passes
    // make eight properties.
    for (auto [suffix, member] :
         {std::pair{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}}) {
        AnimationBindings::RegisterFloat<Image>(std::string("Image.color.") + suffix, colour(member));
        AnimationBindings::RegisterFloat<Text>(std::string("Text.color.") + suffix, colour(member));
    }
    AnimationBindings::RegisterFloat<CanvasGroup>("CanvasGroup.alpha",
                                                  [](CanvasGroup& g, float v) { g.alpha = v; });
    // The axes are bound separately, so a clip can move one and leave the other as it is.
    AnimationBindings::RegisterFloat<RectTransform>(
        "RectTransform.anchoredPosition.x", [](RectTransform& r, float v) { r.anchoredPosition.x = v; });
    AnimationBindings::RegisterFloat<RectTransform>(
        "RectTransform.anchoredPosition.y", [](RectTransform& r, float v) { r.anchoredPosition.y = v; });
    // A sprite is swapped whole rather than blended as a number, hence the separate kind of
    // binding.
    AnimationBindings::RegisterSprite<Image>("Image.sprite", [](Image& i, const Sprite* s) { i.sprite = s; });
}

}  // namespace

void RegisterUIModule(TypeRegistry& registry) {
    // A repeated call is harmless only because the registry runs this callback once for each
    // module name. The enum and animation calls take no registry argument, unlike the `Add` calls
    // below them.
    registry.RegisterModule("ui", [](TypeRegistry& r) {
        RegisterUIEnums();
        RegisterUiAnimationProperties();
        // Alphabetical.
        r.Add<Button>("Button");
        r.Add<Canvas>("Canvas");
        r.Add<CanvasGroup>("CanvasGroup");
        r.Add<CanvasScaler>("CanvasScaler");
        r.Add<EventSystem>("EventSystem");
        r.Add<FocusScope>("FocusScope");
        r.Add<Image>("Image");
        r.Add<RectMask2D>("RectMask2D");
        r.Add<RectTransform>("RectTransform");
        r.Add<ScrollRect>("ScrollRect");
        r.Add<Text>("Text");
    });
}

}  // namespace engine
