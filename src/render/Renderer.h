#pragma once
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/ui/UISystem.h"
#include "render/SpriteBatch.h"
#include "render/SpriteCache.h"
#include "render/TextRenderer.h"
#include "render/TextureAtlas.h"

namespace engine {
class Engine;
class Camera;
class SpriteRenderer;
class CircleCover;
}  // namespace engine

namespace render {

/// Draws what the engine state says, with SDL_Renderer: the main camera's view of every sprite
/// (sorting layers, order in layer, flips, colour and alpha, rotation, tiled mode), particles,
/// the interface canvases, circle covers and the debug overlay. Reads engine state only.
class Renderer {
public:
    struct Stats {
        int renderCalls = 0;  ///< SDL draw calls of the last frame (clear and geometry batches)
        int quads = 0;
        int sprites = 0;
        int rasterCount = 0;  ///< sprite rasterisations since start
        /// Pixels filled by the last frame as a multiple of the screen (the clear counts once): the
        /// software rasteriser's work, 1 when every pixel is painted exactly once.
        double overdraw = 0;
    };

    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Opens the fonts, found through fontconfig. Without them text draws nothing; the error is
    /// returned for one log line.
    bool Init(std::string& error);

    /// Draws the frame into the renderer's target, which is `width` × `height` pixels. Does not
    /// present. Call between `Engine::UpdateFrame` and `Engine::EndFrame`.
    void DrawFrame(engine::Engine& engine, int width, int height);

    /// Forgets rasterised pictures (after the output size changed).
    void OnResize();

    /// Whether the interface canvases and circle covers are drawn (on by default; pictures of the
    /// world alone, such as a level's map, turn them off).
    void SetInterfaceVisible(bool visible) { interface_ = visible; }

    /// The F3 overlay: frame time, render calls, and the world's debug lines (`DebugDraw`).
    void SetOverlayVisible(bool visible) { overlay_ = visible; }
    bool overlayVisible() const { return overlay_; }
    /// Wall-clock times of the last frame, shown by the overlay (milliseconds): from one frame's
    /// start to the next, and the part spent updating and drawing.
    void SetFrameTimes(float periodMs, float workMs) {
        frameMs_ = periodMs;
        workMs_ = workMs;
    }

    const Stats& stats() const { return stats_; }
    TextRenderer& text() { return text_; }
    SpriteBatch& batch() { return batch_; }
    TextureAtlas& atlas() { return atlas_; }
    SpriteCache& sprites() { return sprites_; }

    /// World to output pixels (top-left origin) for the camera of the frame being drawn.
    SDL_FPoint WorldToPixel(engine::Vec2 world) const;
    float pixelsPerUnit() const { return ppu_; }

private:
    struct Item {
        int layer;
        int order;
        float z;
        uint32_t seq;
        const void* ptr;
        uint8_t kind;
    };
    enum Kind : uint8_t { kSprite, kParticles };
    void CollectWorld(engine::Engine& engine);
    void DrawSprite(const engine::SpriteRenderer& sr);
    /// True when `sr` is an upright opaque picture that fills the whole screen: nothing drawn
    /// before it can show.
    bool CoversScreen(const engine::SpriteRenderer& sr);
    void DrawParticles(const void* system);
    void DrawCanvases(engine::Engine& engine);
    void DrawCovers(engine::Engine& engine);
    void DrawOverlay(engine::Engine& engine);
    void DrawDebugLines(engine::Engine& engine);
    void DrawCover(const engine::CircleCover& cover);
    /// Clips what follows to `clip` (interface pixels, origin bottom-left), or nothing.
    void SetClip(bool clipped, const engine::Rect& clip);
    void DrawFocusFrame(const SDL_FRect& r, float thickness, SDL_Color color);
    /// A band around the rounded rectangle `r` (corner `radius`), from `inner` to `outer` pixels
    /// outside its edge.
    void RoundedRing(const SDL_FRect& r, float inner, float outer, float radius, SDL_Color color);

    SDL_Renderer* sdl_;
    TextureAtlas atlas_;
    SpriteBatch batch_;
    SpriteCache sprites_;
    TextRenderer text_;
    std::vector<Item> items_;
    std::vector<const engine::CircleCover*> covers_;
    std::vector<engine::UIDrawItem> uiItems_;
    std::vector<SDL_Vertex> ring_;
    std::vector<int> ringIndices_;
    Stats stats_;
    bool overlay_ = false;
    bool interface_ = true;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    float frameMs_ = 0, workMs_ = 0;
    // Camera of the frame being drawn.
    engine::Vec2 camPos_{};
    float ppu_ = 1;
    int width_ = 1, height_ = 1;
    engine::Vec2 viewMin_{}, viewMax_{};
    char overlayText_[256] = {};
};

/// 0..1 colour to SDL's bytes.
SDL_Color ToSdl(const engine::Color& c);

}  // namespace render
