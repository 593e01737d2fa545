#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL.h>

#include "render/SpriteBatch.h"
#include "render/TextureAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

/// Text drawn from glyphs kept in the atlas (a sans family `FontFinder` finds, regular and bold, SDL2_ttf).
/// Each glyph is rendered once per pixel size; a string is then a row of quads in the sprite batch, so
/// changing numbers (counters, the frame time) cost no texture work and no allocation.
class TextRenderer {
public:
    enum class Align { Start, Center, End };
    struct Style {
        int pixelSize = 24;
        bool bold = false;
        SDL_Color color{255, 255, 255, 255};
        Align horizontal = Align::Start;
        Align vertical = Align::Start;  ///< Start is the top
        bool wrap = true;
        float lineSpacing = 1.0f;
    };

    TextRenderer(TextureAtlas& atlas, SpriteBatch& batch);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Opens the fonts (the regular and bold faces at `regularPath` / `boldPath`). False with
    /// `error` set when a font is missing; text then draws nothing. The same path twice: bold text
    /// is the regular face emboldened.
    bool Open(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool isOpen() const { return regular_ != nullptr; }

    /// Width in pixels of one line of UTF-8 text (up to the first newline).
    float MeasureLine(std::string_view text, int pixelSize, bool bold);
    /// Distance between baselines in pixels.
    float LineHeight(int pixelSize, bool bold);

    /// Draws `text` inside `rect` (pixels, top-left origin): lines break at "\n" and, when
    /// `style.wrap`, at spaces before the rectangle's right edge; lines and the block are aligned
    /// as the style says. Text may overflow the rectangle; it is not clipped.
    void Draw(std::string_view text, const SDL_FRect& rect, const Style& style);

private:
    struct Glyph {
        AtlasRegion region;
        float advance = 0;
        float offsetX = 0;  // where the glyph picture starts relative to the pen
        uint32_t generation = 0;
        bool blank = false;
    };
    struct Metrics {
        float height = 0, lineSkip = 0;
    };
    TTF_Font* Font(bool bold, int pixelSize);
    const Glyph& GlyphFor(uint32_t codepoint, int pixelSize, bool bold);
    const Metrics& MetricsFor(int pixelSize, bool bold);
    float MeasureRange(std::string_view text, int pixelSize, bool bold);
    void DrawLine(std::string_view line, float x, float y, int pixelSize, bool bold, SDL_Color color);

    TextureAtlas& atlas_;
    SpriteBatch& batch_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    int regularSize_ = 0, boldSize_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, Metrics> metrics_;
};

}  // namespace render
