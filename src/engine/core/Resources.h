#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Math.h"

namespace engine {

/// A picture from content/art/<name>.svg. Its size in world units is the SVG's width and height.
struct Sprite {
    std::string name;
    std::string path;        ///< absolute file path of the SVG
    Vec2 size{1, 1};         ///< world units
    Vec2 pivot{0.5f, 0.5f};  ///< normalised, (0,0) bottom-left
    /// Share of the on-screen size the picture is rasterised at (0..1], from the SVG's
    /// `data-raster-scale`: smooth art (a sky of gradients) drawn from a smaller raster, stretched.
    float rasterScale = 1.0f;
};

/// Named assets loaded from the content folder on first use and kept for the whole run.
/// Each asset kind registers a loader; pointers returned stay valid until `Clear`.
class Resources {
public:
    /// Folder holding scenes/, prefabs/, art/, anim/, audio/ (default: the one `ContentLocator`
    /// finds for this program; empty when it found none).
    static void SetContentRoot(std::string path);
    static const std::string& ContentRoot();
    /// ContentRoot() + "/" + relative.
    static std::string ContentPath(std::string_view relative);

    template <class T>
    using Loader = std::function<std::unique_ptr<T>(const std::string& name, std::string& error)>;

    /// Installs the loader for asset kind T (replaces any earlier one).
    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        Kind& k = KindOf(typeid(T));
        k.load = [loader = std::move(loader)](const std::string& name,
                                              std::string& error) -> std::shared_ptr<void> {
            return std::shared_ptr<T>(loader(name, error));
        };
    }
    /// The asset of kind T named `name`, loading it on first use; null (and `error` set) if it
    /// cannot be loaded. Main thread, or the loader thread while the main thread does not load.
    template <class T>
    static const T* Get(std::string_view name, std::string* error = nullptr) {
        return static_cast<const T*>(GetRaw(typeid(T), name, error));
    }
    /// Adds an asset made in code (tests, synthesized assets).
    template <class T>
    static const T* Add(std::string name, std::unique_ptr<T> asset) {
        return static_cast<const T*>(
            AddRaw(typeid(T), std::move(name), std::shared_ptr<T>(std::move(asset))));
    }
    static const Sprite* GetSprite(std::string_view name, std::string* error = nullptr) {
        return Get<Sprite>(name, error);
    }
    /// Forgets every loaded asset (tests).
    static void Clear();

private:
    struct Kind {
        std::function<std::shared_ptr<void>(const std::string&, std::string&)> load;
        std::map<std::string, std::shared_ptr<void>, std::less<>> assets;
    };
    static Kind& KindOf(std::type_index t);
    static void* KindTable();
    static const void* GetRaw(std::type_index t, std::string_view name, std::string* error);
    static const void* AddRaw(std::type_index t, std::string name, std::shared_ptr<void> asset);
};

/// Reads a sprite's size from an SVG file's width/height (or viewBox). Used by the sprite loader.
bool ReadSvgSize(const std::string& path, Vec2& size, std::string& error);
/// The same, with the root's `data-raster-scale` (1 when absent; a value outside (0, 1] is an error).
bool ReadSvgSize(const std::string& path, Vec2& size, float& rasterScale, std::string& error);

}  // namespace engine
