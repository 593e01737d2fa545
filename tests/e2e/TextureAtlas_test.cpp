#include "render/TextureAtlas.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/SpriteBatch.h"

using render::AtlasRegion;
using render::TextureAtlas;

namespace {

// A software renderer on a surface: textures without a display.
class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 320, 320, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
        atlas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    SDL_Surface* Picture(int w, int h, uint32_t argb = 0xFF336699u) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        pictures.push_back(s);
        return s;
    }
    // The region's picture with its border as it sits in its texture, read back through the
    // target (a copy at 1:1 without blending moves texels unchanged), as ARGB.
    std::vector<uint32_t> ReadBack(const AtlasRegion& r, int border) {
        const SDL_Rect inside = Texels(r);
        const SDL_Rect src{inside.x - border, inside.y - border, inside.w + 2 * border,
                           inside.h + 2 * border};
        const SDL_Rect dst{0, 0, src.w, src.h};
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, r.texture, &src, &dst);
        std::vector<uint32_t> texels(static_cast<size_t>(src.w) * src.h);
        SDL_RenderReadPixels(renderer, &dst, SDL_PIXELFORMAT_ARGB8888, texels.data(), src.w * 4);
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        return texels;
    }
    // The region's rectangle on its texture, in texels.
    static SDL_Rect Texels(const AtlasRegion& r) {
        int w = 0, h = 0;
        SDL_QueryTexture(r.texture, nullptr, nullptr, &w, &h);
        return {static_cast<int>(r.u0 * w + 0.5f), static_cast<int>(r.v0 * h + 0.5f), r.width, r.height};
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureAtlas> atlas;
    std::vector<SDL_Surface*> pictures;
};

}  // namespace

TEST_F(TextureAtlasTest, SmallPicturesShareShelvesOfPagesAndLargeOnesGetTexturesOfTheirOwn) {
    atlas = std::make_unique<TextureAtlas>(renderer, 256, 64u << 20, 1024);
    const size_t page = 256 * 256 * 4;
    EXPECT_EQ(atlas->textureBytes(), page);  // the first page, with the white patch
    // Mixed sizes, as sprites come: none may overlap another on its page.
    std::vector<AtlasRegion> regions;
    for (int i = 0; i < 120; ++i) {
        const int w = 8 + (i * 37) % 56, h = 8 + (i * 53) % 40;
        regions.push_back(atlas->Add(Picture(w, h)));
        ASSERT_TRUE(regions.back()) << i;
        EXPECT_EQ(regions.back().width, w);
        EXPECT_EQ(regions.back().height, h);
    }
    for (size_t a = 0; a < regions.size(); ++a)
        for (size_t b = a + 1; b < regions.size(); ++b) {
            if (regions[a].texture != regions[b].texture) continue;
            const SDL_Rect ra = Texels(regions[a]), rb = Texels(regions[b]);
            ASSERT_FALSE(SDL_HasIntersection(&ra, &rb)) << a << " and " << b;
        }
    // About 154 000 texels of pictures with their borders, 2.4 pages' worth: putting each on the
    // shelf that wastes the least height keeps them on three.
    EXPECT_LE(atlas->pageCount(), 3);
    EXPECT_EQ(atlas->soloCount(), 0);

    const size_t before = atlas->textureBytes();
    AtlasRegion big = atlas->Add(Picture(300, 140));  // wider than half a page
    ASSERT_TRUE(big);
    EXPECT_EQ(atlas->soloCount(), 1);
    EXPECT_EQ(atlas->textureBytes() - before, size_t{304} * 144 * 4);  // its size and border only
    EXPECT_EQ(Texels(big).x, 2);
    EXPECT_FALSE(atlas->Add(Picture(1100, 10)));  // beyond the largest picture: refused
}

