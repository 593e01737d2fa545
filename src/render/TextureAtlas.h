#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace render {

/// A place in the atlas: the page texture and the normalised texture coordinates of the picture.
/// The picture's border in the page repeats its edge pixels, so linear filtering at the edges
/// never reaches a neighbour. A picture of its own may lie partly beyond its texture's top and
/// bottom (`v0` below 0, `v1` above 1): rows of one colour were left out (see
/// `TextureAtlas::trimsSolos`), and `SpriteBatch` draws them with the colour's row.
struct AtlasRegion {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    /// The part above `vTop` (below `vBottom`) is drawn from the rows between `vTopSolid` and `vTop`
    /// (`vBottom` and `vBottomSolid`): the kept row of one colour and its border.
    float vTop = 0, vBottom = 1, vTopSolid = 0, vBottomSolid = 1;
    int width = 0, height = 0;  ///< pixels
    bool opaque = false;        ///< fully opaque inside its outermost ring of pixels
    explicit operator bool() const { return texture != nullptr; }
};

/// Packs pictures (rasterised sprites, glyphs) into a few large textures so that a frame draws
/// with a handful of render calls. Shelf packing; each picture gets a border copied from its own
/// edge pixels, so tiles that meet edge to edge show no seams. When every page is full, the atlas
/// is cleared (`generation()` changes) and the caches that point into it start over.
class TextureAtlas {
public:
    /// `pageSize` pixels square (clamped to what the renderer supports) for the small pictures;
    /// a picture more than half a page wide or high gets a texture of its own, just its size, so
    /// that a screen-wide background does not pin a whole page. At most `maxBytes` of texture
    /// memory in all (then the atlas starts over); pictures at most `maxPicture` pixels a side.
    TextureAtlas(SDL_Renderer* renderer, int pageSize = 512, size_t maxBytes = 96u << 20,
                 int maxPicture = 2048);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// Copies `surface` (any format) into the atlas. Pictures larger than a page are refused
    /// (empty region). May clear the atlas first when it is full: callers must check
    /// `generation()` against the one their cached regions were made in.
    AtlasRegion Add(SDL_Surface* surface);
    /// A small opaque white patch on page 0 for untextured shapes (solid rectangles, the circle
    /// cover, lines), so they batch with sprites.
    const AtlasRegion& white() const { return white_; }
    /// Forgets every picture (the white patch is made again). `beforeClear` runs first, so the
    /// owner can send draws that still use the old pictures.
    void Clear();
    std::function<void()> beforeClear;
    /// Bumped by every `Clear`.
    uint32_t generation() const { return generation_; }
    int pageSize() const { return pageSize_; }
    /// The largest picture side `Add` takes (pixels, border excluded).
    int maxPicture() const { return maxPicture_ - 8; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// Pictures with a texture of their own.
    int soloCount() const { return static_cast<int>(solos_.size()); }
    /// Whether a picture of its own leaves out the rows of one colour at its top and bottom but
    /// one (its region's `v0` / `v1` then lie beyond the texture's edges, and `SpriteBatch::Picture`
    /// draws that part from the kept row). On by default, but not on the software renderer, whose
    /// mirrored and turned quads come out a little differently when they are cut in bands.
    bool trimsSolos() const { return trimSolos_; }
    /// Turns the leaving out of rows of one colour on or off for pictures added from now on.
    void SetTrimSolos(bool trim) { trimSolos_ = trim; }
    /// Texture memory in use: pages and solo pictures (bytes).
    size_t textureBytes() const { return bytes_; }

private:
    /// A row of pictures across a page, as high as the first picture put on it.
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int top = 0;  // where the next shelf would start
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    bool NewPage();
    SDL_Texture* NewTexture(int w, int h, uint32_t format);
    /// Copies `source` (ARGB or, swapped, ABGR) with its border to (`x`, `y`) on an ARGB page.
    void UploadToPage(SDL_Texture* texture, SDL_Surface* source, int x, int y, bool swapRedBlue);
    /// Fills a texture of `source`'s own format with `rows` rows of it from `firstRow` and the border.
    void UploadSolo(SDL_Texture* texture, SDL_Surface* source, int firstRow, int rows);
    /// How many rows from the top (or the bottom) of a locked surface are one colour throughout.
    static int UniformRows(SDL_Surface* source, bool fromTop);
    void MakeWhite();

    SDL_Renderer* renderer_;
    int pageSize_;
    size_t maxBytes_;
    int maxPicture_;
    bool trimSolos_ = false;
    size_t bytes_ = 0;
    std::vector<Page> pages_;
    std::vector<SDL_Texture*> solos_;
    AtlasRegion white_;
    uint32_t generation_ = 1;
    std::vector<uint32_t> scratch_;  // padded copy of a page picture, or a solo picture's border
};

}  // namespace render
