/*
 * Stores the window's width, height and fullscreen flag as JSON and reads them back with range
 * checks. Load collects and checks both sizes before it touches a field, so a refused file leaves
 * the object as it was. Save writes a neighbouring temporary file and renames it over the old one.
 */
#include "render/WindowSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace render {
namespace {
constexpr int kMinSize = 160, kMaxSize = 16384;
}

bool WindowSettings::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;  // the first start: nothing to say
    // A damaged file never stops the game: one log line, and the window opens at its defaults.
    auto refuse = [](const std::string& message) {
        engine::Log::Warning(message + " (the window keeps its default size)");
        return false;
    };
    engine::ContentReader::Json doc;
    std::string error;
    if (!engine::ContentReader::ReadObject(path, "window settings {\"width\", \"height\", \"fullscreen\"}",
                                           doc, error))
        return refuse(error);
    // Both ends of the range are allowed: a width of 160 passes, while 159 refuses the whole file
    // even when the height is good.
    int size[2] = {0, 0};
    const char* keys[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        auto it = doc.find(keys[i]);
        if (it == doc.end() || !engine::ContentReader::ToInt(*it, size[i]) || size[i] < kMinSize ||
            size[i] > kMaxSize)
            return refuse(engine::ContentReader::Message(path, engine::ContentReader::Pointer("", keys[i]),
                                                         "expected a whole number of points, " +
                                                             std::to_string(kMinSize) + " to " +
                                                             std::to_string(kMaxSize)));
    }
    width = size[0];
    height = size[1];
    auto fs = doc.find("fullscreen");
    // A missing or non-boolean value counts as windowed and does not refuse the file.
    fullscreen = fs != doc.end() && fs->is_boolean() && fs->get<bool>();
    return true;
}

bool WindowSettings::Save(const std::string& path) const {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, so buffered text reaches the
        // temporary file first.
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << nlohmann::json{{"width", width}, {"height", height}, {"fullscreen", fullscreen}}.dump(2)
            << "\n";
        if (!out.good()) return false;
    }
    // The rename resets ec, so an earlier error from create_directories does not decide the
    // result.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace render
