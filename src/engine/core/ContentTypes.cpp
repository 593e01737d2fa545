/*
 * Teaches a type registry which fields content may set on the interface, animation and audio
 * components, and how some of their values are read from JSON. The FieldTraits specialisations
 * turn a JSON value into a member and answer with an empty string on success or with the problem
 * as text. They stand above the registration code because C++ wants an explicit specialisation
 * declared before its first use. RegisterContentTypes first fills the enum name tables, then asks
 * Fields for builders and chains the fields onto them. The CircleCover setters go to
 * AnimationBindings instead, whatever the registry already holds.
 */
#include "engine/core/ContentTypes.h"

#include <optional>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/CircleCover.h"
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

/// A particle value: a number (a constant) or [min, max].
template <>
struct FieldTraits<ParticleSystem::MinMax> {
    // Goes into the message for a value of neither form, so it has to describe both.
    static std::string Name() { return "number or [min, max]"; }
    // The JSON type picks the form: 2 becomes {2, 2}, and [1, 3] becomes {1, 3} in the order
    // written. A constant is thus stored as a range with equal ends.
    static std::string Load(ParticleSystem::MinMax& out, const void* json, LoadContext& ctx) {
        if (std::string_view(FieldJson::TypeName(json)) == "number") {
            float v = 0;
            // `out` is assigned even when the number fails to load, so the returned text, not
            // `out`, tells whether it worked.
            std::string e = FieldTraits<float>::Load(v, json, ctx);
            out = {v, v};
            return e;
        }
        Vec2 range;
        // The pair is read as a Vec2, with x as the minimum and y as the maximum. The error text
        // of that loader is replaced by one built from Name(), which mentions the plain number
        // too.
        if (std::string e = FieldTraits<Vec2>::Load(range, json, ctx); !e.empty())
            return FieldJson::WrongType(json, Name());
        out = {range.x, range.y};
        return {};
    }
};

/// A seed: a whole number 0 or more.
template <>
struct FieldTraits<uint32_t> {
    static std::string Name() { return "unsigned int"; }
    // The value passes through an int, so the largest seed that can arrive is 2147483647, half the
    // range of the member.
    static std::string Load(uint32_t& out, const void* json, LoadContext& ctx) {
        int v = 0;
        if (std::string e = FieldTraits<int>::Load(v, json, ctx); !e.empty()) return e;
        // Must come before the cast, which would turn -1 into 4294967295 without complaint.
        if (v < 0) return "expected a whole number 0 or more";
        out = static_cast<uint32_t>(v);
        return {};
    }
};

/// A burst: [time in seconds, count].
template <>
struct FieldTraits<ParticleSystem::Burst> {
    static std::string Name() { return "burst [time, count]"; }
    // Reads [0.5, 20] as time 0.5 and count 20. The count goes through the int loader, the time
    // through the float loader.
    static std::string Load(ParticleSystem::Burst& out, const void* json, LoadContext& ctx) {
        size_t n = 0;
        if (std::string e = FieldJson::ArraySize(json, n, Name()); !e.empty()) return e;
        // An exact length is required before any element is fetched, so elements 0 and 1 are known
        // to exist below and a third value is refused rather than ignored.
        if (n != 2) return "expected a burst [time, count]";
        // On a bad time the count is not read at all, so after an error `out` may be partly
        // filled.
        if (std::string e = FieldTraits<float>::Load(out.time, FieldJson::ArrayElement(json, 0), ctx);
            !e.empty())
            return e;
        return FieldTraits<int>::Load(out.count, FieldJson::ArrayElement(json, 1), ctx);
    }
};

namespace {
// A builder that adds fields to `name`: registering the type when it is unknown, appending to it
// when it has operations only, and nothing when it already declares fields.
template <class T>
std::optional<TypeBuilder<T>> Fields(TypeRegistry& r, const char* name) {
    // The lookup goes by name alone; T is not compared with the type found, so the caller must
    // pair each name with its own class.
    const TypeInfo* known = r.Find(name);
    if (!known) return r.Register<T>(name);
    // All or nothing: one declared field is enough to keep every field of this file away from the
    // type. It also makes a second RegisterContentTypes call on the same registry leave these
    // types alone.
    if (!known->fields.empty()) return std::nullopt;
    // Find hands out a const pointer, but the registry came in as non-const, so its entry may be
    // extended. Building on the entry in place keeps the operations it already has.
    return TypeBuilder<T>(const_cast<TypeInfo&>(*known));
}
}  // namespace

