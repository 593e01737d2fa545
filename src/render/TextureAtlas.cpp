#include "render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/core/Log.h"

namespace render {
namespace {
constexpr int kPad = 2;  // border pixels around each picture
// Rows of one colour worth leaving out of a picture of its own (or an eighth of its height).
constexpr int kMinTrimRows = 16;
}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize, size_t maxBytes, int maxPicture)
    : renderer_(renderer),
      pageSize_(pageSize),
      maxBytes_(maxBytes),
      maxPicture_(std::max(pageSize, maxPicture)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        trimSolos_ = !(info.flags & SDL_RENDERER_SOFTWARE);
        const int most = std::min(info.max_texture_width > 0 ? info.max_texture_width : maxPicture_,
                                  info.max_texture_height > 0 ? info.max_texture_height : maxPicture_);
        pageSize_ = std::min(pageSize_, most);
        maxPicture_ = std::min(maxPicture_, most);
    }
    scratch_.reserve(256 * 256);
    Clear();
}

TextureAtlas::~TextureAtlas() {
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
    for (SDL_Texture* t : solos_) SDL_DestroyTexture(t);
}

void TextureAtlas::Clear() {
    if (beforeClear) beforeClear();
    ++generation_;
    // Keep the page textures: their memory is reused, which keeps resizing cheap.
    for (Page& p : pages_) {
        p.shelves.clear();
        p.top = 0;
    }
    if (pages_.size() > 1) {
        for (size_t i = 1; i < pages_.size(); ++i) SDL_DestroyTexture(pages_[i].texture);
        pages_.resize(1);
    }
    for (SDL_Texture* t : solos_) SDL_DestroyTexture(t);
    solos_.clear();
    bytes_ = pages_.size() * static_cast<size_t>(pageSize_) * pageSize_ * 4;
    if (pages_.empty() && !NewPage()) return;
    MakeWhite();
}

SDL_Texture* TextureAtlas::NewTexture(int w, int h, uint32_t format) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        engine::Log::Error(std::string("cannot create an atlas texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    bytes_ += static_cast<size_t>(w) * h * 4;
    return t;
}

bool TextureAtlas::NewPage() {
    SDL_Texture* t = NewTexture(pageSize_, pageSize_, SDL_PIXELFORMAT_ARGB8888);
    if (!t) return false;
    // Start transparent so that unused texels never show.
    std::vector<uint32_t> zero(static_cast<size_t>(pageSize_) * 64, 0);
    for (int y = 0; y < pageSize_; y += 64) {
        SDL_Rect r{0, y, pageSize_, std::min(64, pageSize_ - y)};
        SDL_UpdateTexture(t, &r, zero.data(), pageSize_ * 4);
    }
    pages_.push_back({t, {}, 0});
    return true;
}

void TextureAtlas::MakeWhite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    white_ = {};
    white_ = Add(s);
    SDL_FreeSurface(s);
    // Sample the very centre so filtering sees only white.
    float cu = (white_.u0 + white_.u1) * 0.5f, cv = (white_.v0 + white_.v1) * 0.5f;
    white_.u0 = white_.u1 = cu;
    white_.v0 = white_.v1 = cv;
}

bool TextureAtlas::Place(int w, int h, int& page, int& x, int& y) {
    if (w > pageSize_ || h > pageSize_) return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        // The shelf with room that wastes the least height; else a new shelf at the bottom.
        Shelf* best = nullptr;
        for (Shelf& s : p.shelves)
            if (h <= s.height && s.x + w <= pageSize_ && (!best || s.height < best->height)) best = &s;
        // A much taller shelf would waste its height on a small picture: a new shelf is better
        // while the page has room for it.
        if (best && best->height > h * 2 && p.top + h <= pageSize_) best = nullptr;
        if (!best) {
            if (p.top + h > pageSize_) continue;
            p.shelves.push_back({p.top, h, 0});
            p.top += h;
            best = &p.shelves.back();
        }
        x = best->x;
        y = best->y;
        best->x += w;
        page = static_cast<int>(i);
        return true;
    }
    return false;
}

