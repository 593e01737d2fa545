/*
 * Hooks the core components into a registry: the prefab loader is installed directly on each call,
 * while the draw mode names and component types are added by a callback handed to RegisterModule
 * under the name "core".
 */
#include "engine/core/CoreModule.h"

#include "engine/core/Camera.h"
#include "engine/core/CircleCover.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"

namespace engine {

void RegisterCoreModule(TypeRegistry& registry) {
    Prefab::RegisterLoader();
    registry.RegisterModule("core", [](TypeRegistry& r) {
        RegisterEnum<SpriteRenderer::DrawMode>("drawMode", {{"Simple", SpriteRenderer::DrawMode::Simple},
                                                            {"Tiled", SpriteRenderer::DrawMode::Tiled}});
        // Alphabetical.
        r.Add<Camera>("Camera");
        r.Add<CircleCover>("CircleCover");
        r.Add<SpriteRenderer>("SpriteRenderer");
    });
}

}  // namespace engine
