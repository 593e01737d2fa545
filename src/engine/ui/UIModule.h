#pragma once

namespace engine {

class TypeRegistry;

/// Registers the interface module's component types ("Button", "Canvas", "CanvasGroup",
/// "CanvasScaler", "EventSystem", "Image", "RectTransform", "Text") with their designer fields and
/// enums, and the properties animation clips may drive on them. Safe to call again (the module
/// registers once per registry). Main thread, before any scene loads.
void RegisterUIModule(TypeRegistry& registry);

}  // namespace engine
