#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "render/TextureAtlas.h"

namespace engine {
struct Sprite;
}

namespace render {

/// Sprites rasterised from their SVG files at the size they appear on screen, kept in the atlas
/// per (sprite, pixel size). Sizes are rounded up to steps of 1/16 octave, so a camera zoom or a
/// window resize re-rasterises a sprite only every few percent of size change.
class SpriteCache {
public:
    explicit SpriteCache(TextureAtlas& atlas) : atlas_(atlas) {}

    /// The sprite drawn `pixelWidth` × `pixelHeight` on screen (any positive size; very large
    /// sizes are rasterised at most `TextureAtlas::maxPicture` large and stretched). Empty region when the
    /// SVG cannot be read (logged once per sprite).
    AtlasRegion Get(const engine::Sprite& sprite, float pixelWidth, float pixelHeight);
    /// The raster size used for a wanted on-screen size.
    static int RoundSize(float pixels);
    /// Rasterisations made since start (for tests and the benchmark).
    int rasterCount() const { return rasters_; }
    /// Forgets the cached sizes (after a resize); the SVG text stays loaded.
    void Clear() { entries_.clear(); }

private:
    struct Key {
        const engine::Sprite* sprite;
        uint32_t size;  // width << 16 | height
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.sprite) ^
                   (std::hash<uint32_t>()(k.size) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Entry {
        AtlasRegion region;
        uint32_t generation = 0;
    };
    const std::string* SvgText(const engine::Sprite& sprite);

    TextureAtlas& atlas_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<std::string, std::string> svgText_;
    std::unordered_set<std::string> failed_;
    uint32_t seenGeneration_ = 0;
    int rasters_ = 0;
};

}  // namespace render
