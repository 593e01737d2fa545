#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Prefab;
class Transform;

/// Builds a live copy of `prefab`, named "<root name>(Clone)", in the active scene (or, with a
/// `parent`, in the parent's scene under it) with its root at world `position` and world z
/// rotation `rotationZ` degrees. Every field and reference is set before anything wakes; then
/// Awake and OnEnable run at once, as for any object added to a live scene (not at all if the
/// prefab's root is inactive or the parent is). A broken prefab is logged and gives null.
/// Main thread, with an Engine.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotationZ, Transform* parent = nullptr);

/// Copies a live object and its children the same way: name + "(Clone)", tag, layer, activation,
/// local transforms, and every registered field of every registered component. References that
/// point into the copied hierarchy (objects, components, call list targets and arguments) are
/// pointed at the copy's counterparts; references outside it are kept. Components of unregistered
/// types cannot be copied: each is logged and left out. Main thread, with an Engine.
GameObject* Instantiate(const GameObject& original, Vec3 position, float rotationZ,
                        Transform* parent = nullptr);

}  // namespace engine
