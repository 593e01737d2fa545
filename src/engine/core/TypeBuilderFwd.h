#pragma once

namespace engine {

/// Declares the builder that a component's `static void Reflect(TypeBuilder<T>&)` receives, for
/// headers that only name it; the definition (and `field` / `method`) is in
/// "engine/core/Reflection.h", which the component's .cpp includes.
template <class T>
class TypeBuilder;

}  // namespace engine
