/*
 * Splits text into lines, aligns them and queues one tinted quad per visible glyph in the sprite
 * batch. Measuring and drawing both go through the same glyph cache, which renders a missing glyph
 * with SDL_ttf and adds it to the atlas. Cached pictures hold only for the atlas generation they
 * were made in, while advances and font metrics do not depend on it. Open has to succeed before
 * anything is measured or drawn.
 */
#include "render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace render {
namespace {
constexpr int kMinSize = 4, kMaxSize = 512;

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    // The lead byte gives the number of continuation bytes, and the mask below keeps its payload
    // bits. For 0xC3 0xA9, extra is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x29 is 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A stray continuation byte or a sequence cut off by the end consumes one byte only, so the
    // caller's loop still moves on.
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        uint8_t b = byte(i);
        // The offending byte is not consumed; it may start the next character and is decoded
        // afresh.
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}
}  // namespace

TextRenderer::TextRenderer(TextureAtlas& atlas, SpriteBatch& batch) : atlas_(atlas), batch_(batch) {
    glyphs_.reserve(512);
}

TextRenderer::~TextRenderer() {
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
}

bool TextRenderer::Open(const std::string& regularPath, const std::string& boldPath, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    // Two handles are opened even for equal paths, since style and current size belong to the
    // handle.
    regular_ = TTF_OpenFont(regularPath.c_str(), 24);
    bold_ = TTF_OpenFont(boldPath.c_str(), 24);
    if (!regular_ || !bold_) {
        error = "cannot open the font " + (regular_ ? boldPath : regularPath) + ": " + TTF_GetError();
        if (regular_) TTF_CloseFont(regular_);
        if (bold_) TTF_CloseFont(bold_);
        regular_ = bold_ = nullptr;
        return false;
    }
    // Must match the size passed to TTF_OpenFont, because Font skips the resize when the recorded
    // size equals the wanted one.
    regularSize_ = boldSize_ = 24;
    TTF_SetFontHinting(regular_, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(bold_, TTF_HINTING_LIGHT);
    // A family without a bold face: bold text is the regular face emboldened.
    if (boldPath == regularPath) TTF_SetFontStyle(bold_, TTF_STYLE_BOLD);
    return true;
}

// Resizing changes the shared handle itself, so ask for the font here before each use instead of
// keeping it across calls for other sizes.
TTF_Font* TextRenderer::Font(bool bold, int pixelSize) {
    TTF_Font* f = bold ? bold_ : regular_;
    int& current = bold ? boldSize_ : regularSize_;
    if (f && current != pixelSize) {
        TTF_SetFontSize(f, pixelSize);
        current = pixelSize;
    }
    return f;
}

const TextRenderer::Metrics& TextRenderer::MetricsFor(int pixelSize, bool bold) {
    // Size 24 gives key 48 for regular and 49 for bold.
    uint32_t key = static_cast<uint32_t>(pixelSize) << 1 | (bold ? 1u : 0u);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    Metrics m;
    if (TTF_Font* f = Font(bold, pixelSize)) {
        m.height = static_cast<float>(TTF_FontHeight(f));
        m.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
    }
    return metrics_.emplace(key, m).first->second;
}

// The size and bold flag fill the low 12 bits of the key: at most 512 << 1 | 1 = 1025, so they
// cannot run into the codepoint. This relies on callers clamping the size first. Colour is not
// part of the key, as glyphs are rendered white and tinted when drawn.
const TextRenderer::Glyph& TextRenderer::GlyphFor(uint32_t cp, int pixelSize, bool bold) {
    uint64_t key =
        (static_cast<uint64_t>(cp) << 12) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end() && (it->second.blank || it->second.generation == atlas_.generation()))
        return it->second;
    Glyph g;
    TTF_Font* f = Font(bold, pixelSize);
    if (f) {
        // The key was built before this substitution, so each missing character is cached under
        // its own codepoint with the picture of '?'.
        if (!TTF_GlyphIsProvided32(f, cp)) cp = '?';
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance);
        g.advance = static_cast<float>(advance);
        g.offsetX = static_cast<float>(std::min(0, minx));
        if (cp != ' ' && cp != '\t' && maxx > minx) {
            SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
            if (s) {
                g.region = atlas_.Add(s);
                SDL_FreeSurface(s);
            }
        }
        // Read after Add, which may clear the atlas and bump the generation; an earlier value
        // would mark the fresh picture as stale.
        g.generation = atlas_.generation();
        g.blank = !g.region;  // nothing to draw: valid whatever happens to the atlas
    }
    // Overwrites a stale entry under the same key, so the map does not grow when the atlas starts
    // over.
    return glyphs_[key] = g;
}

