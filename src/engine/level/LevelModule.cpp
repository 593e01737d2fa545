/*
 * Registers a "level" module whose callback adds a scene format, pairing the test for level
 * documents with their reader.
 */
#include "engine/level/LevelModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneFormat.h"
#include "engine/level/LevelLoader.h"

namespace engine {

void RegisterLevelModule(TypeRegistry& registry) {
    registry.RegisterModule("level", [](TypeRegistry&) {
        SceneFormat::Register({"level", &LevelLoader::IsLevel, &LevelLoader::ReadLevel});
    });
}

}  // namespace engine