void TextureAtlas::UploadToPage(SDL_Texture* texture, SDL_Surface* source, int x, int y, bool swapRedBlue) {
    const int w = source->w, h = source->h, pw = w + 2 * kPad, ph = h + 2 * kPad;
    // The padded copy of a page picture is small (at most half a page a side).
    scratch_.resize(static_cast<size_t>(pw) * ph);
    for (int yy = 0; yy < ph; ++yy) {
        const int sy = std::clamp(yy - kPad, 0, h - 1);
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                             static_cast<size_t>(sy) * source->pitch);
        uint32_t* dst = scratch_.data() + static_cast<size_t>(yy) * pw;
        for (int xx = 0; xx < pw; ++xx) dst[xx] = line[std::clamp(xx - kPad, 0, w - 1)];
        if (swapRedBlue)
            for (int xx = 0; xx < pw; ++xx) {
                const uint32_t p = dst[xx];
                dst[xx] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            }
    }
    SDL_Rect r{x, y, pw, ph};
    SDL_UpdateTexture(texture, &r, scratch_.data(), pw * 4);
}

int TextureAtlas::UniformRows(SDL_Surface* source, bool fromTop) {
    const int w = source->w, h = source->h;
    auto line = [&](int yy) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                 static_cast<size_t>(yy) * source->pitch);
    };
    const uint32_t colour = line(fromTop ? 0 : h - 1)[0];
    int rows = 0;
    for (; rows < h; ++rows) {
        const uint32_t* row = line(fromTop ? rows : h - 1 - rows);
        if (!std::all_of(row, row + w, [colour](uint32_t p) { return p == colour; })) break;
    }
    return rows;
}

void TextureAtlas::UploadSolo(SDL_Texture* texture, SDL_Surface* source, int firstRow, int rows) {
    const int w = source->w, pw = w + 2 * kPad, ph = rows + 2 * kPad;
    auto line = [&](int yy) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                 static_cast<size_t>(firstRow + yy) * source->pitch);
    };
    // The picture goes straight from the rasteriser's surface; only its border is copied, as
    // bands a few pixels thick.
    SDL_Rect inside{kPad, kPad, w, rows};
    SDL_UpdateTexture(texture, &inside, line(0), source->pitch);
    // Top and bottom bands, corners included: the first and last rows, stretched by the border.
    scratch_.resize(static_cast<size_t>(std::max(pw * kPad, kPad * rows)));
    for (int band = 0; band < 2; ++band) {
        const uint32_t* edge = line(band == 0 ? 0 : rows - 1);
        for (int yy = 0; yy < kPad; ++yy) {
            uint32_t* dst = scratch_.data() + static_cast<size_t>(yy) * pw;
            for (int xx = 0; xx < pw; ++xx) dst[xx] = edge[std::clamp(xx - kPad, 0, w - 1)];
        }
        SDL_Rect r{0, band == 0 ? 0 : ph - kPad, pw, kPad};
        SDL_UpdateTexture(texture, &r, scratch_.data(), pw * 4);
    }
    // Left and right bands: each row's first and last pixel.
    for (int side = 0; side < 2; ++side) {
        for (int yy = 0; yy < rows; ++yy) {
            const uint32_t p = line(yy)[side == 0 ? 0 : w - 1];
            for (int xx = 0; xx < kPad; ++xx) scratch_[static_cast<size_t>(yy) * kPad + xx] = p;
        }
        SDL_Rect r{side == 0 ? 0 : pw - kPad, kPad, kPad, rows};
        SDL_UpdateTexture(texture, &r, scratch_.data(), kPad * 4);
    }
}

