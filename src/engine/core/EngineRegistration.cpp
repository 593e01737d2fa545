/*
 * Tells a `TypeRegistry` which engine components exist and which of their members can be set by
 * name. `RegisterEngineComponents` drives it: it installs loaders, enum names, the animation and
 * audio modules and the animatable interface properties, then registers the component types. Most
 * types go through the local `Add`, which creates a `TypeBuilder` and hands it to the matching
 * `Reflect...` function to bind names to pointers to members. The `FieldTraits` specializations
 * convert JSON into field kinds that need their own rules; they report trouble as a returned
 * string, and an empty string means success.
 */
#include "engine/core/EngineRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/SynthClipLoader.h"
#include "engine/core/Camera.h"
#include "engine/core/CircleCover.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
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

// Field kinds that only engine components use.

/// A particle range: a number, or [min, max].
template <>
struct FieldTraits<ParticleSystem::MinMax> {
    // Handed to `FieldJson::WrongType` below, so it describes the JSON shapes that are accepted
    // rather than the C++ type.
    static std::string Name() { return "number or [min, max]"; }
    // `json` must point to an `nlohmann::ordered_json`: the cast from `void` cannot check this,
    // and any other JSON type behind the pointer would be undefined behaviour.
    static std::string Load(ParticleSystem::MinMax& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        // A lone number uses the one-argument constructor, so 1.5 becomes `MinMax(1.5f)`.
        if (j.is_number()) {
            out = ParticleSystem::MinMax(j.get<float>());
            return {};
        }
        // The size is tested before the elements because indexing a const JSON array past its end
        // is undefined. [1, 3] becomes `MinMax(1, 3)`, while [1], [1, 2, 3] and [1, "3"] fall
        // through to the error.
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            out = ParticleSystem::MinMax(j[0].get<float>(), j[1].get<float>());
            return {};
        }
        // On this path `out` has not been touched, so it keeps the value it had before the call.
        return FieldJson::WrongType(json, Name());
    }
};

/// A burst: [seconds, particles] or {"time": seconds, "count": particles}.
template <>
struct FieldTraits<ParticleSystem::Burst> {
    static std::string Name() { return "burst [time, count]"; }
    // Reduces both spellings to a pair of pointers, so the type checks and the conversion are
    // written once. [0.5, 20] and {"time": 0.5, "count": 20} give the same burst.
    static std::string Load(ParticleSystem::Burst& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        // Both stay null when neither shape matches, which the check below turns into a type
        // error.
        const nlohmann::ordered_json *time = nullptr, *count = nullptr;
        if (j.is_array() && j.size() == 2) {
            time = &j[0];
            count = &j[1];
        } else if (j.is_object() && j.size() == 2 && j.contains("time") && j.contains("count")) {
            // Reading a missing key from a const JSON object is undefined, so `contains` has to
            // come first. Asking for exactly two entries also refuses extra keys: an object with
            // "time", "count" and a third entry ends as a type error.
            time = &j["time"];
            count = &j["count"];
        }
        // The null tests must stay on the left, since the later ones dereference the pointers. The
        // time may be whole or fractional, but the count must be stored as an integer: 20 passes
        // and 20.0 does not.
        if (!time || !count || !time->is_number() || !count->is_number_integer())
            return FieldJson::WrongType(json, Name());
        out.time = time->get<float>();
        out.count = count->get<int>();
        // Zero is accepted. For [0.5, -3] the values have already been written to `out` when the
        // message is returned, so failure shows in the message and not in an unchanged `out`.
        return out.count < 0 ? "a burst count cannot be negative" : std::string();
    }
};

// Whole numbers from zero up; negative numbers, fractions and strings are refused as the wrong
// type.
template <>
struct FieldTraits<uint32_t> {
    static std::string Name() { return "unsigned int"; }
    static std::string Load(uint32_t& out, const void* json, LoadContext&) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        // JSON built in code from a signed C++ integer is held as signed even when it is positive,
        // so the first test alone would refuse it. The second lets a signed 7 through and still
        // stops -1; 7.0 is a floating-point value and fails both.
        if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0))
            return FieldJson::WrongType(json, Name());
        out = j.get<uint32_t>();
        return {};
    }
};

/// Button colours: {"normalColor": c, "pressedColor": c, "disabledColor": c, "colorMultiplier": f}, each
/// optional.
template <>
struct FieldTraits<Button::ColorBlock> {
    static std::string Name() { return "colour block"; }
    // Walks the entries that are present instead of asking for each known key. An absent entry
    // therefore leaves its member of `out` as it was, an empty object succeeds without changing
    // anything, and a misspelt key is noticed.
    static std::string Load(Button::ColorBlock& out, const void* json, LoadContext& ctx) {
        const auto& j = *static_cast<const nlohmann::ordered_json*>(json);
        if (!j.is_object()) return FieldJson::WrongType(json, Name());
        // `ordered_json` yields entries in the order they were inserted, so with two bad entries
        // the earlier one is reported. Each `value` is itself an `ordered_json`, which is what the
        // nested `Load` functions expect behind their `void` pointer.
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
            // Adds the key to the nested message, so the reader learns which colour was wrong. The
            // first error ends the walk: entries before it are already stored in `out`, later ones
            // are not read.
            if (!err.empty()) return key + ": " + err;
        }
        return {};
    }
};

