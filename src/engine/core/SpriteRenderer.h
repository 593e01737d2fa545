#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

/// Draw order of sprites: sorting layers in the order content defines them, then order in layer.
namespace SortingLayers {
/// Replaces the list (index 0 is drawn first). "Default" is added at the front if missing.
void Define(const std::vector<std::string>& names);
/// Position of a layer in the draw order; unknown names count as "Default".
int IndexOf(std::string_view name);
const std::vector<std::string>& Names();
}  // namespace SortingLayers

/// Draws a sprite at its object's transform. The front end reads these; the game sets them.
class SpriteRenderer final : public Component {
public:
    static void Reflect(TypeBuilder<SpriteRenderer>& t);
    enum class DrawMode { Simple, Tiled };

    const Sprite* sprite = nullptr;
    Color color{};
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// Tiled: the sprite repeats over `size` (world units) instead of stretching.
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1, 1};

    /// World-space size of the drawn sprite (sprite size, or `size` when tiled, times lossy scale).
    Vec2 WorldSize() const;
    /// Axis-aligned world bounds (ignores rotation).
    Bounds bounds() const;
};

}  // namespace engine
