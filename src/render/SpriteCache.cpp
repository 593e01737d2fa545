/*
 * Turns a sprite and a wanted screen size into an atlas region, rasterising the SVG only when no
 * region for the rounded size is cached. A miss loads the file's text, draws it to a surface and
 * hands that to the atlas, whose generation number shows when stored regions have gone stale. Text
 * and failures are kept by path and outlive the regions.
 */
#include "render/SpriteCache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace render {

// NaN, zero and negative sizes give 1. For example, 100 has log2 6.644, times 16 is 106.3, so step
// 107 and a size of 104. The 1e-4 keeps an exact step such as 32 from slipping to 34 through float
// error.
int SpriteCache::RoundSize(float pixels) {
    if (!(pixels > 0.0f)) return 1;
    if (pixels <= 16.0f) return static_cast<int>(std::ceil(pixels));
    // Geometric steps: 16 per doubling.
    float steps = std::ceil(std::log2(pixels) * 16.0f - 1e-4f);
    return static_cast<int>(std::ceil(std::exp2(steps / 16.0f)));
}

// The pointer stays valid as more texts load, because unordered_map does not move its elements.
const std::string* SpriteCache::SvgText(const engine::Sprite& sprite) {
    auto it = svgText_.find(sprite.path);
    if (it != svgText_.end()) return &it->second;
    std::ifstream in(sprite.path, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream s;
    s << in.rdbuf();
    return &svgText_.emplace(sprite.path, s.str()).first->second;
}

AtlasRegion SpriteCache::Get(const engine::Sprite& sprite, float pixelWidth, float pixelHeight) {
    if (atlas_.generation() != seenGeneration_) {
        entries_.clear();
        seenGeneration_ = atlas_.generation();
    }
    // Keep the sprite's proportions and stay within the atlas's largest picture.
    int limit = atlas_.maxPicture();
    float w = std::max(1.0f, pixelWidth * sprite.rasterScale),
          h = std::max(1.0f, pixelHeight * sprite.rasterScale);
    float fit = std::min(1.0f, static_cast<float>(limit) / std::max(w, h));
    // With a limit of 2040, 4080 × 1000 is halved to 2040 × 500 and rounds to 2040 × 512; the
    // outer min undoes rounding past the limit.
    int rw = std::min(limit, RoundSize(w * fit)), rh = std::min(limit, RoundSize(h * fit));
    Key key{&sprite, (static_cast<uint32_t>(rw) << 16) | static_cast<uint32_t>(rh)};
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.generation == atlas_.generation()) return it->second.region;
    if (failed_.count(sprite.path)) return {};

    const std::string* text = SvgText(sprite);
    SDL_Surface* surface = nullptr;
    if (text) {
        SDL_RWops* rw_ops = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
        surface = IMG_LoadSizedSVG_RW(rw_ops, rw, rh);
        SDL_RWclose(rw_ops);
    }
    if (!surface) {
        engine::Log::Error("cannot draw sprite '" + sprite.name + "' from " + sprite.path + ": " +
                           (text ? IMG_GetError() : "file not readable"));
        // A failed path is not tried again, even at another size.
        failed_.insert(sprite.path);
        return {};
    }
    ++rasters_;
    AtlasRegion region = atlas_.Add(surface);
    SDL_FreeSurface(surface);
    if (atlas_.generation() != seenGeneration_) {  // the atlas was cleared to make room
        entries_.clear();
        seenGeneration_ = atlas_.generation();
    }
    Entry& e = entries_[key];
    e.region = region;
    e.generation = atlas_.generation();
    return e.region;
}

}  // namespace render
