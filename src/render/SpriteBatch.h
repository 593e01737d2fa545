#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "render/TextureAtlas.h"

namespace render {

/// Collects textured triangles and sends them to SDL in as few `SDL_RenderGeometry` calls as
/// possible: one per run of the same texture. Buffers are reserved up front; a frame of a few
/// thousand quads does not allocate.
class SpriteBatch {
public:
    explicit SpriteBatch(SDL_Renderer* renderer);

    /// A quad with corners in pixels (top-left origin) in the order top-left, top-right,
    /// bottom-right, bottom-left, and its texture coordinates for the same corners.
    void Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color);
    /// An axis-aligned quad covering `rect` with the region's whole picture (or a part of it:
    /// `u0..u1`, `v0..v1` as fractions of the region).
    void Rect(const AtlasRegion& region, const SDL_FRect& rect, SDL_Color color, float fu0 = 0, float fv0 = 0,
              float fu1 = 1, float fv1 = 1);
    /// Triangles sharing one texture; `indices` index into `vertices`.
    void Triangles(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount);
    /// Sends what is collected.
    void Flush();

    /// Render calls made since `ResetCounters` (geometry calls and the clear).
    int renderCalls() const { return calls_; }
    int quadsDrawn() const { return quads_; }
    void ResetCounters() { calls_ = quads_ = 0; }
    /// For draws made outside the batch (lines, clear, read-back).
    void CountCall() { ++calls_; }

private:
    void Begin(SDL_Texture* texture, int vertices);
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int calls_ = 0, quads_ = 0;
};

}  // namespace render
