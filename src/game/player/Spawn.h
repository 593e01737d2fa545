#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

/// Builds a live copy of `original` (a prefab template or a scene object) in the active scene at
/// `position`, without rotation. Null when the copy could not be made.
engine::GameObject* SpawnCopy(engine::GameObject& original, engine::Vec3 position);

}  // namespace game
