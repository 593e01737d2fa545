#include "render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/core/Log.h"

namespace render {
namespace {
constexpr int kPad = 2;  // border pixels around each picture
}

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize, int maxPages)
    : renderer_(renderer), pageSize_(pageSize), maxPages_(std::max(1, maxPages)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) pageSize_ = std::min(pageSize_, info.max_texture_width);
        if (info.max_texture_height > 0) pageSize_ = std::min(pageSize_, info.max_texture_height);
    }
    scratch_.reserve(256 * 256);
    Clear();
}

TextureAtlas::~TextureAtlas() {
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
}

void TextureAtlas::Clear() {
    if (beforeClear) beforeClear();
    ++generation_;
    // Keep the page textures: their memory is reused, which keeps resizing cheap.
    for (Page& p : pages_) p.shelfY = p.shelfHeight = p.cursorX = 0;
    if (pages_.size() > 1) {
        for (size_t i = 1; i < pages_.size(); ++i) SDL_DestroyTexture(pages_[i].texture);
        pages_.resize(1);
    }
    if (pages_.empty() && !NewPage()) return;
    MakeWhite();
}

bool TextureAtlas::NewPage() {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       pageSize_, pageSize_);
    if (!t) {
        engine::Log::Error(std::string("cannot create an atlas texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Start transparent so that unused texels never show.
    std::vector<uint32_t> zero(static_cast<size_t>(pageSize_) * 64, 0);
    for (int y = 0; y < pageSize_; y += 64) {
        SDL_Rect r{0, y, pageSize_, std::min(64, pageSize_ - y)};
        SDL_UpdateTexture(t, &r, zero.data(), pageSize_ * 4);
    }
    pages_.push_back({t, 0, 0, 0});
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
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        if (p.cursorX + w > pageSize_) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + h > pageSize_) continue;
        x = p.cursorX;
        y = p.shelfY;
        p.cursorX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        page = static_cast<int>(i);
        return true;
    }
    return false;
}

AtlasRegion TextureAtlas::Add(SDL_Surface* surface) {
    if (!surface || pages_.empty()) return {};
    int w = surface->w, h = surface->h;
    int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (pw > pageSize_ || ph > pageSize_ || w <= 0 || h <= 0) return {};
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return {};
    }
    int page = 0, x = 0, y = 0;
    if (!Place(pw, ph, page, x, y)) {
        if (static_cast<int>(pages_.size()) < maxPages_ && NewPage()) {
            Place(pw, ph, page, x, y);
        } else {
            Clear();  // everything is rasterised again as it is needed
            Place(pw, ph, page, x, y);
        }
    }
    // Copy with a border made of the picture's own edge pixels.
    scratch_.resize(static_cast<size_t>(pw) * ph);
    SDL_LockSurface(argb);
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
    SDL_UpdateTexture(pages_[page].texture, &r, scratch_.data(), pw * 4);

    AtlasRegion region;
    region.texture = pages_[page].texture;
    float inv = 1.0f / static_cast<float>(pageSize_);
    region.u0 = (x + kPad) * inv;
    region.v0 = (y + kPad) * inv;
    region.u1 = (x + kPad + w) * inv;
    region.v1 = (y + kPad + h) * inv;
    region.width = w;
    region.height = h;
    return region;
}

}  // namespace render