// Each `if (auto t = Fields<...>(...))` block below is skipped as a whole when Fields returns
// nullopt. The enum tables and the CircleCover properties have no such guard and are registered on
// each call.
void RegisterContentTypes(TypeRegistry& r) {
    // The strings are the spellings content uses for the values, so renaming one here breaks files
    // that already contain it. A new enumerator needs an entry of its own before content can name
    // it.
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

    RegisterEnum<ParticleSystem::SimulationSpace>("simulationSpace",
                                                  {{"Local", ParticleSystem::SimulationSpace::Local},
                                                   {"World", ParticleSystem::SimulationSpace::World}});

    // The quoted names are the keys in content and are independent of the C++ member names; a
    // member can be renamed in code as long as its string stays.
    if (auto t = Fields<Animator>(r, "Animator")) {
        t->field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
            .field("speed", &Animator::speed);
    }
    if (auto t = Fields<AudioSource>(r, "AudioSource")) {
        t->field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("loop", &AudioSource::loop)
            .field("mute", &AudioSource::mute)
            .field("playOnAwake", &AudioSource::playOnAwake);
    }
    if (auto t = Fields<ParticleSystem>(r, "ParticleSystem")) {
        using P = ParticleSystem;
        // The type of each member decides which FieldTraits reads it, so changing a member's type
        // also changes the JSON accepted under its key.
        t->field("maxParticles", &P::maxParticles)
            .field("duration", &P::duration)
            .field("looping", &P::looping)
            .field("playOnAwake", &P::playOnAwake)
            .field("startLifetime", &P::startLifetime)
            .field("startSpeed", &P::startSpeed)
            .field("startSize", &P::startSize)
            .field("startRotation", &P::startRotation)
            .field("rotationSpeed", &P::rotationSpeed)
            .field("direction", &P::direction)
            .field("spreadAngle", &P::spreadAngle)
            .field("shapeRadius", &P::shapeRadius)
            .field("gravity", &P::gravity)
            .field("simulationSpace", &P::simulationSpace)
            .field("rateOverTime", &P::rateOverTime)
            .field("bursts", &P::bursts)
            .field("sizeOverLifetimeStart", &P::sizeOverLifetimeStart)
            .field("sizeOverLifetimeEnd", &P::sizeOverLifetimeEnd)
            .field("colorOverLifetimeStart", &P::colorOverLifetimeStart)
            .field("colorOverLifetimeEnd", &P::colorOverLifetimeEnd)
            .field("sprite", &P::sprite)
            .field("sortingLayerName", &P::sortingLayerName)
            .field("sortingOrder", &P::sortingOrder)
            .field("randomSeed", &P::randomSeed);
    }
    // What the circular transition's animations move.
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.radius",
                                                  [](CircleCover& c, float v) { c.radius = v; });
    // x and y are separate properties, each setter leaving the other coordinate alone, so an
    // animation can drive one axis without the other.
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.x",
                                                  [](CircleCover& c, float v) { c.center.x = v; });
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.y",
                                                  [](CircleCover& c, float v) { c.center.y = v; });
    // Only the opacity is animated; red, green and blue keep the values the component was given.
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.color.a",
                                                  [](CircleCover& c, float v) { c.color.a = v; });

    if (auto t = Fields<Button>(r, "Button")) {
        t->field("interactable", &Button::interactable)
            .field("onClick", &Button::onClick)
            .field("transition", &Button::transition)
            .field("targetGraphic", &Button::targetGraphic);
        // Fields may have returned a builder over a type that already has operations but no
        // fields, so "Click" is added only when it is not there yet.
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
    // There are no fields to add, so it is enough that the name is known; an existing registration
    // is left untouched.
    if (!r.Find("EventSystem")) r.Register<EventSystem>("EventSystem");
    if (auto t = Fields<Image>(r, "Image")) {
        // The field type is spelled out for these two members because a pointer to a member
        // inherited from a base class carries that base in its type, which would defeat deduction
        // against Image.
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
    // Color and raycastTarget name their types for the same reason as in Image.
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
