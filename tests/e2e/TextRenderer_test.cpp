// Text faces as the renderer opens them, on SDL's offscreen video driver.
#include "render/TextRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/FontFinder.h"
#include "render/SpriteBatch.h"
#include "render/TextureAtlas.h"

namespace {

class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("text", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
};

// Bold text must look bold whether the family has a bold face or not: a family without one (the
// font finder then hands out the regular file twice) gets its regular face emboldened.
TEST_F(TextRendererTest, BoldIsWiderWithOrWithoutABoldFace) {
    render::FontFinder::Faces faces;
    std::string error;
    ASSERT_TRUE(render::FontFinder::Find(faces, error)) << error;
    ASSERT_NE(faces.regular, faces.bold) << "this machine's family has no bold face to compare with";
    const std::string line = "Level complete!";
    for (bool ownBoldFace : {true, false}) {
        SCOPED_TRACE(ownBoldFace ? "a bold face" : "the regular face emboldened");
        render::TextureAtlas atlas(sdl, 512, 1);
        render::SpriteBatch batch(sdl);
        render::TextRenderer text(atlas, batch);
        ASSERT_TRUE(text.Open(faces.regular, ownBoldFace ? faces.bold : faces.regular, error)) << error;
        float regular = text.MeasureLine(line, 48, false);
        float bold = text.MeasureLine(line, 48, true);
        EXPECT_GT(regular, 200.0f);
        EXPECT_GT(bold, regular * 1.02f) << "bold " << bold << " px, regular " << regular << " px";
    }
}

}  // namespace
