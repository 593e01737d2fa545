#include "render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {
constexpr size_t kMaxVertices = 4 * 8192;
}

SpriteBatch::SpriteBatch(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(kMaxVertices);
    indices_.reserve(kMaxVertices / 4 * 6);
}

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

void SpriteBatch::Rect(const AtlasRegion& region, const SDL_FRect& r, SDL_Color color, float fu0, float fv0,
                       float fu1, float fv1) {
    float u0 = region.u0 + (region.u1 - region.u0) * fu0, u1 = region.u0 + (region.u1 - region.u0) * fu1;
    float v0 = region.v0 + (region.v1 - region.v0) * fv0, v1 = region.v0 + (region.v1 - region.v0) * fv1;
    const SDL_FPoint corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Quad(region.texture, corners, uv, color);
}

void SpriteBatch::Triangles(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || static_cast<size_t>(vertexCount) > kMaxVertices) return;
    Begin(texture, vertexCount);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_FPoint t[3] = {vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                 vertices[indices[i + 2]].position};
        Count(t, 3);
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void SpriteBatch::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++calls_;
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace render
