#pragma once

namespace engine {

class TypeRegistry;

/// Scene-file fields for the interface, animation and audio components whose modules register
/// no designer fields of their own yet, so that content (the showcase first) can set them:
/// Canvas, CanvasScaler, CanvasGroup, RectTransform, Image, Text, Button, EventSystem, Animator,
/// AudioSource, ParticleSystem. Also the animation properties of `CircleCover` ("CircleCover.radius",
/// "CircleCover.center.x" / ".y", "CircleCover.color.a").
/// A type that already has fields is left as it is; operations already registered are kept.
/// Call after `RegisterEngineComponents`, `RegisterAnimationModule` and `RegisterAudioModule`.
/// Main thread.
void RegisterContentTypes(TypeRegistry& registry);

}  // namespace engine
