/*
 * Draws one frame through SDL: the world's sprites and particles, then the interface, the circular
 * covers and an optional debug overlay. DrawFrame first sets the camera position, the pixels per
 * world unit and the view rectangle, which the culling and drawing steps after it read. Pictures
 * are fetched as atlas regions at the pixel size they will have on screen and go as quads or
 * triangles into one shared batch. That batch has to be flushed before the clip rectangle or the
 * atlas changes, and before the frame's counters are read. World and interface coordinates have y
 * upwards while SDL's grows downwards, so each path flips y on its way to pixels.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/CircleCover.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/DebugDraw.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "render/FontFinder.h"

namespace render {
namespace {
// Guards against a content mistake (a tiled sprite over a huge area) eating the frame.
constexpr int kMaxTilesPerSprite = 4096;

// Clamping comes before the conversion because a colour above 1 would wrap: 1.2 gives 306, which a
// byte stores as 50. Rounding takes 0.5 (127.5) to 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SDL_Color ToSdl(const engine::Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

Renderer::Renderer(SDL_Renderer* renderer)
    : sdl_(renderer), atlas_(renderer), batch_(renderer), sprites_(atlas_), text_(atlas_, batch_) {
    // Batched quads still refer to places in the atlas, so they are drawn before its contents go.
    // The callback holds `this`, so the renderer must stay at one address.
    atlas_.beforeClear = [this] { batch_.Flush(); };
    // The reserved capacities of the item and cover lists double as per-frame limits: collecting
    // stops when they are full, so changing a number here changes how much can be drawn.
    items_.reserve(4096);
    covers_.reserve(16);
    uiItems_.reserve(1024);
    // Sized for DrawCover's largest ring: 256 segments need 768 vertices (3 each) and 3072 indices
    // (12 each), which fit without the vectors growing.
    ring_.reserve(3 * 260);
    ringIndices_.reserve(12 * 260);
}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    FontFinder::Faces faces;
    if (!FontFinder::Find(faces, error)) return false;
    return text_.Open(faces.regular, faces.bold, error);
}

// Regions kept by the sprite cache point into the atlas, so the two are emptied together. The
// pictures are fetched again, at their new pixel sizes, as the next frames ask for them.
void Renderer::OnResize() {
    sprites_.Clear();
    atlas_.Clear();
}

// The camera sits at the screen's centre and y is flipped. With 1280x720, the camera at the origin
// and 72 pixels per unit, world (1, 1) lands on pixel (712, 288).
SDL_FPoint Renderer::WorldToPixel(engine::Vec2 w) const {
    return {(w.x - camPos_.x) * ppu_ + width_ * 0.5f, height_ * 0.5f - (w.y - camPos_.y) * ppu_};
}

void Renderer::DrawFrame(engine::Engine& engine, int width, int height) {
    // At least one pixel each way, since the scale and the overdraw figure are divided by values
    // made from these.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    batch_.ResetCounters(width_, height_);
    stats_.sprites = 0;
    // Animators far from the view left their pictures out; the camera has moved for this frame now.
    if (auto* animators = engine.FindSystem<engine::AnimatorSystem>()) animators->PrepareDraw();

    engine::Camera* cam = engine::Camera::main();
    size_t first = 0;      // the first world item that can show
    bool covered = false;  // by it: no background colour either
    if (cam) {
        engine::Vec3 p = cam->transform().position();
        camPos_ = {p.x, p.y};
        // The orthographic size is half the view's height in world units: size 5 on 720 pixels
        // gives 720 / 10 = 72 pixels per unit. The lower bound keeps a zero or negative size from
        // breaking the division.
        ppu_ = height_ / (2.0f * std::max(1e-4f, cam->orthographicSize));
        engine::Vec2 half{width_ * 0.5f / ppu_, height_ * 0.5f / ppu_};
        viewMin_ = camPos_ - half;
        viewMax_ = camPos_ + half;
        CollectWorld(engine);
        // The software rasteriser pays for every pixel it fills: nothing is drawn under the last
        // opaque picture that fills the screen (a sky), not even the background colour.
        for (size_t i = items_.size(); i-- > 0;) {
            // The search runs from the topmost item down, so the first hit hides the most. With a
            // covering sky at index 3, items 0 to 2 and the clear are skipped. Particle systems
            // never count as a cover.
            if (items_[i].kind == kSprite &&
                CoversScreen(*static_cast<const engine::SpriteRenderer*>(items_[i].ptr))) {
                first = i;
                covered = true;
                break;
            }
        }
    }
    // Without a camera the screen is cleared to black and the world is left out, but the interface
    // is still drawn.
    if (!covered) {
        engine::Color bg = cam ? cam->backgroundColor : engine::Color{0, 0, 0, 1};
        SDL_SetRenderDrawColor(sdl_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
        SDL_RenderClear(sdl_);
        batch_.CountCall();
        // The clear is counted as one full screen of filled pixels, so an overdraw of 1 stands for
        // the background alone.
        batch_.Fill(static_cast<double>(width_) * height_);
    }
    if (cam) {
        for (size_t i = first; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (it.kind == kSprite)
                DrawSprite(*static_cast<const engine::SpriteRenderer*>(it.ptr));
            else
                DrawParticles(it.ptr);
        }
    }
    // The order decides what lies on top: covers hide the interface as well as the world, and the
    // overlay stays readable above both.
    if (interface_) {
        DrawCanvases(engine);
        DrawCovers(engine);
    }
    if (overlay_) DrawOverlay(engine);
    // Sends what is still batched before the counters are copied, so the statistics include the
    // frame's last batch.
    batch_.Flush();
    stats_.renderCalls = batch_.renderCalls();
    stats_.quads = batch_.quadsDrawn();
    stats_.rasterCount = sprites_.rasterCount();
    stats_.overdraw = batch_.filledPixels() / (static_cast<double>(width_) * height_);
}

// Rebuilds the list of world items in drawing order, using the view rectangle DrawFrame has just
// set. The list holds raw pointers to components, so it is good for this frame's drawing only.
void Renderer::CollectWorld(engine::Engine& engine) {
    items_.clear();
    // Numbers the kept items in visiting order. As the last sort key it leaves no two items equal,
    // so the unstable std::sort cannot swap overlapping sprites from frame to frame.
    uint32_t seq = 0;
    engine.ForEachObject([&](engine::GameObject& obj) {
        if (!obj.activeInHierarchy() || obj.destroyRequested()) return;
        for (const auto& c : obj.components()) {
            if (auto* ps = dynamic_cast<const engine::ParticleSystem*>(c.get())) {
                // A system is not culled as a whole here; DrawParticles tests its particles one by
                // one. The capacity test keeps the list from reallocating.
                if (ps->enabled() && ps->particleCount() > 0 && items_.size() < items_.capacity())
                    items_.push_back({engine::SortingLayers::IndexOf(ps->sortingLayerName), ps->sortingOrder,
                                      obj.transform().position().z, seq++, ps, kParticles});
                continue;
            }
            auto* sr = dynamic_cast<const engine::SpriteRenderer*>(c.get());
            // DrawSprite relies on this check: it dereferences the sprite without testing it
            // again.
            if (!sr || !sr->enabled() || !sr->sprite || sr->color.a <= 0.0f) continue;
            // Cull by a circle around the bounds, so rotated sprites are kept when visible.
            engine::Bounds b = sr->bounds();
            float r = b.extents.Length();
            if (b.center.x + r < viewMin_.x || b.center.x - r > viewMax_.x || b.center.y + r < viewMin_.y ||
                b.center.y - r > viewMax_.y)
                continue;
            // This leaves the callback for the current object, not the walk over the objects.
            // Later ones are still visited but add nothing.
            if (items_.size() == items_.capacity()) return;  // fixed budget per frame
            items_.push_back({engine::SortingLayers::IndexOf(sr->sortingLayerName), sr->sortingOrder,
                              obj.transform().position().z, seq++, sr, kSprite});
        }
    });
    // Layer, then order in layer, then the farther object first, then creation order.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // A larger z is farther away, so it is drawn earlier and ends up underneath.
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
}

// Answers true only when the sprite surely hides the whole view. A needless false costs some fill
// time, but a wrong true would leave undrawn pixels, so tiled, rotated and translucent sprites are
// turned down at once.
bool Renderer::CoversScreen(const engine::SpriteRenderer& sr) {
    if (!sr.sprite || sr.color.a < 1.0f || sr.drawMode == engine::SpriteRenderer::DrawMode::Tiled)
        return false;
    const engine::Transform& t = sr.transform();
    if (t.rotation() != 0.0f) return false;
    const engine::Sprite& sprite = *sr.sprite;
    const engine::Vec3 pos = t.position(), scale = t.lossyScale();
    const float w = sprite.size.x * std::abs(scale.x), h = sprite.size.y * std::abs(scale.y);
    // The picture's corners, mirrored or not (the pivot may sit off centre).
    const float left = pos.x - ((scale.x < 0) != sr.flipX ? 1 - sprite.pivot.x : sprite.pivot.x) * w;
    // A negative scale and a flip cancel each other. With height 8, pivot 0.25 and position 0 the
    // bottom lies at -2; mirrored, the pivot counts as 0.75 and the bottom lies at -6.
    const float bottom = pos.y - ((scale.y < 0) != sr.flipY ? 1 - sprite.pivot.y : sprite.pivot.y) * h;
    // This cheap test comes before the atlas is asked, so a sprite too small to cover the view
    // causes no raster work here.
    if (left > viewMin_.x || bottom > viewMin_.y || left + w < viewMax_.x || bottom + h < viewMax_.y)
        return false;
    // Asks for the same pixel size as DrawSprite does, so the answer concerns the picture that
    // will really be drawn.
    const AtlasRegion region = sprites_.Get(sprite, w * ppu_, h * ppu_);
    if (!region || !region.opaque) return false;
    // Its opaque inside (one raster pixel in from each edge) must reach past the screen's edges.
    const float ringX = w / static_cast<float>(region.width), ringY = h / static_cast<float>(region.height);
    // A sprite 20 units wide with a 200 pixel raster has a border of 0.1 units, so for a view
    // starting at -8.9 its left edge must be at -9.0 or beyond.
    return left + ringX <= viewMin_.x && bottom + ringY <= viewMin_.y && left + w - ringX >= viewMax_.x &&
           bottom + h - ringY >= viewMax_.y;
}

// Draws the sprite as a grid of tiles; a plain sprite is a grid of one. Positions are worked out
// unmirrored around the pivot, and mirroring, rotation and translation are applied per corner at
// the end.
void Renderer::DrawSprite(const engine::SpriteRenderer& sr) {
    const engine::Sprite& sprite = *sr.sprite;
    const engine::Transform& t = sr.transform();
    engine::Vec3 pos = t.position();
    engine::Vec3 scale = t.lossyScale();
    float mirrorX = (scale.x < 0) != sr.flipX ? -1.0f : 1.0f;
    float mirrorY = (scale.y < 0) != sr.flipY ? -1.0f : 1.0f;
    float sx = std::abs(scale.x), sy = std::abs(scale.y);
    // A zero scale shows nothing, and would make the tile size a zero divisor further down.
    if (sx <= 0 || sy <= 0) return;
    float rad = t.rotation() * engine::kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    SDL_Color color = ToSdl(sr.color);

    bool tiled = sr.drawMode == engine::SpriteRenderer::DrawMode::Tiled;
    engine::Vec2 area = tiled ? sr.size : sprite.size;  // local units
    engine::Vec2 tile = sprite.size;                    // one picture, local units
    if (tile.x <= 0 || tile.y <= 0 || area.x <= 0 || area.y <= 0) return;
    // One raster of a single tile's size serves the whole grid.
    const AtlasRegion region = sprites_.Get(sprite, tile.x * sx * ppu_, tile.y * sy * ppu_);
    if (!region) return;
    ++stats_.sprites;

    // Local rectangle of the whole area around the pivot (scaled, not yet mirrored).
    float x0 = -sprite.pivot.x * area.x * sx, y0 = -sprite.pivot.y * area.y * sy;
    float tw = tile.x * sx, th = tile.y * sy;
    // The small subtraction absorbs float error: a ratio of 3.0000002 gives 3 tiles instead of a
    // fourth sliver. A real remainder still counts, so 2.5 gives 3 tiles with the last one cut.
    int nx = tiled ? static_cast<int>(std::ceil(area.x / tile.x - 1e-3f)) : 1;
    int ny = tiled ? static_cast<int>(std::ceil(area.y / tile.y - 1e-3f)) : 1;
    float areaW = area.x * sx, areaH = area.y * sy;
    // An upright tiled area (a long run of ground, the earth under a level) draws only the tiles
    // that are on screen.
    int i0 = 0, i1 = nx, j0 = 0, j1 = ny;
    // With rotation the view is no longer an upright rectangle in local coordinates, so the full
    // grid is kept.
    if (tiled && rad == 0.0f) {
        auto visible = [](float lo, float hi, float start, float step, int n, int& first, int& last) {
            // For a view from -10 to 10, an area starting at -50 and 50 tiles of width 2, this
            // gives 20 and 30, so tiles 20 to 29 are drawn. For an area outside the view the
            // clamps leave an empty range.
            first = std::clamp(static_cast<int>(std::floor((lo - start) / step)), 0, n);
            last = std::clamp(static_cast<int>(std::ceil((hi - start) / step)), first, n);
        };
        // The view in the area's local (unmirrored) coordinates.
        float ax = (viewMin_.x - pos.x) * mirrorX, bx = (viewMax_.x - pos.x) * mirrorX;
        float ay = (viewMin_.y - pos.y) * mirrorY, by = (viewMax_.y - pos.y) * mirrorY;
        // Mirroring swaps the two ends of the view, hence the min and max.
        visible(std::min(ax, bx), std::max(ax, bx), x0, tw, nx, i0, i1);
        visible(std::min(ay, by), std::max(ay, by), y0, th, ny, j0, j1);
    }
    // Beyond the limit the sprite is left out entirely, not drawn in part. An upright area counts
    // just its visible tiles, a rotated one its full grid.
    if ((i1 - i0) * (j1 - j0) > kMaxTilesPerSprite) return;

    auto toPixel = [&](float lx, float ly) {
        // Mirroring has to come before the rotation; the other way round, a flipped sprite would
        // turn in the wrong direction.
        lx *= mirrorX;
        ly *= mirrorY;
        engine::Vec2 w{pos.x + lx * cs - ly * sn, pos.y + lx * sn + ly * cs};
        return WorldToPixel(w);
    };
    for (int j = j0; j < j1; ++j) {
        // The last row ends at the area's top edge. For an area 2.5 tiles high, row 2 is half a
        // tile high, so `fv` is 0.5 and the lower half of the picture shows.
        float ly0 = y0 + j * th, ly1 = std::min(y0 + (j + 1) * th, y0 + areaH);
        float fv = (ly1 - ly0) / th;  // part of the tile shown (top part when cut)
        for (int i = i0; i < i1; ++i) {
            float lx0 = x0 + i * tw, lx1 = std::min(x0 + (i + 1) * tw, x0 + areaW);
            float fu = (lx1 - lx0) / tw;
            float u0 = region.u0, u1 = region.u0 + (region.u1 - region.u0) * fu;
            // Texture v grows downwards; a cut tile keeps its bottom edge at the area's bottom.
            float v1 = region.v1, v0 = region.v1 - (region.v1 - region.v0) * fv;
            // Corners run top left, top right, bottom right, bottom left in unmirrored space, and
            // the texture coordinates follow the same order. A mirrored sprite therefore shows a
            // mirrored picture.
            const SDL_FPoint corners[4] = {toPixel(lx0, ly1), toPixel(lx1, ly1), toPixel(lx1, ly0),
                                           toPixel(lx0, ly0)};
            const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            batch_.Picture(region, corners, uv, color);
        }
    }
}

void Renderer::DrawParticles(const void* system) {
    // CollectWorld stored the pointer from exactly this type, which is what makes the cast from
    // void valid; pass nothing but items of the particle kind.
    const auto& ps = *static_cast<const engine::ParticleSystem*>(system);
    const engine::Sprite* sprite = ps.sprite ? ps.sprite : engine::Resources::GetSprite("dot");
    // One raster per system, at the largest size its particles reach; quads scale it down.
    float largest = std::max(ps.startSize.min, ps.startSize.max) *
                    std::max({ps.sizeOverLifetimeStart, ps.sizeOverLifetimeEnd, 0.0f});
    AtlasRegion region;
    float aspect = 1.0f;
    if (sprite && sprite->size.x > 0 && sprite->size.y > 0) {
        // A particle's size is its width, and the height follows the picture: a sprite of 2 by 1
        // units makes a particle of size 1 half a unit high.
        aspect = sprite->size.y / sprite->size.x;
        region = sprites_.Get(*sprite, largest * ppu_, largest * aspect * ppu_);
    }
    // Without a usable picture the particles become plain coloured rectangles.
    if (!region) region = atlas_.white();
    for (const engine::ParticleSystem::Particle& p : ps.particles()) {
        if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
        engine::Vec3 pos = ps.WorldPosition(p);
        float hw = p.size * 0.5f, hh = p.size * aspect * 0.5f;
        if (pos.x + hw < viewMin_.x || pos.x - hw > viewMax_.x || pos.y + hh < viewMin_.y ||
            pos.y - hh > viewMax_.y)
            continue;
        float rad = ps.WorldRotation(p) * engine::kDeg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float lx, float ly) {
            return WorldToPixel({pos.x + lx * cs - ly * sn, pos.y + lx * sn + ly * cs});
        };
        const SDL_FPoint corners[4] = {corner(-hw, hh), corner(hw, hh), corner(hw, -hh), corner(-hw, -hh)};
        const SDL_FPoint uv[4] = {
            {region.u0, region.v0}, {region.u1, region.v0}, {region.u1, region.v1}, {region.u0, region.v1}};
        batch_.Picture(region, corners, uv, ToSdl(p.color));
    }
}

namespace {
// Turns a bottom-left clip into SDL's top-left form. On a 720 pixel screen, y 100.5 with height 50
// widens to 100..151 and becomes y 569 with height 51.
SDL_Rect ClipToSdl(const engine::Rect& clip, int height) {
    // Outward to whole pixels, so a row that ends on a fraction is not cut a pixel short.
    const int x0 = static_cast<int>(std::floor(clip.x)),
              x1 = static_cast<int>(std::ceil(clip.x + clip.width));
    const int y0 = static_cast<int>(std::floor(clip.y)),
              y1 = static_cast<int>(std::ceil(clip.y + clip.height));
    return {x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void Renderer::SetClip(bool clipped, const engine::Rect& clip) {
    const SDL_Rect want = clipped ? ClipToSdl(clip, height_) : SDL_Rect{};
    // An unchanged clip returns early, because a needless flush would split the batch and cost a
    // render call. When clipping stays off the rectangles don't matter.
    if (clipped == clipOn_ && (!clipped || SDL_RectEquals(&want, &clip_))) return;
    batch_.Flush();  // what was batched so far belongs to the old clip
    clipOn_ = clipped;
    clip_ = want;
    SDL_RenderSetClipRect(sdl_, clipped ? &clip_ : nullptr);
}

void Renderer::DrawFocusFrame(const SDL_FRect& r, float thickness, SDL_Color color) {
    // A rounded frame just outside the button: a soft dark rim for light backgrounds, then the
    // bright band itself.
    const float gap = std::max(1.0f, thickness * 0.5f);
    const float radius = std::min(r.w, r.h) * 0.2f;
    SDL_Color rim{0x5A, 0x46, 0x40, static_cast<uint8_t>(color.a * 0.55f)};
    // With thickness 4 the bright band covers 2 to 6 pixels outside the button and the rim 6 to 8,
    // so they meet without overlapping.
    RoundedRing(r, gap + thickness, gap + thickness * 1.5f, radius, rim);
    RoundedRing(r, gap, gap + thickness, radius, color);
}

// Fills the band between two rounded outlines, `inner` and `outer` pixels outside the rectangle.
// The vertices come in pairs, inner then outer, and the index step below depends on that order.
void Renderer::RoundedRing(const SDL_FRect& r, float inner, float outer, float radius, SDL_Color color) {
    constexpr int kPerCorner = 8;
    const AtlasRegion& white = atlas_.white();
    const SDL_FPoint uv{white.u0, white.v0};
    ring_.clear();
    ringIndices_.clear();
    // Corner centres, clockwise from the top left (SDL's y grows downwards).
    const SDL_FPoint centres[4] = {{r.x + radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + r.h - radius}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kPerCorner; ++i) {
            // Each corner sweeps a quarter turn. The first goes from pi (left) to 1.5 pi, which
            // points up on screen because y grows downwards.
            const float a = engine::kPi * (1.0f + 0.5f * c + 0.5f * static_cast<float>(i) / kPerCorner);
            const float dx = std::cos(a), dy = std::sin(a);
            for (float d : {radius + inner, radius + outer})
                ring_.push_back({{centres[c].x + dx * d, centres[c].y + dy * d}, color, uv});
        }
    }
    const int n = static_cast<int>(ring_.size()) / 2;
    for (int i = 0; i < n; ++i) {
        // Joining one corner's last pair to the next corner's first makes the straight sides, and
        // the modulo closes the ring. 4 corners of 9 pairs give 72 vertices and 216 indices.
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        const int quad[6] = {a, b, b + 1, a, b + 1, a + 1};
        ringIndices_.insert(ringIndices_.end(), quad, quad + 6);
    }
    batch_.Triangles(white.texture, ring_.data(), static_cast<int>(ring_.size()), ringIndices_.data(),
                     static_cast<int>(ringIndices_.size()));
}

void Renderer::DrawCanvases(engine::Engine& /*engine*/) {
    engine::UISystem* ui = engine::UISystem::Find();
    if (!ui) return;
    ui->BuildDrawList(uiItems_);
    const float h = static_cast<float>(height_);
    for (const engine::UIDrawItem& item : uiItems_) {
        // Interface rectangles are bottom-left pixels; SDL wants top-left.
        SDL_FRect r{item.rect.x, h - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
        SDL_Color color = ToSdl(item.color);
        // Invisible items are dropped before the clip is set, so they cannot force a flush.
        if (color.a == 0) continue;
        SetClip(item.clipped, item.clip);
        if (item.kind == engine::UIDrawItem::Kind::Focus) {
            DrawFocusFrame(r, item.thickness, color);
        } else if (item.kind == engine::UIDrawItem::Kind::Image) {
            const engine::Sprite* sprite = item.image ? item.image->sprite : nullptr;
            if (!sprite) {
                batch_.Rect(atlas_.white(), r, color);
                continue;
            }
            // The raster is made for the whole sprite at the size it would have uncut.
            float fullW = item.uv.width > 0 ? r.w / item.uv.width : r.w;
            // A cut image 50 pixels high showing a quarter of the sprite asks for 200 pixels. An
            // image that is gradually uncovered thus keeps one raster size instead of needing a
            // new one at each step.
            float fullH = item.uv.height > 0 ? r.h / item.uv.height : r.h;
            AtlasRegion region = sprites_.Get(*sprite, fullW, fullH);
            if (!region) continue;
            // uv has its origin bottom-left; texture rows run downwards.
            batch_.Rect(region, r, color, item.uv.x, 1.0f - (item.uv.y + item.uv.height),
                        item.uv.x + item.uv.width, 1.0f - item.uv.y);
        } else if (item.text) {
            TextRenderer::Style style;
            style.pixelSize = static_cast<int>(std::lround(item.fontPixelSize));
            style.color = color;
            const std::string& font = item.text->font;
            style.bold = font.find("Bold") != std::string::npos || font.find("bold") != std::string::npos;
            // The anchors run row by row, upper left to lower right: column and row give the two axes.
            static_assert(static_cast<int>(engine::TextAnchor::MiddleLeft) == 3 &&
                          static_cast<int>(engine::TextAnchor::LowerRight) == 8 &&
                          static_cast<int>(TextRenderer::Align::End) == 2);
            // LowerRight is 8: 8 % 3 = 2 and 8 / 3 = 2, the end on both axes. MiddleLeft is 3,
            // giving 0 across (start) and 1 down (middle).
            const int anchor = static_cast<int>(item.text->alignment);
            style.horizontal = static_cast<TextRenderer::Align>(anchor % 3);
            style.vertical = static_cast<TextRenderer::Align>(anchor / 3);
            text_.Draw(item.text->text, r, style);
        }
    }
    // The clip outlives this method, so it is switched off here; otherwise the last item's clip
    // would cut the covers, the overlay and the next frame.
    SetClip(false, {});
}

void Renderer::DrawCovers(engine::Engine& engine) {
    covers_.clear();
    engine.ForEachObject([&](engine::GameObject& obj) {
        if (!obj.activeInHierarchy() || obj.destroyRequested()) return;
        if (auto* c = obj.GetComponent<engine::CircleCover>();
            c && c->enabled() && !c->IsOpen() && covers_.size() < covers_.capacity())
            covers_.push_back(c);
    });
    // The stable sort keeps covers of equal order in the order they were visited.
    std::stable_sort(covers_.begin(), covers_.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (const engine::CircleCover* c : covers_) DrawCover(*c);
}

void Renderer::DrawCover(const engine::CircleCover& cover) {
    const AtlasRegion& white = atlas_.white();
    SDL_Color color = ToSdl(cover.color);
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    float radius = cover.PixelRadius(w, h);
    // A hole this small is not visible, so a single rectangle replaces the ring.
    if (radius <= 0.5f) {
        batch_.Rect(white, SDL_FRect{0, 0, w, h}, color);
        return;
    }
    // A ring from the hole's edge to beyond the farthest corner, with a soft inner edge.
    float cx = cover.center.x * w, cy = h - cover.center.y * h;
    // The distance from the hole's centre to the farthest corner: about 734 pixels for a centred
    // hole on 1280x720.
    float far = std::sqrt(std::pow(std::max(cx, w - cx), 2.0f) + std::pow(std::max(cy, h - cy), 2.0f));
    // Larger holes get more segments to stay round: a radius of 300 gives 100. The upper bound
    // keeps the ring within the space reserved in the constructor.
    int segments = std::clamp(static_cast<int>(radius / 3.0f), 48, 256);
    // The outer edge is a polygon whose sides come closer to the centre than its corners do.
    // Dividing by the cosine pushes the sides out past the screen corner, so no gap shows there.
    float outer = (far + 4.0f) / std::cos(engine::kPi / segments) + radius;
    const float feather = 1.5f;
    float radii[3] = {radius, radius + feather, std::max(outer, radius + feather + 1.0f)};
    // Same colour with zero alpha, so the inner edge fades over the feather's 1.5 pixels without
    // shifting in hue.
    SDL_Color clear = color;
    clear.a = 0;
    ring_.clear();
    ringIndices_.clear();
    SDL_FPoint uv{white.u0, white.v0};
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
        float dx = std::cos(a), dy = std::sin(a);
        for (int k = 0; k < 3; ++k)
            ring_.push_back({{cx + dx * radii[k], cy + dy * radii[k]}, k == 0 ? clear : color, uv});
    }
    for (int i = 0; i < segments; ++i) {
        int a = i * 3, b = ((i + 1) % segments) * 3;
        for (int k = 0; k < 2; ++k) {
            // `k` 0 joins the hole's edge to the feather's end, and 1 joins that to the outer edge
            // in solid colour.
            const int quad[6] = {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1};
            ringIndices_.insert(ringIndices_.end(), quad, quad + 6);
        }
    }
    batch_.Triangles(white.texture, ring_.data(), static_cast<int>(ring_.size()), ringIndices_.data(),
                     static_cast<int>(ringIndices_.size()));
}

void Renderer::DrawDebugLines(engine::Engine& engine) {
    // WorldToPixel needs the position and scale that DrawFrame takes from the main camera.
    if (!engine::Camera::main()) return;
    const AtlasRegion& white = atlas_.white();
    const SDL_FPoint uv[4] = {
        {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}};
    engine::DebugDraw::ForEachVisible(engine.time(), engine.frameCount(), [&](const engine::DebugLine& l) {
        SDL_FPoint a = WorldToPixel(l.from), b = WorldToPixel(l.to);
        float dx = b.x - a.x, dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // A line without length has no direction, and the division below would fail.
        if (len < 1e-3f) return;
        // A line is a quad two pixels wide, so it batches with everything else.
        float nx = -dy / len, ny = dx / len;
        const SDL_FPoint corners[4] = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        batch_.Quad(white.texture, corners, uv, ToSdl(l.color));
    });
}

void Renderer::DrawOverlay(engine::Engine& engine) {
    DrawDebugLines(engine);
    // The render call count shown is the previous frame's, because DrawFrame updates it after the
    // last flush. The quad and sprite counts belong to the current frame so far.
    std::snprintf(
        overlayText_, sizeof overlayText_,
        "%.0f fps  %.1f ms/frame  (work %.1f ms)   %d render calls  %d quads  %d sprites   frame %d",
        frameMs_ > 0 ? 1000.0f / frameMs_ : 0.0f, frameMs_, workMs_, stats_.renderCalls, batch_.quadsDrawn(),
        stats_.sprites, engine.frameCount());
    // Text grows with the window: 15 pixels at a height of 720 and 30 at 1440, but never under 14.
    float px = std::max(14.0f, height_ / 48.0f);
    // Measured with the size and weight the text is drawn in below, so the panel fits it. The
    // added 16 and 10 leave margins of 8 and 5 pixels, which is why the text starts at (16, 13).
    SDL_FRect panel{8, 8, text_.MeasureLine(overlayText_, static_cast<int>(px), false) + 16,
                    text_.LineHeight(static_cast<int>(px), false) + 10};
    batch_.Rect(atlas_.white(), panel, SDL_Color{0, 0, 0, 160});
    TextRenderer::Style style;
    style.pixelSize = static_cast<int>(px);
    style.wrap = false;
    style.color = {255, 255, 160, 255};
    text_.Draw(overlayText_, SDL_FRect{16, 13, panel.w, panel.h}, style);
}

}  // namespace render
