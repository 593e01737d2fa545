#pragma once

namespace engine {

class TypeRegistry;

/// Scene-file fields for the interface, animation and audio components whose modules register
/// no designer fields of their own yet, so that content (the showcase first) can set them:
/// Canvas, CanvasScaler, CanvasGroup, RectTransform, Image, Text, Button, EventSystem.
/// A type that already has fields is left as it is; operations already registered are kept.
/// Call after `RegisterEngineComponents` and the modules' own registrations. Main thread.
void RegisterContentTypes(TypeRegistry& registry);

}  // namespace engine
