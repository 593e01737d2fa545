// The game's icon as the window and the desktop's menu show it, from the smallest size a panel
// uses to the largest a software centre does.
#include "render/WindowIcon.h"

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba At(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};  // SDL_PIXELFORMAT_RGBA32 is byte order R, G, B, A
}

TEST(WindowIcon, ReadsAtEverySizeFromSixteenPixelsUp) {
    for (int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        std::string error;
        SDL_Surface* icon = render::WindowIcon::Rasterise(render::WindowIcon::Path(), size, error);
        ASSERT_NE(icon, nullptr) << error;
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        EXPECT_EQ(icon->format->format, SDL_PIXELFORMAT_RGBA32);
        // A rounded tile: clear corners, an opaque middle.
        EXPECT_LT(At(icon, 0, 0).a, 40);
        EXPECT_LT(At(icon, size - 1, size - 1).a, 40);
        EXPECT_EQ(At(icon, size / 2, size / 2).a, 255);
        // What makes it the game's at any size: the white rabbit, the sky, the grass, the dark
        // outline. Counted over the tile (at 16 px each is a handful of pixels).
        int white = 0, sky = 0, grass = 0, outline = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Rgba p = At(icon, x, y);
                if (p.a < 250) continue;
                white += p.r > 225 && p.g > 215 && p.b > 200;
                sky += p.b > 200 && p.b > p.r + 40;
                grass += p.g > 150 && p.g > p.r + 30 && p.g > p.b + 50;
                outline += p.r < 140 && p.g < 120 && p.b < 115;
            }
        int area = size * size;
        EXPECT_GT(white * 100, area * 5) << "rabbit";
        EXPECT_GT(sky * 100, area * 15) << "sky";
        EXPECT_GT(grass * 100, area * 8) << "grass";
        EXPECT_GT(outline * 100, area * 3) << "outline";
        SDL_FreeSurface(icon);
    }
}

TEST(WindowIcon, AMissingPictureIsAnErrorNamingIt) {
    std::string error;
    EXPECT_EQ(render::WindowIcon::Rasterise("/nonexistent/app_icon.svg", 32, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/app_icon.svg"), std::string::npos) << error;
}

}  // namespace