AtlasRegion TextureAtlas::Add(SDL_Surface* surface) {
    if (!surface || pages_.empty()) return {};
    int w = surface->w, h = surface->h;
    int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (pw > maxPicture_ || ph > maxPicture_ || w <= 0 || h <= 0) return {};
    // The sprite rasteriser hands over ABGR and text comes as ARGB: both are read as they are (the
    // page copy swaps red and blue), so a screen-sized background never exists twice in memory.
    SDL_Surface* source = surface;
    const uint32_t format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) {
        source = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!source) return {};
    }
    const bool swapRedBlue = source->format->format == SDL_PIXELFORMAT_ABGR8888;
    const bool solo = pw > pageSize_ / 2 || ph > pageSize_ / 2;
    // A picture of its own whose top or bottom rows are all one colour (a sky's gradient that has
    // run out, the body of the hills) keeps one of those rows: the part left out is drawn with the
    // kept row and its border, which sample that colour as the rows left out would.
    int cutTop = 0, cutBottom = 0;
    if (solo && trimSolos_) {
        SDL_LockSurface(source);
        cutTop = std::max(0, UniformRows(source, true) - 1);
        cutBottom = cutTop >= h - 1 ? 0 : std::max(0, UniformRows(source, false) - 1);
        SDL_UnlockSurface(source);
        if (cutTop + cutBottom < std::max(kMinTrimRows, h / 8)) cutTop = cutBottom = 0;
    }
    const int keptRows = h - cutTop - cutBottom;
    if (solo) ph = keptRows + 2 * kPad;
    const size_t needed =
        solo ? static_cast<size_t>(pw) * ph * 4 : static_cast<size_t>(pageSize_) * pageSize_ * 4;
    int page = 0, x = 0, y = 0;
    SDL_Texture* texture = nullptr;
    int texW = pageSize_, texH = pageSize_;
    if (solo) {
        if (bytes_ + needed > maxBytes_) Clear();  // everything is rasterised again as it is needed
        // A texture of its own takes the picture's own channel order: no copy to reorder it.
        texture = NewTexture(pw, ph, source->format->format);
        if (!texture) {
            if (source != surface) SDL_FreeSurface(source);
            return {};
        }
        solos_.push_back(texture);
        texW = pw;
        texH = ph;
    } else {
        if (!Place(pw, ph, page, x, y)) {
            if (bytes_ + needed <= maxBytes_ && NewPage()) {
                Place(pw, ph, page, x, y);
            } else {
                Clear();
                Place(pw, ph, page, x, y);
            }
        }
        texture = pages_[static_cast<size_t>(page)].texture;
    }
    SDL_LockSurface(source);
    auto row = [&](int yy) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                 static_cast<size_t>(yy) * source->pitch);
    };
    // Opaque: every pixel but the outermost ring (edges drawn right on the picture's border come
    // out a shade short of full from the rasteriser's anti-aliasing; `Renderer` only counts on
    // opacity well inside a picture). Alpha is the top byte in both channel orders.
    bool opaque = w > 2 && h > 2;
    for (int yy = 1; yy + 1 < h && opaque; ++yy) {
        const uint32_t* line = row(yy);
        for (int xx = 1; xx + 1 < w; ++xx)
            if ((line[xx] >> 24) != 0xFFu) {
                opaque = false;
                break;
            }
    }
    if (solo)
        UploadSolo(texture, source, cutTop, keptRows);
    else
        UploadToPage(texture, source, x, y, swapRedBlue);
    SDL_UnlockSurface(source);
    if (source != surface) SDL_FreeSurface(source);

    AtlasRegion region;
    region.texture = texture;
    const float invW = 1.0f / static_cast<float>(texW), invH = 1.0f / static_cast<float>(texH);
    region.u0 = (x + kPad) * invW;
    region.u1 = (x + kPad + w) * invW;
    // Past the texture's top or bottom edge where rows were left out; inside the border and the
    // kept row of one colour, filtering sees only that colour.
    region.v0 = (y + kPad - cutTop) * invH;
    region.v1 = (y + kPad - cutTop + h) * invH;
    if (cutTop > 0) {
        region.vTop = kPad * invH;
        region.vTopSolid = 0.5f * invH;
    }
    if (cutBottom > 0) {
        region.vBottom = (texH - kPad) * invH;
        region.vBottomSolid = (texH - 0.5f) * invH;
    }
    region.width = w;
    region.height = h;
    region.opaque = opaque;
    return region;
}

}  // namespace render
