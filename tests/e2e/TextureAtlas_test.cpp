#include "render/TextureAtlas.h"

#include <memory>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

using render::AtlasRegion;
using render::TextureAtlas;

namespace {

// A software renderer on a surface: textures without a display.
class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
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
