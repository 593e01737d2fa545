#include "render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/core/Log.h"

namespace render {
namespace {
constexpr int kPad = 2;  // border pixels around each picture
}

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize, size_t maxBytes, int maxPicture)
    : renderer_(renderer),
      pageSize_(pageSize),
      maxBytes_(maxBytes),
      maxPicture_(std::max(pageSize, maxPicture)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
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

SDL_Texture* TextureAtlas::NewTexture(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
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
    SDL_Texture* t = NewTexture(pageSize_, pageSize_);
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

AtlasRegion TextureAtlas::Add(SDL_Surface* surface) {
    if (!surface || pages_.empty()) return {};
    int w = surface->w, h = surface->h;
    int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (pw > maxPicture_ || ph > maxPicture_ || w <= 0 || h <= 0) return {};
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return {};
    }
    const bool solo = pw > pageSize_ / 2 || ph > pageSize_ / 2;
    const size_t needed =
        solo ? static_cast<size_t>(pw) * ph * 4 : static_cast<size_t>(pageSize_) * pageSize_ * 4;
    int page = 0, x = 0, y = 0;
    SDL_Texture* texture = nullptr;
    int texW = pageSize_, texH = pageSize_;
    if (solo) {
        if (bytes_ + needed > maxBytes_) Clear();  // everything is rasterised again as it is needed
        texture = NewTexture(pw, ph);
        if (!texture) {
            if (argb != surface) SDL_FreeSurface(argb);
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
    // Copy with a border made of the picture's own edge pixels.
    scratch_.resize(static_cast<size_t>(pw) * ph);
    SDL_LockSurface(argb);
    // Opaque: every pixel but the outermost ring (edges drawn right on the picture's border come
    // out a shade short of full from the rasteriser's anti-aliasing; `Renderer` only counts on
    // opacity well inside a picture).
    bool opaque = w > 2 && h > 2;
    for (int yy = 1; yy + 1 < h && opaque; ++yy) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(yy) * argb->pitch);
        for (int xx = 1; xx + 1 < w; ++xx)
            if ((row[xx] >> 24) != 0xFFu) {
                opaque = false;
                break;
            }
    }
    for (int yy = 0; yy < ph; ++yy) {
        int sy = std::clamp(yy - kPad, 0, h - 1);
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(sy) * argb->pitch);
        uint32_t* dst = scratch_.data() + static_cast<size_t>(yy) * pw;
        for (int xx = 0; xx < pw; ++xx) dst[xx] = row[std::clamp(xx - kPad, 0, w - 1)];
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_Rect r{x, y, pw, ph};
    SDL_UpdateTexture(texture, &r, scratch_.data(), pw * 4);

    AtlasRegion region;
    region.texture = texture;
    const float invW = 1.0f / static_cast<float>(texW), invH = 1.0f / static_cast<float>(texH);
    region.u0 = (x + kPad) * invW;
    region.v0 = (y + kPad) * invH;
    region.u1 = (x + kPad + w) * invW;
    region.v1 = (y + kPad + h) * invH;
    region.width = w;
    region.height = h;
    region.opaque = opaque;
    return region;
}

}  // namespace render