float TextRenderer::LineHeight(int pixelSize, bool bold) {
    return MetricsFor(std::clamp(pixelSize, kMinSize, kMaxSize), bold).lineSkip;
}

// Sums the same advances that DrawLine moves the pen by, so alignment matches what is drawn.
// Measuring can itself render glyphs and thus clear the atlas.
float TextRenderer::MeasureRange(std::string_view text, int pixelSize, bool bold) {
    float w = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') break;
        w += GlyphFor(cp, pixelSize, bold).advance;
    }
    return w;
}

float TextRenderer::MeasureLine(std::string_view text, int pixelSize, bool bold) {
    if (!isOpen()) return 0;
    return MeasureRange(text, std::clamp(pixelSize, kMinSize, kMaxSize), bold);
}

void TextRenderer::DrawLine(std::string_view line, float x, float y, int pixelSize, bool bold,
                            SDL_Color color) {
    // Starting on whole pixels keeps glyph pictures aligned with the pixel grid.
    float pen = std::round(x);
    y = std::round(y);
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        const Glyph& g = GlyphFor(cp, pixelSize, bold);
        if (g.region) {
            SDL_FRect r{pen + g.offsetX, y, static_cast<float>(g.region.width),
                        static_cast<float>(g.region.height)};
            batch_.Rect(g.region, r, color);
        }
        pen += g.advance;
    }
}

void TextRenderer::Draw(std::string_view text, const SDL_FRect& rect, const Style& style) {
    if (!isOpen() || text.empty() || style.color.a == 0) return;
    int px = std::clamp(style.pixelSize, kMinSize, kMaxSize);
    const Metrics& m = MetricsFor(px, style.bold);
    float lineStep = m.lineSkip * style.lineSpacing;

    // Lines as ranges of `text`: hard breaks, and soft breaks at spaces when wrapping.
    constexpr int kMaxLines = 64;
    std::string_view lines[kMaxLines];
    int count = 0;
    size_t start = 0;
    // The <= lets a trailing newline produce a last empty line: "a\n" gives two lines. Text beyond
    // 64 lines is dropped.
    while (start <= text.size() && count < kMaxLines) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        while (count < kMaxLines) {
            if (!style.wrap || MeasureRange(para, px, style.bold) <= rect.w + 0.5f) {
                lines[count++] = para;
                break;
            }
            // Longest prefix that fits, cut at a space; a single long word stays whole.
            size_t cut = std::string_view::npos;
            // With 10-pixel advances and a width of 95, "red green blue" measures 140; the
            // prefixes at its spaces measure 30 and 90, so the cut falls after "green".
            for (size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                if (MeasureRange(para.substr(0, sp), px, style.bold) > rect.w + 0.5f) break;
                cut = sp;
            }
            if (cut == std::string_view::npos) {
                // Not even the first word fits, so it takes a line alone and overflows; with no
                // space left, the whole rest does.
                cut = para.find(' ');
                if (cut == std::string_view::npos) {
                    lines[count++] = para;
                    break;
                }
            }
            lines[count++] = para.substr(0, cut);
            // Skips just the space at the cut; further spaces begin the next line.
            para = para.substr(cut + 1);
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    // The last line adds its font height, not a full step: three lines with step 30 and height 28
    // make 88, and centring in 100 starts 6 pixels down. A block taller than the rectangle sticks
    // out equally at both ends when centred.
    float blockHeight = (count - 1) * lineStep + m.height;
    float y = rect.y;
    if (style.vertical == Align::Center) y = rect.y + (rect.h - blockHeight) * 0.5f;
    if (style.vertical == Align::End) y = rect.y + rect.h - blockHeight;
    for (int i = 0; i < count; ++i) {
        float w = MeasureRange(lines[i], px, style.bold);
        float x = rect.x;
        if (style.horizontal == Align::Center) x = rect.x + (rect.w - w) * 0.5f;
        if (style.horizontal == Align::End) x = rect.x + rect.w - w;
        DrawLine(lines[i], x, y + i * lineStep, px, style.bold, style.color);
    }
}

}  // namespace render
