/*
 * Gathers textured triangles into one vertex and one index buffer and hands them to SDL when the
 * texture changes, when the vertex limit would be passed, or when the caller flushes. Atlas
 * pictures are cut into bands where needed and end up as plain quads; free triangles join the same
 * buffers. Drawing follows call order, and the last batch goes out only with a final flush. Calls,
 * quads and on-screen area are counted along the way.
 */
#include "render/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {
namespace {
// Room for 8192 quads: 32768 vertices and, at six indices per quad, 49152 reserved indices.
constexpr size_t kMaxVertices = 4 * 8192;
}

SpriteBatch::SpriteBatch(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(kMaxVertices);
    indices_.reserve(kMaxVertices / 4 * 6);
}

// Has to run before a caller takes its base index, since a flush empties the buffers. The flush
// comes before `texture_` changes because the collected vertices belong to the old texture.
void SpriteBatch::Begin(SDL_Texture* texture, int vertices) {
    if (texture != texture_ || vertices_.size() + static_cast<size_t>(vertices) > kMaxVertices) {
        Flush();
        texture_ = texture;
    }
}

void SpriteBatch::Count(const SDL_FPoint* p, int n) {
    // The outline's area, scaled by how much of its bounding box lies on the screen (exact for the
    // upright quads most sprites are).
    double area = 0;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
    }
    // Half the cross-product sum, made positive so that winding does not matter. A 100 × 50 quad
    // from x = -50 to 50, vertically on screen, has area and box 5000 with 2500 seen, so 2500 is
    // added.
    area = std::abs(area) * 0.5;
    const double box = static_cast<double>(x1 - x0) * (y1 - y0);
    if (area <= 0 || box <= 0) return;
    const double seen = static_cast<double>(std::max(0.0f, std::min(x1, screenW_) - std::max(x0, 0.0f))) *
                        std::max(0.0f, std::min(y1, screenH_) - std::max(y0, 0.0f));
    filled_ += area * (seen / box);
}

void SpriteBatch::Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                       SDL_Color color) {
    Count(corners, 4);
    Begin(texture, 4);
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], color, uv[i]});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) indices_.push_back(base + i);
    ++quads_;
}

void SpriteBatch::Picture(const AtlasRegion& region, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                          SDL_Color color) {
    const float va = uv[0].y, vb = uv[3].y;
    const float lo = std::min(va, vb), hi = std::max(va, vb);
    // The wanted rows are all in the texture, so one quad is enough.
    if (lo >= region.vTop && hi <= region.vBottom) {
        Quad(region.texture, corners, uv, color);
        return;
    }
    // Cut across where `v` passes `vTop` and `vBottom`, from the top edge (t = 0) to the bottom.
    float cuts[4] = {0, 1, 1, 1};
    int n = 1;
    // Only edges strictly inside the span cut it, which also means `vb - va` is not zero here.
    // With `va` 0, `vb` 1, `vTop` 0.25 and `vBottom` 0.75 the cuts are 0, 0.25, 0.75 and 1.
    for (float edge : {region.vTop, region.vBottom})
        if (edge > lo && edge < hi) cuts[n++] = (edge - va) / (vb - va);
    cuts[n++] = 1;
    // A vertically flipped picture meets `vBottom` first: with `va` 1 and `vb` 0 the same edges
    // give 0.75, then 0.25.
    if (n == 4 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    // The ends return the corners themselves, so the outer bands keep the picture's exact outline.
    auto along = [](SDL_FPoint a, SDL_FPoint b, float t) {
        if (t <= 0) return a;
        if (t >= 1) return b;
        return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    int bands = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const float t0 = cuts[i], t1 = cuts[i + 1];
        if (t1 <= t0) continue;
        ++bands;
        float v0 = t0 <= 0 ? va : va + (vb - va) * t0, v1 = t1 >= 1 ? vb : va + (vb - va) * t1;
        // No band crosses an edge, so its middle tells which side it lies on.
        const float mid = (v0 + v1) * 0.5f;
        if (mid < region.vTop || mid > region.vBottom) {
            // Rows of one colour left out: drawn from the kept one, in the band's direction.
            const float near = mid < region.vTop ? region.vTopSolid : region.vBottom;
            const float far = mid < region.vTop ? region.vTop : region.vBottomSolid;
            v0 = v0 <= v1 ? near : far;
            v1 = v0 == near ? far : near;
        } else {
            // Rounding in the cut positions could push a coordinate just past the kept rows.
            v0 = std::clamp(v0, region.vTop, region.vBottom);
            v1 = std::clamp(v1, region.vTop, region.vBottom);
        }
        const SDL_FPoint band[4] = {along(corners[0], corners[3], t0), along(corners[1], corners[2], t0),
                                    along(corners[1], corners[2], t1), along(corners[0], corners[3], t1)};
        const SDL_FPoint bandUv[4] = {{uv[0].x, v0}, {uv[1].x, v0}, {uv[2].x, v1}, {uv[3].x, v1}};
        Quad(region.texture, band, bandUv, color);
    }
    // One picture, however many bands it took.
    if (bands > 1) quads_ -= bands - 1;
}

void SpriteBatch::Rect(const AtlasRegion& region, const SDL_FRect& r, SDL_Color color, float fu0, float fv0,
                       float fu1, float fv1) {
    // Fractions are mapped into the region: with `u0` 0.2 and `u1` 0.6, `fu0` 0.5 gives 0.4.
    // Swapped fractions mirror the picture.
    float u0 = region.u0 + (region.u1 - region.u0) * fu0, u1 = region.u0 + (region.u1 - region.u0) * fu1;
    float v0 = region.v0 + (region.v1 - region.v0) * fv0, v1 = region.v0 + (region.v1 - region.v0) * fv1;
    const SDL_FPoint corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Picture(region, corners, uv, color);
}

void SpriteBatch::Triangles(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    // A mesh above the limit would not fit even an empty buffer, so it is dropped whole.
    if (vertexCount <= 0 || static_cast<size_t>(vertexCount) > kMaxVertices) return;
    Begin(texture, vertexCount);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_FPoint t[3] = {vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                 vertices[indices[i + 2]].position};
        Count(t, 3);
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // The caller's indices start at 0, so they are shifted to where its vertices landed.
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void SpriteBatch::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++calls_;
    }
    // Clearing keeps the reserved memory, and `texture_` stays set, so the next draw with it
    // simply starts a new batch.
    vertices_.clear();
    indices_.clear();
}

}  // namespace render
