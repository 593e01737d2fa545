/*
 * Makes a level several times as wide by repeating its map rows and its objects side by side.
 * Objects that must stay single are kept from the first copy alone; the others are shifted,
 * renamed with a suffix and have their links changed to match. The result is returned as JSON
 * text, or as an empty string with `error` set when the text does not parse or has no map.
 */
#include "WideLevel.h"

#include <set>

#include "engine/core/ContentReader.h"

namespace bench {

namespace {
using Json = engine::ContentReader::Json;

// Placed once: the run's own objects (one rabbit, one camera, the keys, the checkpoints, the goal).
bool Once(const Json& object) {
    static const std::set<std::string> once{"Rabbit", "LevelCamera", "Key", "Checkpoint", "Portal"};
    // An object without a prefab is looked up as the empty string, which is not in the set.
    return object.contains("checkpoint") || once.count(object.value("prefab", std::string()));
}

// Walks nested links and compares just the part before the first '/': with suffix "_1", "Gate/Arm"
// becomes "Gate_1/Arm" if "Gate" is in `names`. Links to single objects keep their target.
void RenameLinks(Json& links, const std::set<std::string>& names, const std::string& suffix) {
    for (auto& [key, value] : links.items()) {
        if (value.is_string()) {
            std::string name = value.get<std::string>();
            std::string head = name.substr(0, name.find('/'));
            if (names.count(head)) value = head + suffix + name.substr(head.size());
        } else if (value.is_array() || value.is_object()) {
            RenameLinks(value, names, suffix);
        }
    }
}
}  // namespace

std::string WidenLevel(const std::string& levelText, int copies, std::string& error) {
    Json level;
    if (!engine::ContentReader::ParseObject(levelText, "level", "a level {...}", level, error)) return {};
    if (!level.contains("map") || !level["map"].is_array() || level["map"].empty()) {
        error = "level: no map";
        return {};
    }
    const float tile = level.value("tileSize", 18.0f);
    Json& map = level["map"];
    const size_t width = map[0].get<std::string>().size();
    for (auto& line : map) {
        std::string one = line.get<std::string>(), wide;
        for (int k = 0; k < copies; ++k) wide += one;
        line = wide;
    }
    // Objects of the course that others link to get the copy's suffix, and so do their links.
    std::set<std::string> repeated;
    // Collected before any copying, so that a link to an object further down the list is renamed
    // too.
    for (const Json& o : level["objects"])
        if (!Once(o) && o.contains("name")) repeated.insert(o["name"].get<std::string>());
    Json objects = Json::array();
    for (int k = 0; k < copies; ++k) {
        const std::string suffix = k == 0 ? "" : "_" + std::to_string(k);
        for (const Json& original : level["objects"]) {
            if (k > 0 && Once(original)) continue;
            Json o = original;
            if (k > 0) {
                // "at" counts in tiles and "pos" in world units: with a width of 100 and tiles of
                // 18, copy 2 moves by 200 or by 3600.
                if (o.contains("at")) o["at"][0] = o["at"][0].get<int>() + k * static_cast<int>(width);
                if (o.contains("pos"))
                    o["pos"][0] = o["pos"][0].get<float>() + k * static_cast<float>(width) * tile;
                if (o.contains("name")) o["name"] = o["name"].get<std::string>() + suffix;
                if (o.contains("links")) RenameLinks(o["links"], repeated, suffix);
            }
            objects.push_back(std::move(o));
        }
    }
    level["objects"] = std::move(objects);
    return level.dump(1);
}

}  // namespace bench