namespace {

// The string is the registered name and the pointer says where the value lives. Renaming the C++
// member leaves the name alone, but changing the string changes it for everything that refers to
// the field by name.
void ReflectCamera(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

// `drawMode` is an enum; the names for its values come from `RegisterEnums`.
void ReflectSpriteRenderer(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size);
}

void ReflectRigidbody2D(TypeBuilder<Rigidbody2D>& t) {
    t.field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("isKinematic", &Rigidbody2D::isKinematic)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("continuousCollision", &Rigidbody2D::continuousCollision);
}

// Shared by the box and circle colliders. It is a template because builders for different
// component types are unrelated types, so one function taking a base collider's builder could not
// accept them.
template <class C>
void ReflectCollider(TypeBuilder<C>& t) {
    t.field("isTrigger", &C::isTrigger)
        .field("offset", &C::offset)
        .field("friction", &C::friction)
        .field("bounciness", &C::bounciness);
}

// Adds the shared collider fields first, then the one that belongs to the box alone.
void ReflectBoxCollider2D(TypeBuilder<BoxCollider2D>& t) {
    ReflectCollider(t);
    t.field("size", &BoxCollider2D::size);
}

void ReflectCircleCollider2D(TypeBuilder<CircleCollider2D>& t) {
    ReflectCollider(t);
    t.field("radius", &CircleCollider2D::radius);
}

void ReflectAnimator(TypeBuilder<Animator>& t) {
    t.field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .field("speed", &Animator::speed);
}

// C++ requires an explicit specialization to be declared before the first use that would
// instantiate the general template. The `FieldTraits` for ranges and bursts must therefore stay
// above this function.
void ReflectParticleSystem(TypeBuilder<ParticleSystem>& t) {
    using P = ParticleSystem;
    t.field("maxParticles", &P::maxParticles)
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

void ReflectAudioSource(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

void ReflectCanvas(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder);
}

void ReflectCanvasScaler(TypeBuilder<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void ReflectCanvasGroup(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void ReflectRectTransform(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// Needs only that `G` has `color` and `raycastTarget`, so another widget with both members can
// reuse it.
template <class G>
void ReflectGraphic(TypeBuilder<G>& t) {
    t.field("color", &G::color).field("raycastTarget", &G::raycastTarget);
}

void ReflectImage(TypeBuilder<Image>& t) {
    ReflectGraphic(t);
    // `type` and `fillMethod` take the names listed in `RegisterEnums`, such as "Filled" and
    // "Vertical".
    t.field("sprite", &Image::sprite)
        .field("preserveAspect", &Image::preserveAspect)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);
}

void ReflectText(TypeBuilder<Text>& t) {
    ReflectGraphic(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

// Besides fields this publishes `Click` as a method, making it reachable by name. `colors` is read
// by the colour block traits above, so a block that names only "pressedColor" leaves the other
// entries alone.
void ReflectButton(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("transition", &Button::transition)
        .field("colors", &Button::colors)
        .field("targetGraphic", &Button::targetGraphic)
        .method("Click", &Button::Click);
}

void ReflectEventSystem(TypeBuilder<EventSystem>& t) {
    t.field("focusColor", &EventSystem::focusColor);
}

void ReflectFocusScope(TypeBuilder<FocusScope>& t) {
    t.field("defaultButton", &FocusScope::defaultButton)
        .field("cancelButton", &FocusScope::cancelButton)
        .field("arrowKeys", &FocusScope::arrowKeys);
}

// Deliberately empty: there are no fields to bind, but `Add` calls the function it is given
// without a null check, so it needs a real one.
void ReflectRectMask2D(TypeBuilder<RectMask2D>&) {}

void ReflectScrollRect(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content).field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

// `T` ties the type to its function, so pairing `Add<Text>` with `ReflectImage` does not compile.
// The builder is a named local because `reflect` takes a non-const reference, which cannot bind to
// a temporary.
template <class T>
void Add(TypeRegistry& r, const char* name, void (*reflect)(TypeBuilder<T>&)) {
    TypeBuilder<T> b = r.Register<T>(name);
    reflect(b);
}

// Gives each enumerator its text name. An enumerator added to one of these enums has no name until
// it is listed here too.
void RegisterEnums() {
    RegisterEnum<SpriteRenderer::DrawMode>("drawMode", {{"Simple", SpriteRenderer::DrawMode::Simple},
                                                        {"Tiled", SpriteRenderer::DrawMode::Tiled}});
    RegisterEnum<ParticleSystem::SimulationSpace>("simulationSpace",
                                                  {{"Local", ParticleSystem::SimulationSpace::Local},
                                                   {"World", ParticleSystem::SimulationSpace::World}});
    RegisterEnum<CanvasScaler::ScaleMode>(
        "uiScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                        {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    RegisterEnum<CanvasScaler::ScreenMatchMode>(
        "screenMatchMode", {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                            {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                            {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    // The label is "imageType" although the field in `ReflectImage` is called "type"; the label
    // need not equal the field name.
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
    // Builds a setter for one colour channel. `member` is captured by value because the setter
    // outlives this call, and `auto& g` lets the same setter body serve both `Image` and `Text`.
    // With `&Color::a` and 0.5 it performs `g.color.a = 0.5`.
    auto colour = [](auto member) { return [member](auto& g, float v) { g.color.*member = v; }; };
    // The first entry spells out `std::pair` because the element type is deduced from it; the bare
    // braces after it then convert to that type.
    for (auto [suffix, member] :
         {std::pair{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}}) {
        // Four channels on two widget types make eight properties, from "Image.color.r" to
        // "Text.color.a".
        AnimationBindings::RegisterFloat<Image>(std::string("Image.color.") + suffix, colour(member));
        AnimationBindings::RegisterFloat<Text>(std::string("Text.color.") + suffix, colour(member));
    }
    AnimationBindings::RegisterFloat<CanvasGroup>("CanvasGroup.alpha",
                                                  [](CanvasGroup& g, float v) { g.alpha = v; });
    // A float setter receives one number, so the position is bound one axis at a time. A clip that
    // drives only x leaves y as it is.
    AnimationBindings::RegisterFloat<RectTransform>(
        "RectTransform.anchoredPosition.x", [](RectTransform& r, float v) { r.anchoredPosition.x = v; });
    AnimationBindings::RegisterFloat<RectTransform>(
        "RectTransform.anchoredPosition.y", [](RectTransform& r, float v) { r.anchoredPosition.y = v; });
    // The animated value is a sprite pointer rather than a number, hence the separate registration
    // call.
    AnimationBindings::RegisterSprite<Image>("Image.sprite", [](Image& i, const Sprite* s) { i.sprite = s; });
    // The circular transition.
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.radius",
                                                  [](CircleCover& c, float v) { c.radius = v; });
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.x",
                                                  [](CircleCover& c, float v) { c.center.x = v; });
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.y",
                                                  [](CircleCover& c, float v) { c.center.y = v; });
    // Of the cover's colour only alpha is bound here, unlike `Image` and `Text`, which get all
    // four channels.
    AnimationBindings::RegisterFloat<CircleCover>("CircleCover.color.a",
                                                  [](CircleCover& c, float v) { c.color.a = v; });
}

}  // namespace

// Several of these steps are not handed `r`: the prefab loader, enum names, clip loader and
// interface properties. Calling this again with another registry would run those steps a second
// time.
void RegisterEngineComponents(TypeRegistry& r) {
    Prefab::RegisterLoader();
    RegisterEnums();
    RegisterAnimationModule(r);  // controller and clip loaders, Animator / ParticleSystem operations
    // Passing false leaves clip loading to the synth loader installed on the next line.
    RegisterAudioModule(r, /*installClipLoader=*/false);  // AudioSource operations
    InstallSynthClipLoader();  // clips are synthesized from their recipes, with their exact length
    RegisterUiAnimationProperties();

    // Alphabetical.
    Add<Animator>(r, "Animator", ReflectAnimator);
    // The quoted name is what the type is registered under. It matches the C++ class name
    // throughout this list, but nothing enforces that, so renaming a class does not rename its
    // entry.
    Add<AudioSource>(r, "AudioSource", ReflectAudioSource);
    Add<BoxCollider2D>(r, "BoxCollider2D", ReflectBoxCollider2D);
    Add<Button>(r, "Button", ReflectButton);
    Add<Camera>(r, "Camera", ReflectCamera);
    Add<Canvas>(r, "Canvas", ReflectCanvas);
    Add<CanvasGroup>(r, "CanvasGroup", ReflectCanvasGroup);
    Add<CanvasScaler>(r, "CanvasScaler", ReflectCanvasScaler);
    Add<CircleCollider2D>(r, "CircleCollider2D", ReflectCircleCollider2D);
    // These two use the registry's own `Add` with no reflect function, so no fields are bound for
    // them here. `CircleCover` can still be driven by clips through the properties registered
    // above.
    r.Add<CircleCover>("CircleCover");
    r.Add<SpringJoint2D>("SpringJoint2D");
    Add<EventSystem>(r, "EventSystem", ReflectEventSystem);
    Add<FocusScope>(r, "FocusScope", ReflectFocusScope);
    Add<Image>(r, "Image", ReflectImage);
    Add<ParticleSystem>(r, "ParticleSystem", ReflectParticleSystem);
    Add<RectMask2D>(r, "RectMask2D", ReflectRectMask2D);
    Add<RectTransform>(r, "RectTransform", ReflectRectTransform);
    Add<Rigidbody2D>(r, "Rigidbody2D", ReflectRigidbody2D);
    Add<ScrollRect>(r, "ScrollRect", ReflectScrollRect);
    Add<SpriteRenderer>(r, "SpriteRenderer", ReflectSpriteRenderer);
    Add<Text>(r, "Text", ReflectText);
}

}  // namespace engine
