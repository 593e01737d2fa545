#include "engine/core/EngineRegistration.h"

#include "engine/core/Camera.h"
#include "engine/core/CircleCover.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"

namespace engine {
namespace {
void ReflectCamera(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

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

template <class T>
void Add(TypeRegistry& r, const char* name, void (*reflect)(TypeBuilder<T>&)) {
    TypeBuilder<T> b = r.Register<T>(name);
    reflect(b);
}
}  // namespace

void RegisterEngineComponents(TypeRegistry& r) {
    Prefab::RegisterLoader();
    RegisterEnum<SpriteRenderer::DrawMode>("drawMode", {{"Simple", SpriteRenderer::DrawMode::Simple},
                                                        {"Tiled", SpriteRenderer::DrawMode::Tiled}});

    // Alphabetical. Types that carry their own Reflect: r.Add<Rigidbody2D>("Rigidbody2D");
    Add<Camera>(r, "Camera", ReflectCamera);
    r.Add<CircleCover>("CircleCover");
    Add<SpriteRenderer>(r, "SpriteRenderer", ReflectSpriteRenderer);
}

}  // namespace engine
