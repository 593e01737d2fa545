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
    /// A quad showing (part of) `region`'s picture: corners and texture coordinates as for `Quad`,
    /// the top edge's `v` the same at both its corners, and the bottom edge's too. The bands of a
    /// picture whose rows of one colour were left out of its texture become quads of their own.
    void Picture(const AtlasRegion& region, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                 SDL_Color color);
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
    /// Quads since `ResetCounters`; a picture drawn in bands (see `Picture`) counts once.
    int quadsDrawn() const { return quads_; }
    /// Starts a frame's counts on a screen of `width` × `height` pixels.
    void ResetCounters(int width = 1, int height = 1) {
        calls_ = quads_ = 0;
        filled_ = 0;
        screenW_ = static_cast<float>(width);
        screenH_ = static_cast<float>(height);
    }
    /// Pixels covered by what was drawn since `ResetCounters`, the parts off the screen left out
    /// (quads and triangles by area; the clear counts as the whole screen once added with `Fill`).
    double filledPixels() const { return filled_; }
    void Fill(double pixels) { filled_ += pixels; }
    /// For draws made outside the batch (lines, clear, read-back).
    void CountCall() { ++calls_; }

private:
    void Begin(SDL_Texture* texture, int vertices);
    /// Adds the on-screen area of a convex outline of `n` points.
    void Count(const SDL_FPoint* points, int n);
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int calls_ = 0, quads_ = 0;
    double filled_ = 0;
    float screenW_ = 1, screenH_ = 1;
};

}  // namespace render
