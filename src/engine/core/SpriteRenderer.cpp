/*
 * Keeps one process-wide list of sorting layer names and derives a sprite's world size and box
 * from its transform. The layer functions all work on that same list, while `bounds()` builds on
 * `WorldSize()`.
 */
#include "engine/core/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {
// Built on first use, so lookups made before `Define` already find "Default".
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
}  // namespace

void SortingLayers::Define(const std::vector<std::string>& names) {
    auto& n = LayerNames();
    n = names;
    // "Default" keeps the place content gave it; otherwise {"Background", "Player"} becomes
    // Default 0, Background 1, Player 2.
    if (std::find(n.begin(), n.end(), "Default") == n.end()) n.insert(n.begin(), "Default");
}

int SortingLayers::IndexOf(std::string_view name) {
    auto& n = LayerNames();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == "Default") return static_cast<int>(i);
    return 0;
}

const std::vector<std::string>& SortingLayers::Names() {
    return LayerNames();
}

Vec2 SpriteRenderer::WorldSize() const {
    // Without a sprite the size is zero, except when tiled, where `size` alone decides.
    Vec2 base = drawMode == DrawMode::Tiled ? size : (sprite ? sprite->size : Vec2{0, 0});
    Vec3 s = transform().lossyScale();
    return {base.x * std::abs(s.x), base.y * std::abs(s.y)};
}

Bounds SpriteRenderer::bounds() const {
    Vec2 sz = WorldSize();
    Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    Vec3 p = transform().position();
    // The pivot is a fraction of the size: with pivot y 0, height 2 and position y 5, the centre
    // lies at y 6.
    Vec2 center{p.x + (0.5f - pivot.x) * sz.x, p.y + (0.5f - pivot.y) * sz.y};
    return {center, sz * 0.5f};
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size);
}

}  // namespace engine
