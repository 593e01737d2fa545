/*
 * Copies game objects through the engine's Instantiate, fixing the rotation argument at zero.
 */
#include "game/player/Spawn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"

namespace game {

engine::GameObject* SpawnCopy(engine::GameObject& original, engine::Vec3 position) {
    return engine::Instantiate(original, position, 0.0f);
}

}  // namespace game