TEST_F(TextureAtlasTest, AFullAtlasStartsOverAndOpacityIsKnownPerPicture) {
    atlas = std::make_unique<TextureAtlas>(renderer, 128, size_t{128} * 128 * 4 * 3, 512);
    const uint32_t first = atlas->generation();
    for (int i = 0; i < 40 && atlas->generation() == first; ++i) ASSERT_TRUE(atlas->Add(Picture(60, 60)));
    EXPECT_GT(atlas->generation(), first);  // three pages were all it could have
    EXPECT_LE(atlas->textureBytes(), size_t{128} * 128 * 4 * 3);

    struct Case {
        const char* what;
        int hole;  // -1: none; else the x (and y) of one transparent pixel
        bool opaque;
    };
    const Case cases[] = {{"every pixel opaque", -1, true},
                          {"a hole inside", 10, false},
                          {"a soft edge on the outermost ring only", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = Picture(20, 20);
        if (c.hole >= 0) {
            SDL_Rect px{c.hole, c.hole, 1, 1};
            SDL_FillRect(s, &px, 0x80336699u);
        }
        EXPECT_EQ(atlas->Add(s).opaque, c.opaque);
    }
    EXPECT_FALSE(atlas->Add(Picture(20, 20, 0x00FFFFFFu)).opaque);
}

// Each pixel different and alpha varied, in either channel order: what reaches the texture must
// be the picture itself, surrounded by two pixels repeating its own edge.
TEST_F(TextureAtlasTest, PicturesReachTheirTextureUnchangedWithTheirEdgeRepeatedAsBorder) {
    atlas = std::make_unique<TextureAtlas>(renderer, 256, 64u << 20, 1024);
    struct Case {
        const char* what;
        int w, h;
        uint32_t format;
        bool solo;
    };
    const Case cases[] = {
        {"a page picture from the sprite rasteriser's ABGR", 37, 21, SDL_PIXELFORMAT_ABGR8888, false},
        {"a page picture in ARGB, as text comes", 23, 40, SDL_PIXELFORMAT_ARGB8888, false},
        {"a picture of its own in ABGR", 150, 61, SDL_PIXELFORMAT_ABGR8888, true},
        {"a picture of its own in ARGB", 45, 140, SDL_PIXELFORMAT_ARGB8888, true},
        {"a picture in another format, converted", 140, 30, SDL_PIXELFORMAT_RGBA8888, true}};
    constexpr int kBorder = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
        ASSERT_NE(s, nullptr);
        pictures.push_back(s);
        auto colour = [](int x, int y) {
            return SDL_Color{static_cast<uint8_t>(x * 7 + 1), static_cast<uint8_t>(y * 5 + 2),
                             static_cast<uint8_t>((x ^ y) * 3), static_cast<uint8_t>(255 - (x + y) % 97)};
        };
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const SDL_Color k = colour(x, y);
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
                row[x] = SDL_MapRGBA(s->format, k.r, k.g, k.b, k.a);
            }
        const int solosBefore = atlas->soloCount();
        const AtlasRegion region = atlas->Add(s);
        ASSERT_TRUE(region);
        EXPECT_EQ(atlas->soloCount() - solosBefore, c.solo ? 1 : 0);
        const std::vector<uint32_t> texels = ReadBack(region, kBorder);
        const int pw = c.w + 2 * kBorder;
        int wrong = 0;
        for (int y = 0; y < c.h + 2 * kBorder; ++y)
            for (int x = 0; x < pw; ++x) {
                const SDL_Color k =
                    colour(std::clamp(x - kBorder, 0, c.w - 1), std::clamp(y - kBorder, 0, c.h - 1));
                const uint32_t want = static_cast<uint32_t>(k.a) << 24 | static_cast<uint32_t>(k.r) << 16 |
                                      static_cast<uint32_t>(k.g) << 8 | k.b;
                const uint32_t got = texels[static_cast<size_t>(y) * pw + x];
                if (got != want && wrong++ < 3)
                    ADD_FAILURE() << "texel " << x << "," << y << ": " << std::hex << got << " instead of "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture of its own with rows of one colour at its top and bottom (a sky, the hills' body)
// keeps one of each in its texture; drawn through the batch, whole or as a cut tile, it must show
// exactly what the whole picture shows. (Upright only: the software renderer draws turned and
// upside-down quads its own way, too coarsely to compare cut ones pixel for pixel.)
TEST_F(TextureAtlasTest, RowsOfOneColourLeftOutOfATextureStillShow) {
    constexpr int kW = 40, kH = 200, kTop = 50, kBottom = 80;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    pictures.push_back(s);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            const bool top = y < kTop, bottom = y >= kH - kBottom;
            row[x] = top      ? SDL_MapRGBA(s->format, 170, 200, 240, 255)
                     : bottom ? SDL_MapRGBA(s->format, 90, 170, 80, 255)
                              : SDL_MapRGBA(s->format, static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y),
                                            static_cast<uint8_t>(255 - y), static_cast<uint8_t>(128 + x));
        }
    atlas = std::make_unique<TextureAtlas>(renderer, 256, 64u << 20, 1024);
    EXPECT_FALSE(atlas->trimsSolos());  // the software renderer: off unless asked
    const AtlasRegion whole = atlas->Add(s);
    atlas->SetTrimSolos(true);
    const size_t before = atlas->textureBytes();
    const AtlasRegion trimmed = atlas->Add(s);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(trimmed);
    // One row of each colour kept, with the border: 40 + 4 wide, 200 - 49 - 79 + 4 high.
    EXPECT_EQ(atlas->textureBytes() - before, size_t{44} * 76 * 4);
    EXPECT_EQ(trimmed.width, kW);
    EXPECT_EQ(trimmed.height, kH);
    EXPECT_LT(trimmed.v0, 0.0f);
    EXPECT_GT(trimmed.v1, 1.0f);

    render::SpriteBatch batch(renderer);
    struct Case {
        const char* what;
        SDL_FPoint corners[4];
        float fv0, fv1;  // the part of the picture shown, from its top
    };
    const Case cases[] = {
        {"upright, whole", {{10, 10}, {50, 10}, {50, 210}, {10, 210}}, 0, 1},
        {"the bottom part of a cut tile", {{100, 10}, {140, 10}, {140, 130}, {100, 130}}, 0.4f, 1},
        {"only rows of one colour", {{200, 10}, {240, 10}, {240, 40}, {200, 40}}, 0.85f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> shown[2];
        for (int pass = 0; pass < 2; ++pass) {
            const AtlasRegion& r = pass == 0 ? whole : trimmed;
            const float v0 = r.v0 + (r.v1 - r.v0) * c.fv0, v1 = r.v0 + (r.v1 - r.v0) * c.fv1;
            const SDL_FPoint uv[4] = {{r.u0, v0}, {r.u1, v0}, {r.u1, v1}, {r.u0, v1}};
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            batch.Picture(r, c.corners, uv, SDL_Color{255, 255, 255, 255});
            batch.Flush();
            shown[pass].resize(320 * 320);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown[pass].data(),
                                           320 * 4),
                      0);
        }
        int wrong = 0;
        for (size_t i = 0; i < shown[0].size(); ++i)
            if (shown[0][i] != shown[1][i] && wrong++ < 3)
                ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << ": " << std::hex << shown[1][i]
                              << " instead of " << shown[0][i];
        EXPECT_EQ(wrong, 0);
    }
}
