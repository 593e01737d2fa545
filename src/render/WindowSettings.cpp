#include "render/WindowSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace render {
namespace {
constexpr int kMinSize = 160, kMaxSize = 16384;
}

bool WindowSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto integer = [&](const char* key) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    int w = integer("width"), h = integer("height");
    if (w < kMinSize || h < kMinSize || w > kMaxSize || h > kMaxSize) return false;
    width = w;
    height = h;
    auto fs = doc.find("fullscreen");
    fullscreen = fs != doc.end() && fs->is_boolean() && fs->get<bool>();
    return true;
}

bool WindowSettings::Save(const std::string& path) const {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << nlohmann::json{{"width", width}, {"height", height}, {"fullscreen", fullscreen}}.dump(2)
            << "\n";
        if (!out.good()) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace render
