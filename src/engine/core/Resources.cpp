/*
 * Keeps named assets in one table per asset kind, loads them on first request, and reads the size
 * of SVG pictures. A request goes from GetRaw to KindOf for the kind's entry, then to its cached
 * assets, and only on a miss to the kind's loader, whose result is stored. For sprites that loader
 * is LoadSprite, which gets its numbers from ReadSvgSize. The table, the lock and the content root
 * are function-local statics, made on first use.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/ContentLocator.h"

namespace engine {
namespace {
// Recursive because GetRaw holds it while KindOf locks it again, and while a loader runs, which
// may itself ask for other assets.
std::recursive_mutex& Mutex() {
    static std::recursive_mutex m;
    return m;
}
std::string& Root() {
    static std::string root = ContentLocator::ForThisProgram().root;
    return root;
}

// A name may contain folders: "ui/star" reads art/ui/star.svg under the root. The path is fixed
// here, so a later SetContentRoot does not change a sprite already cached.
std::unique_ptr<Sprite> LoadSprite(const std::string& name, std::string& error) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->path = Resources::ContentPath("art/" + name + ".svg");
    if (!ReadSvgSize(s->path, s->size, s->rasterScale, error)) return nullptr;
    return s;
}
}  // namespace

void Resources::SetContentRoot(std::string path) {
    std::lock_guard lock(Mutex());
    Root() = std::move(path);
}
const std::string& Resources::ContentRoot() {
    return Root();
}
std::string Resources::ContentPath(std::string_view relative) {
    return Root() + "/" + std::string(relative);
}

// The returned reference stays good while more kinds are added, since unordered_map does not move
// its elements on a rehash.
Resources::Kind& Resources::KindOf(std::type_index t) {
    auto& kinds = *static_cast<std::unordered_map<std::type_index, Kind>*>(KindTable());
    std::lock_guard lock(Mutex());
    auto it = kinds.find(t);
    if (it == kinds.end()) {
        it = kinds.emplace(t, Kind{}).first;
        // Set only when the entry is created, so a loader registered for Sprite afterwards is not
        // overwritten.
        if (t == std::type_index(typeid(Sprite)))
            it->second.load = [](const std::string& n, std::string& e) -> std::shared_ptr<void> {
                return std::shared_ptr<Sprite>(LoadSprite(n, e));
            };
    }
    return it->second;
}

const void* Resources::GetRaw(std::type_index t, std::string_view name, std::string* error) {
    std::lock_guard lock(Mutex());
    Kind& k = KindOf(t);
    // The cache is searched before the name is checked, so an asset put in by AddRaw is found
    // under any name.
    if (auto it = k.assets.find(name); it != k.assets.end()) return it->second.get();
    std::string err;
    if (!k.load) {
        err = "no loader for this kind of asset";
    } else if (name.empty() || name.find("..") != std::string_view::npos ||
               name.find('\\') != std::string_view::npos) {
        err = "bad asset name '" + std::string(name) + "'";
    } else if (auto asset = k.load(std::string(name), err)) {
        // Only successes are stored; a name that failed is tried again on the next request.
        return k.assets.emplace(std::string(name), std::move(asset)).first->second.get();
    }
    if (error) *error = err.empty() ? "cannot load '" + std::string(name) + "'" : err;
    return nullptr;
}

// Replaces an entry of the same name, whereas GetRaw keeps the one it finds.
const void* Resources::AddRaw(std::type_index t, std::string name, std::shared_ptr<void> asset) {
    std::lock_guard lock(Mutex());
    Kind& k = KindOf(t);
    auto& slot = k.assets[std::move(name)];
    slot = std::move(asset);
    return slot.get();
}

void Resources::Clear() {
    std::lock_guard lock(Mutex());
    // Loaders stay; assets go.
    for (auto& [t, k] : *static_cast<std::unordered_map<std::type_index, Kind>*>(KindTable()))
        k.assets.clear();
}

// Untyped, so each caller must cast back to exactly this map type.
void* Resources::KindTable() {
    static std::unordered_map<std::type_index, Kind> kinds;
    return &kinds;
}

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// The value of attribute `name="..."` in an XML start tag (the first one that reads as such), or
/// empty. A plain scan: this runs for every picture a scene names.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // Skips a match inside a longer name: the "width" in stroke-width="2" follows a '-', not
        // white space.
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '"') continue;
        size_t end = tag.find('"', i + 1);
        if (end == std::string_view::npos) continue;
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}
}  // namespace

bool ReadSvgSize(const std::string& path, Vec2& size, std::string& error) {
    float rasterScale = 1;
    return ReadSvgSize(path, size, rasterScale, error);
}

bool ReadSvgSize(const std::string& path, Vec2& size, float& rasterScale, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early; gcount tells how much arrived.
    head.resize(static_cast<size_t>(in.gcount()));
    size_t svg = head.find("<svg");
    if (svg == std::string::npos) {
        error = path + ": not an SVG file";
        return false;
    }
    // With no '>' in the part read, the count is huge and substr takes all the rest.
    std::string tag = head.substr(svg, head.find('>', svg) - svg);
    auto attr = [&](const char* name) { return std::string(Attribute(tag, name)); };
    // strtof stops at the first character that cannot belong to a number, so "64px" gives 64; a
    // missing attribute gives 0 and leads to the viewBox.
    float w = std::strtof(attr("width").c_str(), nullptr), h = std::strtof(attr("height").c_str(), nullptr);
    if (w <= 0 || h <= 0) {
        std::istringstream vb(attr("viewBox"));
        float x, y;
        // A viewBox of "0 0 32 16" gives w = 32 and h = 16, replacing both even if one was usable.
        if (!(vb >> x >> y >> w >> h) || w <= 0 || h <= 0) {
            error = path + ": SVG has no width/height or viewBox";
            return false;
        }
    }
    rasterScale = 1;
    if (std::string scale = attr("data-raster-scale"); !scale.empty()) {
        char* end = nullptr;
        rasterScale = std::strtof(scale.c_str(), &end);
        // The whole text must be a number, so "0.5x" fails; the negated range test also rejects
        // NaN.
        if (end == scale.c_str() || *end != '\0' || !(rasterScale > 0 && rasterScale <= 1)) {
            error =
                path + ": data-raster-scale must be a number above 0 and at most 1 (got \"" + scale + "\")";
            return false;
        }
    }
    // Written only on success, so a failed call leaves the caller's size as it was.
    size = {w, h};
    return true;
}

}  // namespace engine
