/*
 * Turns the parsed JSON of a tile-map level into SceneData: prefab instances, merged collider
 * boxes and tiled pictures. ReadLevel makes one LevelReader per call; ReadAll reads and checks the
 * level into member lists, then Read builds the scene from them, so a bad level gives null and a
 * message instead of half a scene. Order matters: tile size and level number are read before the
 * placements that use them, the legend before the map spelled with it, and names, links and
 * required tags are checked last, once the placements are known. The readers share one static
 * LevelReaderRules.
 */
#include "engine/level/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "engine/core/ContentReader.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Range.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/LevelTextLocator.h"
#include "engine/level/LevelTileMerge.h"

namespace engine {
namespace {
using Json = SceneData::Json;

// Default collider tag of a tile. It also decides which collider object comes first and is named
// plain "Terrain", and which tiles are drawn on beyond the map.
constexpr const char* kFloorTag = "Floor";

// A function-local static, so the rules exist from the first use. Readers hold a reference to this
// object, and SetRules assigns into it.
LevelReaderRules& CurrentRules() {
    static LevelReaderRules rules;
    return rules;
}

// "1, 2 or 3" for 3.
std::string NumbersUpTo(int n) {
    std::string s;
    // The last number is joined with " or ", the others with ", ". For n = 1 the first test wins
    // and the result is just "1"; for n below 1 it is empty.
    for (int i = 1; i <= n; ++i) s += (i == 1 ? "" : i == n ? " or " : ", ") + std::to_string(i);
    return s;
}

std::string Number(double v) {
    return Range::Number(v);
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string Pointer(const std::string& base, std::string_view key) {
    return base + "/" + LoadContext::EscapePointer(key);
}

std::string Pointer(const std::string& base, size_t index) {
    return base + "/" + std::to_string(index);
}

// Goes by the start of the type name, so whatever follows the prefix, such as the referenced type,
// makes no difference. The answer decides whether a field belongs under "links" or "fields" and
// whether its value is checked as a link.
bool IsReferenceKind(const std::string& typeName) {
    auto starts = [&](std::string_view p) { return typeName.compare(0, p.size(), p) == 0; };
    return starts("object reference") || starts("reference to") || starts("list of object reference") ||
           starts("list of reference to") || starts("call list") || starts("list of call list");
}

// What the level needs to know of a prefab without building it: the component types of its root
// (for fields and links given by field name) and the tags anywhere in it.
struct PrefabInfo {
    // Name a placement goes by when the level gives it none. If the prefab's root is itself a
    // placed prefab without a name, this is the inner prefab's root name.
    std::string rootName;
    std::vector<const TypeInfo*> rootTypes;
    std::vector<std::string> tags;  // the root's tag first (empty when untagged)
};

// A tile kind of the legend.
struct TileKind {
    std::string kind;
    std::string collider;  // tag of the terrain boxes; empty: no collider
    // `top` is shown with air above, `fill` with another tile above. Both fall back to "sprite";
    // if still empty, the cell gets no picture but can still collide.
    std::string top, fill;
    // Caps: the top picture of a tile with air above and on that side (default `top`).
    std::string topLeft, topRight;
    // Edges: pictures laid over a tile below another whose left / right side is open, and over a
    // tile whose underside is open (none by default).
    std::string left, right, bottom;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    std::string pointer;
};

// A prefab of the legend or of the object list, read but not yet placed.
struct Placement {
    std::string pointer;  // JSON pointer of the entry
    std::string prefab;
    // Points into LevelReader::prefabs_, whose map nodes stay put, so it holds for as long as the
    // reader lives.
    const PrefabInfo* info = nullptr;
    std::optional<std::string> name, tag;
    std::optional<bool> active;
    std::optional<float> rotation;
    std::optional<Vec3> scale;
    // Distance from the cell centre while in the legend; world position once in objects_ or
    // cells_. Base prefabs keep zero.
    Vec2 offset{};
    std::optional<int> checkpoint;
    // True when the level itself wrote the level number field on the root, which keeps
    // AutoSceneNumber from replacing that value.
    bool setsLevelNumber = false;
    std::vector<SceneData::Override> overrides;
};

// A reference written in the level, checked once every object's name is known.
struct Link {
    std::string pointer;
    std::string target;  // the path as written
};

// Reads one level and is then done: the lists fill up as reading goes on and are not reset.
// Methods that return bool report through Fail or FailCell and hand the false straight up, so
// reading ends at the first problem.
class LevelReader {
public:
    LevelReader(std::string_view text, std::string file)
        : file_(std::move(file)), locator_(text), ctx_(LoadContext::Mode::Validate), rules_(CurrentRules()) {}

    // The first problem found, with its place in the text. Empty as long as nothing has failed.
    std::string error;

    // Objects enter the scene in a fixed order: base prefabs, colliders and pictures, listed
    // objects, then map cells line by line from the top. The JSON is fully checked before the
    // first object is made; after that, Terrain can still fail if its component types are not
    // registered.
    std::unique_ptr<SceneData> Read(const Json& j) {
        if (!ReadAll(j)) return nullptr;
        auto data = std::make_unique<SceneData>();
        data->file = file_;
        // The file name without folder and extension, so "levels/cave.json" gives "cave".
        data->name = std::filesystem::path(file_).stem().string();
        for (Placement& p : base_) data->objects.push_back(Instance(p));
        if (!Terrain(*data)) return nullptr;
        for (Placement& p : objects_) data->objects.push_back(Instance(p));
        for (Placement& p : cells_) data->objects.push_back(Instance(p));
        return data;
    }

private:
    bool ReadAll(const Json& j) {
        if (!j.is_object()) return Fail("", "a level is a JSON object {\"map\": [...], ...}");
        static const std::set<std::string> kKeys = {"number", "tileSize", "base", "legend", "map", "objects"};
        // An unknown key is an error, so a misspelt optional key is reported instead of silently
        // having no effect.
        for (auto& [key, value] : j.items())
            if (!kKeys.count(key))
                return Fail(Pointer("", key),
                            "unknown key " + Quote(key) +
                                " in a level (expected number, tileSize, base, legend, map, objects)");
        // Must come before the map's extent check and before any cell position is worked out,
        // since both multiply by tileSize_.
        if (j.contains("tileSize")) {
            const Json& t = j["tileSize"];
            const Range sizes = Range::Between(LevelLoader::kMinTileSize, LevelLoader::kMaxTileSize);
            if (!t.is_number() || !sizes.Contains(t.get<double>()))
                return Fail("/tileSize", "tileSize must be " + Number(sizes.min) + " to " +
                                             Number(sizes.max) + " world units (the width of a map cell)");
            tileSize_ = static_cast<float>(t.get<double>());
        }
        if (j.contains("number")) {
            const Json& n = j["number"];
            // A maximum of 0 or less means the rules set no upper limit, and the message changes
            // to match.
            const int max = rules_.maxLevelNumber;
            if (!n.is_number_integer() || n.get<int64_t>() < 1 || (max > 0 && n.get<int64_t>() > max))
                return Fail("/number", max > 0
                                           ? "number must be the level's number, 1 to " + std::to_string(max)
                                           : "number must be the level's number, 1 or more");
            number_ = static_cast<int>(n.get<int64_t>());
        }
        // Comes after "number", because PlacementEntry already writes the level number into legend
        // prefabs, and before Map, which accepts only characters the legend has defined.
        if (j.contains("legend") && !Legend(j["legend"])) return false;
        if (!Map(j["map"])) return false;
        // The map's lower left corner is the world origin, so the longer side is the farthest
        // coordinate it reaches. A map of 200 by 20 cells at 1.5 units gives 300.
        const double extent = static_cast<double>(std::max(width_, rows_.size())) * tileSize_;
        if (!Range::World().Contains(extent))
            return Fail("/map", "the map is " + std::to_string(width_) + " by " +
                                    std::to_string(rows_.size()) + " cells of " + Number(tileSize_) +
                                    " world units: it reaches beyond the " + Number(Range::kWorldLimit) +
                                    " world units the physics can hold");
        if (j.contains("base") && !Base(j["base"])) return false;
        if (j.contains("objects") && !Objects(j["objects"])) return false;
        // Fills cells_ before the two checks below, which count the prefabs placed by the map
        // along with the others.
        MapPlacements();
        return CheckNames() && CheckRequired();
    }

    // ---- messages --------------------------------------------------------------------------------

    bool Fail(const std::string& pointer, const std::string& problem) {
        // Keeps the first message, so a caller that fails again while passing an error up does not
        // hide the exact cause. The result is false so that callers can write `return Fail(...)`.
        if (error.empty()) error = ContentReader::Message(file_, locator_.Where(pointer), problem);
        return false;
    }
    // A problem at character `column` (0-based) of map line `row` (0-based).
    bool FailCell(size_t row, size_t column, const std::string& problem) {
        if (error.empty()) {
            size_t line = 0, col = 0;
            // Starts at the row's string in the text; the 1 steps over its opening quote, then
            // `column` counts characters. For a line that is too short, the column equals its
            // length and the place is the closing quote.
            locator_.Position(locator_.Offset(Pointer("/map", row)) + 1 + column, line, col);
            error = file_ + ": line " + std::to_string(line) + ", column " + std::to_string(col) +
                    ": map line " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                    ": " + problem;
        }
        return false;
    }
    // The place written into scene data, for messages of the build: "line L, column C: /pointer".
    std::string Place(const std::string& pointer) { return locator_.Where(pointer) + ": " + pointer; }

    // ---- legend and map --------------------------------------------------------------------------

    bool Legend(const Json& j) {
        if (!j.is_object()) return Fail("/legend", "legend must map characters to tiles or prefabs");
        for (auto& [key, value] : j.items()) {
            std::string at = Pointer("/legend", key);
            // Codes 33 to 126. This leaves out the space, which Map reads as an empty cell like
            // '.'. The cast keeps bytes above 127 from turning negative where char is signed.
            if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 33 ||
                static_cast<unsigned char>(key[0]) > 126)
                return Fail(at, "legend key " + Quote(key) + " must be one printable ASCII character");
            if (key == ".") return Fail(at, "'.' is always empty and cannot be given a meaning");
            if (!value.is_object())
                return Fail(at, "legend entry must be {\"tile\": ...} or {\"prefab\": ...}");
            bool tile = value.contains("tile"), prefab = value.contains("prefab");
            // Equal flags mean both keys or neither, and both cases are refused.
            if (tile == prefab)
                return Fail(at, "legend entry must have exactly one of \"tile\" and \"prefab\"");
            if (tile) {
                if (!TileEntry(value, at, tiles_[key[0]])) return false;
            } else {
                // The entry is filled in place and serves as the template that MapPlacements
                // copies for each cell showing this character.
                Placement& p = legendPrefabs_[key[0]];
                if (!PlacementEntry(value, at, p, false)) return false;
            }
        }
        return true;
    }

    bool TileEntry(const Json& j, const std::string& at, TileKind& t) {
        // Kept so that the pictures built from this tile can name their legend entry as their
        // place.
        t.pointer = at;
        t.collider = kFloorTag;
        std::string sprite;
        // Record whether "top" and "fill" were given, so that "sprite" can stand in for them after
        // the loop whatever order the keys come in.
        bool hasTop = false, hasFill = false;
        for (auto& [key, value] : j.items()) {
            std::string p = Pointer(at, key);
            if (key == "tile") {
                if (!String(value, p, t.kind)) return false;
            } else if (key == "collider") {
                // false clears the tag, which means no collider. Any other value has to be a
                // non-empty string, so true is refused.
                if (value.is_boolean() && !value.get<bool>()) {
                    t.collider.clear();
                } else if (!String(value, p, t.collider)) {
                    return Fail(p, "collider must be a tag (\"Floor\") or false for none");
                }
            } else if (key == "sprite") {
                if (!String(value, p, sprite)) return false;
            } else if (key == "top") {
                if (!String(value, p, t.top)) return false;
                hasTop = true;
            } else if (key == "fill") {
                if (!String(value, p, t.fill)) return false;
                hasFill = true;
            } else if (key == "topLeft" || key == "topRight" || key == "left" || key == "right" ||
                       key == "bottom") {
                std::string& picture = key == "topLeft"    ? t.topLeft
                                       : key == "topRight" ? t.topRight
                                       : key == "left"     ? t.left
                                       : key == "right"    ? t.right
                                                           : t.bottom;
                if (!String(value, p, picture)) return false;
            } else if (key == "sortingLayer") {
                if (!String(value, p, t.sortingLayer)) return false;
            } else if (key == "sortingOrder") {
                if (!value.is_number_integer()) return Fail(p, FieldJson::WrongType(&value, "int"));
                const Range orders =
                    Range::Between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                // The range is tested on the double before the cast to int, so a value such as
                // 3000000000 is refused instead of being cut down to another number.
                if (!orders.Contains(value.get<double>()))
                    return Fail(p, orders.Refusal(value.get<double>()));
                t.sortingOrder = static_cast<int>(value.get<int64_t>());
            } else {
                return Fail(p,
                            "unknown key " + Quote(key) +
                                " in a tile (expected tile, collider, sprite, top, fill, topLeft, topRight, "
                                "left, right, bottom, sortingLayer, sortingOrder)");
            }
        }
        // The defaults build on each other, so the caps must come after `top`. With sprite "a" and
        // top "b" the result is top "b", fill "a" and both caps "b". The edge pictures get no
        // default and stay empty.
        if (!hasTop) t.top = sprite;
        if (!hasFill) t.fill = sprite;
        if (t.topLeft.empty()) t.topLeft = t.top;
        if (t.topRight.empty()) t.topRight = t.top;
        return true;
    }

    // Writes `out` only on success. Empty strings are refused because an empty name has its own
    // meaning here: no collider or no picture in TileKind, no prefab in a scene object.
    bool String(const Json& j, const std::string& at, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty())
            return Fail(at, j.is_string() ? "empty name" : FieldJson::WrongType(&j, "string"));
        out = j.get<std::string>();
        return true;
    }

    bool Map(const Json& j) {
        if (!j.is_array() || j.empty())
            return Fail("/map", "map must be a non-empty list of strings, one per line");
        rows_.reserve(j.size());
        // A first pass makes sure that every line is a string and copies it; the second can then
        // compare lengths and characters freely.
        for (size_t r = 0; r < j.size(); ++r) {
            if (!j[r].is_string()) return Fail(Pointer("/map", r), FieldJson::WrongType(&j[r], "string"));
            rows_.push_back(j[r].get<std::string>());
        }
        // The first line sets the width for all. It may be 0 when the lines are empty strings,
        // which Terrain allows for.
        width_ = rows_[0].size();
        for (size_t r = 0; r < rows_.size(); ++r) {
            const std::string& row = rows_[r];
            for (size_t c = 0; c < row.size(); ++c) {
                char ch = row[c];
                if (ch == '.' || ch == ' ' || tiles_.count(ch) || legendPrefabs_.count(ch)) continue;
                // Reached only for characters without a meaning. Through the unsigned cast, the
                // bytes of a non-ASCII character count as above 126 and get the clearer message.
                if (static_cast<unsigned char>(ch) > 126 || static_cast<unsigned char>(ch) < 32)
                    return FailCell(r, c, "map characters must be printable ASCII");
                return FailCell(r, c, "unknown legend character " + Quote(std::string(1, ch)));
            }
            // Characters are checked first, so a wrong character is reported ahead of a wrong
            // length. The column is where the lengths part: with a width of 8, a line of 5 fails
            // at column 5, just past its end, and a line of 10 at column 8, its first surplus
            // character (both counted from 0).
            if (row.size() != width_)
                return FailCell(r, std::min(row.size(), width_),
                                "map line " + std::to_string(r + 1) + " is " + std::to_string(row.size()) +
                                    " characters long, the first is " + std::to_string(width_) +
                                    " (every map line must be equally long; pad with '.')");
        }
        return true;
    }

    // World position of the centre of cell (column, row from the bottom).
    Vec2 CellCentre(double column, double row) const {
        // Cell (0, 0) has its corner at the origin, hence the half. With a tile size of 2, column
        // 3 and row 0 give (7, 1). The arguments are doubles because the middle of a run of cells
        // can fall between two cells: columns 2 and 3 together have their centre at 2.5.
        return {static_cast<float>((column + 0.5) * tileSize_), static_cast<float>((row + 0.5) * tileSize_)};
    }

    void MapPlacements() {
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                auto it = legendPrefabs_.find(rows_[r][c]);
                if (it == legendPrefabs_.end()) continue;
                // A copy for each cell, because the template's offset is needed again for the next
                // one.
                Placement p = it->second;
                Vec2 centre = CellCentre(static_cast<double>(c), static_cast<double>(rows_.size() - 1 - r));
                p.offset = {centre.x + p.offset.x, centre.y + p.offset.y};
                cells_.push_back(std::move(p));
            }
    }

    // ---- placements ------------------------------------------------------------------------------

    bool Base(const Json& j) {
        // Base entries are bare prefab names. They get no position of their own, so they stand at
        // the origin, and the level number is filled in where their root has the field.
        if (!j.is_array()) return Fail("/base", "base must be a list of prefab names");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string at = Pointer("/base", i);
            Placement p;
            p.pointer = at;
            if (!String(j[i], at, p.prefab)) return false;
            if (!(p.info = Prefab(p.prefab, at))) return false;
            AutoSceneNumber(p);
            base_.push_back(std::move(p));
        }
        return true;
    }

    bool Objects(const Json& j) {
        if (!j.is_array()) return Fail("/objects", "objects must be a list of placed prefabs");
        for (size_t i = 0; i < j.size(); ++i) {
            Placement p;
            if (!PlacementEntry(j[i], Pointer("/objects", i), p, true)) return false;
            objects_.push_back(std::move(p));
        }
        return true;
    }

    // A placed prefab: of the object list (`placed`: it has a position and may have a name) or of
    // the legend (placed at every map cell that shows its character).
    bool PlacementEntry(const Json& j, const std::string& at, Placement& p, bool placed) {
        p.pointer = at;
        if (!j.is_object()) return Fail(at, "a placed object is {\"prefab\": ..., \"at\": [column, row]}");
        // The prefab is looked up before the loop over the keys, because "fields", "links" and
        // "checkpoint" need its root components in p.info, wherever they stand in the object.
        if (!j.contains("prefab")) return Fail(at, "placed object without \"prefab\"");
        if (!String(j["prefab"], Pointer(at, "prefab"), p.prefab)) return false;
        if (!(p.info = Prefab(p.prefab, Pointer(at, "prefab")))) return false;
        bool hasPosition = false;
        // Keys are taken in the JSON object's own iteration order. Where two of them set the same
        // thing, such as a field given under "fields" and "overrides", the later one wins through
        // AddField.
        for (auto& [key, value] : j.items()) {
            std::string k = Pointer(at, key);
            if (key == "prefab") {
                continue;
            } else if (placed && (key == "at" || key == "pos")) {
                // Either key sets hasPosition, so giving both "at" and "pos" is refused instead of
                // one silently winning.
                if (hasPosition) return Fail(k, "give the position once, as \"at\" or as \"pos\"");
                hasPosition = true;
                if (!Position(value, k, key == "at", p.offset)) return false;
            } else if (key == "offset") {
                Vec2 v;
                if (!Vec(value, k, v)) return false;
                // Held aside because a position read later in the loop assigns p.offset outright
                // and would wipe out an offset added now.
                offsetExtra_ = v;
            } else if (placed && key == "name") {
                // emplace() makes the optional hold an empty string that String then fills. A
                // failed read leaves it that way, which does no harm since the whole level is
                // dropped.
                if (!String(value, k, p.name.emplace())) return false;
            } else if (key == "tag") {
                if (!String(value, k, p.tag.emplace())) return false;
            } else if (key == "active") {
                if (!value.is_boolean()) return Fail(k, FieldJson::WrongType(&value, "bool"));
                p.active = value.get<bool>();
            } else if (key == "rotation") {
                if (!Coordinate(value, k, "degrees", p.rotation.emplace())) return false;
            } else if (key == "scale") {
                Vec2 v;
                if (!Vec(value, k, v)) return false;
                // Levels scale in x and y; z stays at 1.
                p.scale = Vec3{v.x, v.y, 1};
            } else if (key == "fields" || key == "links") {
                if (!Shorthand(value, k, p, key == "links")) return false;
            } else if (key == "overrides") {
                if (!Overrides(value, k, p)) return false;
            } else if (placed && key == "checkpoint") {
                if (!Checkpoint(value, k, p)) return false;
            } else {
                return Fail(
                    k,
                    "unknown key " + Quote(key) + " in a placed object (expected " +
                        (placed ? "prefab, name, at or pos, offset, tag, active, rotation, scale, fields, "
                                  "links, overrides, checkpoint"
                                : "prefab, offset, tag, active, rotation, scale, fields, links, overrides") +
                        ")");
            }
        }
        if (placed && !hasPosition)
            return Fail(at, "placed object without a position (\"at\": [column, row] or \"pos\": [x, y])");
        // Position plus offset: with a tile size of 1, "at" [2, 0] is (2.5, 0.5), and an offset of
        // [0, 0.25] makes it (2.5, 0.75). A legend entry has no position yet, so here it keeps the
        // bare offset.
        p.offset = {p.offset.x + offsetExtra_.x, p.offset.y + offsetExtra_.y};
        // The member outlives this entry, so it must be cleared or the next placement without an
        // "offset" would be shifted too.
        offsetExtra_ = {};
        // Has to follow the loop: only then is it known whether the entry wrote the level number
        // itself.
        AutoSceneNumber(p);
        return true;
    }

    // A number the physics will hold: finite and within the world's reach (see Range).
    bool Coordinate(const Json& j, const std::string& at, std::string_view expected, float& out) {
        if (!j.is_number()) return Fail(at, FieldJson::WrongType(&j, expected));
        const double v = j.get<double>();
        // The range test runs on the double, before the narrowing to float on the next line, and
        // `out` stays untouched on failure.
        if (!Range::World().Contains(v)) return Fail(at, Range::World().Refusal(v));
        out = static_cast<float>(v);
        return true;
    }

    bool Vec(const Json& j, const std::string& at, Vec2& out) {
        // The shape is judged as a whole first; after that each number is checked under its own
        // pointer, so a bad y is reported at ".../1".
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return Fail(at, FieldJson::WrongType(&j, "[x, y]"));
        return Coordinate(j[0], Pointer(at, 0), "number", out.x) &&
               Coordinate(j[1], Pointer(at, 1), "number", out.y);
    }

    bool Position(const Json& j, const std::string& at, bool cell, Vec2& out) {
        // "pos" is given in world units and may be fractional, while "at" names a cell in whole
        // numbers. Neither is held to the map's bounds, only to the world's limit, so objects can
        // stand outside the map.
        if (!cell) return Vec(j, at, out);
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
            return Fail(at, "\"at\" is a map cell [column, row]: whole numbers, row 0 the bottom map line");
        const double column = static_cast<double>(j[0].get<int64_t>()),
                     row = static_cast<double>(j[1].get<int64_t>());
        // Tests the same centre that CellCentre computes, but in double, before it is narrowed to
        // float.
        if (!Range::World().Contains((column + 0.5) * tileSize_) ||
            !Range::World().Contains((row + 0.5) * tileSize_))
            return Fail(at, "map cell [" + Number(column) + ", " + Number(row) + "] lies beyond the " +
                                Number(Range::kWorldLimit) + " world units the physics can hold");
        out = CellCentre(column, row);
        return true;
    }

    bool Checkpoint(const Json& j, const std::string& at, Placement& p) {
        const int max = rules_.maxCheckpoints;
        // A limit of 0 or less in the rules turns checkpoints off, and the key is then an error.
        if (max <= 0) return Fail(at, "this game's levels number no checkpoints");
        if (!j.is_number_integer() || j.get<int64_t>() < 1 || j.get<int64_t>() > max)
            return Fail(at, "checkpoint must be " + NumbersUpTo(max));
        int n = static_cast<int>(j.get<int64_t>());
        // insert() reports whether the number was new, so the same number on two objects is
        // refused. Gaps in the numbering are not looked for.
        if (!checkpoints_.insert(n).second)
            return Fail(at, "checkpoint " + std::to_string(n) + " is placed twice");
        if (!rules_.checkpointField.empty()) {
            const FieldInfo* f = nullptr;
            // The prefab must have the rules' field on its root. The number goes in as an override
            // of that field, replacing a value already read for it.
            const TypeInfo* type = RootField(*p.info, rules_.checkpointField, f);
            if (!type)
                return Fail(at, "prefab " + Quote(p.prefab) + " has no " + rules_.checkpointField +
                                    " field: \"checkpoint\" needs a checkpoint prefab");
            AddField(p, type, f, Json(n), Place(at));
        }
        p.checkpoint = n;
        if (!rules_.checkpointTag.empty()) {
            std::string tag = rules_.checkpointTag;
            // Puts the number in place of the first "{n}": "Point{n}" becomes "Point2" for
            // checkpoint 2. A tag without the mark is used as it is.
            if (size_t k = tag.find("{n}"); k != std::string::npos) tag.replace(k, 3, std::to_string(n));
            p.tag = tag;
        }
        return true;
    }

    // ---- prefabs ---------------------------------------------------------------------------------

    const PrefabInfo* Prefab(const std::string& name, const std::string& at) {
        // Cached by name, so a prefab used many times in a level is read from disk once. Failures
        // are not stored, since the first one ends the reading.
        auto it = prefabs_.find(name);
        if (it != prefabs_.end()) return &it->second;
        PrefabInfo info;
        std::string why;
        if (!Collect(name, info, true, 0, why)) {
            Fail(at, why);
            return nullptr;
        }
        // Placements keep this address. std::map does not move its nodes when others are added, so
        // it stays valid; a container that relocates its elements would break that.
        return &prefabs_.emplace(name, std::move(info)).first->second;
    }

    // Reads prefab `name` (and the prefabs it places) for its root types and tags.
    bool Collect(const std::string& name, PrefabInfo& info, bool root, int depth, std::string& why) {
        // Counts prefabs within prefabs, starting at 0 for the one the level names. Without the
        // limit, a prefab that places itself would recurse without end.
        if (depth > 16) {
            why = "prefab " + Quote(name) + " places prefabs too deeply (does it contain itself?)";
            return false;
        }
        std::string file = Resources::ContentPath("prefabs/" + name + ".json");
        std::error_code ec;  // a name too long for a path is only a missing prefab
        if (!std::filesystem::exists(file, ec)) {
            why = "unknown prefab " + Quote(name) + " (no file prefabs/" + name + ".json)";
            return false;
        }
        std::string err;
        std::unique_ptr<SceneData> data = SceneLoader::ReadPrefab(file, err);
        if (!data) {
            why = "bad prefab " + Quote(name) + ": " + err;
            return false;
        }
        // The first object is taken as the prefab's root, and its children are reached from there.
        return Object(data->objects[0], info, root, depth, why);
    }

    // Walks the object tree, parent before children, adding to `info`. `root` is true just for the
    // prefab's root: names and component types are collected there, tags everywhere. `depth` does
    // not grow for children, only for a prefab placed inside another.
    bool Object(const SceneData::Object& o, PrefabInfo& info, bool root, int depth, std::string& why) {
        // The outer name comes first; the placed prefab's own root name fills in below only when
        // this one is empty.
        if (root && info.rootName.empty()) info.rootName = o.name.value_or("");
        if (!o.prefab.empty()) {
            // A placed prefab: its root's values, then the placement's own tag over its root tag.
            PrefabInfo inner;
            if (!Collect(o.prefab, inner, true, depth + 1, why)) return false;
            // The root's tag is at index 0, so this is where a tag given at the placement replaces
            // the prefab's own.
            if (o.tag && !inner.tags.empty()) inner.tags[0] = *o.tag;
            if (root) {
                if (info.rootName.empty()) info.rootName = inner.rootName;
                info.rootTypes.insert(info.rootTypes.end(), inner.rootTypes.begin(), inner.rootTypes.end());
            }
            info.tags.insert(info.tags.end(), inner.tags.begin(), inner.tags.end());
        } else {
            // An untagged object adds an empty string, so that index 0 remains the root's. An
            // untagged root with a child tagged "Goal" gives {"", "Goal"}.
            info.tags.push_back(o.tag.value_or(""));
            if (root)
                for (const SceneData::Component& c : o.components) info.rootTypes.push_back(c.type);
        }
        for (const SceneData::Object& child : o.children)
            if (!Object(child, info, false, depth, why)) return false;
        return true;
    }

    // The root component type of `info` with field `field` ("Type.field" names the type).
    // Null with `f` null when there is none; sets `ambiguous` when two types have it.
    const TypeInfo* RootField(const PrefabInfo& info, std::string_view field, const FieldInfo*& f,
                              bool* ambiguous = nullptr) {
        std::string_view typeName;
        // "Door.speed" looks for `speed` on the component Door alone. Without a dot, typeName
        // stays empty and each root component is tried.
        if (size_t dot = field.find('.'); dot != std::string_view::npos) {
            typeName = field.substr(0, dot);
            field = field.substr(dot + 1);
        }
        const TypeInfo* found = nullptr;
        f = nullptr;
        for (const TypeInfo* t : info.rootTypes) {
            if (!typeName.empty() && t->name != typeName) continue;
            // Looks in the component's own class first, then up through its bases, and stops at
            // the nearest one that declares the field.
            for (const TypeInfo* k = t; k; k = k->base) {
                if (const FieldInfo* fi = k->FindField(field)) {
                    // Two components of the same type do not count as ambiguous; the first stands.
                    // The flag is only ever set here, so the caller must start it at false.
                    if (found && found != t && ambiguous) *ambiguous = true;
                    if (!found) {
                        // Returns the component's own type, not the base that declares the field,
                        // because overrides are matched by component type.
                        found = t;
                        f = fi;
                    }
                    break;
                }
            }
        }
        return found;
    }

    std::string RootTypeNames(const PrefabInfo& info) {
        std::string s;
        for (const TypeInfo* t : info.rootTypes) s += (s.empty() ? "" : ", ") + t->name;
        return s.empty() ? "none" : s;
    }

    // Adds one field value to the placement's override of (root, `type`), later values winning.
    void AddField(Placement& p, const TypeInfo* type, const FieldInfo* f, Json value, std::string place,
                  const std::string& child = {}) {
        // One override is kept per child path and component type, so values from "fields",
        // "links", "overrides", the checkpoint and the level number end up together.
        auto it = std::find_if(p.overrides.begin(), p.overrides.end(), [&](const SceneData::Override& o) {
            return o.childPath == child && o.type == type;
        });
        if (it == p.overrides.end()) {
            // insert() returns a fresh iterator; the old one may be invalid once the vector has
            // grown.
            it = p.overrides.insert(p.overrides.end(), SceneData::Override{});
            it->childPath = child;
            it->type = type;
            it->path = place;
        }
        auto old = std::find_if(it->fields.begin(), it->fields.end(),
                                [&](const SceneData::Field& x) { return x.info == f; });
        // Dropping the old value first keeps a field from appearing twice. With speed 2 already
        // stored, adding speed 3 leaves just the 3, at the end of the list.
        if (old != it->fields.end()) it->fields.erase(old);
        it->fields.push_back({f, std::move(value), std::move(place)});
    }

    bool Value(const FieldInfo& f, const Json& value, const std::string& at) {
        // Tells the shared context which place is being checked. The error path must be cleared
        // too, or a path left by an earlier value could be taken for this one.
        ctx_.SetLocation(file_, at, {}, nullptr);
        ctx_.ClearErrorPath();
        if (std::string err = f.validate(&value, ctx_); !err.empty())
            return Fail(ctx_.errorPath().empty() ? at : ctx_.errorPath(), err);
        // References can only be noted here. The object they name may come later in the level, so
        // CheckNames looks them up at the end.
        if (IsReferenceKind(f.typeName)) Targets(value, at);
        return true;
    }

    // Records every object path written in a reference or call-list value.
    void Targets(const Json& v, const std::string& at) {
        // Handles the three forms a target takes: a string, a list of further values, or an object
        // with "target". Anything else, such as null, names no object and is passed over. The
        // second entry of a list of doors is noted at ".../doors/1", so a dangling link is
        // reported exactly there.
        if (v.is_string()) {
            links_.push_back({at, v.get<std::string>()});
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) Targets(v[i], Pointer(at, i));
        } else if (v.is_object() && v.contains("target")) {
            Targets(v["target"], Pointer(at, "target"));
        }
    }

    // "fields" and "links": values for the prefab root's components, by field name.
    bool Shorthand(const Json& j, const std::string& at, Placement& p, bool links) {
        if (!j.is_object()) return Fail(at, FieldJson::WrongType(&j, "{\"field\": value}"));
        for (auto& [key, value] : j.items()) {
            std::string k = Pointer(at, key);
            const FieldInfo* f = nullptr;
            bool ambiguous = false;
            // Searches the root's components only. Fields of children need "overrides" with a
            // path.
            const TypeInfo* type = RootField(*p.info, key, f, &ambiguous);
            if (!type)
                return Fail(k, "prefab " + Quote(p.prefab) + " has no field " + Quote(key) +
                                   " on its root (its components: " + RootTypeNames(*p.info) + ")");
            if (ambiguous)
                return Fail(k, "several components of prefab " + Quote(p.prefab) + " have a field " +
                                   Quote(key) + ": write \"Component." + key + "\"");
            // Links and plain values are kept apart in both directions, so a reference under
            // "fields" is refused just like a number under "links".
            bool reference = IsReferenceKind(f->typeName);
            if (links && !reference)
                return Fail(k, Quote(key) + " is a " + f->typeName + ", not a link: put it under \"fields\"");
            if (!links && reference)
                return Fail(k, Quote(key) + " is a " + f->typeName + ": put it under \"links\"");
            if (!Value(*f, value, k)) return false;
            // Noted before AutoSceneNumber runs, so that a number written by hand outranks the
            // level's own.
            if (IsLevelNumberField(*f)) p.setsLevelNumber = true;
            AddField(p, type, f, value, Place(k));
        }
        return true;
    }

    // "overrides": as in scene files, {"Child/Path/Component": {field: value}}.
    bool Overrides(const Json& j, const std::string& at, Placement& p) {
        if (!j.is_object())
            return Fail(at, FieldJson::WrongType(&j, "overrides {\"Child/Path/Component\": {fields}}"));
        for (auto& [key, value] : j.items()) {
            std::string k = Pointer(at, key);
            // The last slash splits the key: "Arm/Hand/SpriteRenderer" is the component
            // SpriteRenderer on the child "Arm/Hand". Without a slash, the whole key is the
            // component and the child path is empty, which stands for the root.
            size_t slash = key.rfind('/');
            std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
            std::string child = slash == std::string::npos ? std::string() : key.substr(0, slash);
            // Checks that the component type exists, not that this prefab has it on that child.
            // The override carries its place in the text for messages of the build.
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type) return Fail(k, "unknown component " + Quote(typeName));
            if (!value.is_object())
                return Fail(k, FieldJson::WrongType(&value, "field values {\"name\": value}"));
            // Comes before the loop over the fields, so that an empty {} leaves an override too.
            AddOverride(p, type, Place(k), child);
            for (auto& [field, v] : value.items()) {
                std::string fk = Pointer(k, field);
                const FieldInfo* f = type->FindField(field);
                // Inherited fields are accepted as well; the nearest base that declares the field
                // wins.
                for (const TypeInfo* b = type->base; !f && b; b = b->base) f = b->FindField(field);
                if (!f) return Fail(fk, "unknown field " + Quote(field) + " of " + type->name);
                if (!Value(*f, v, fk)) return false;
                // Only the root counts, since that is where AutoSceneNumber would write the
                // number.
                if (child.empty() && IsLevelNumberField(*f)) p.setsLevelNumber = true;
                AddField(p, type, f, v, Place(fk), child);
            }
        }
        return true;
    }

    // An override without values still asks the prefab to have that component.
    void AddOverride(Placement& p, const TypeInfo* type, std::string place, const std::string& child) {
        // Nothing to do if an earlier key already made an override for this child and component; a
        // second one would split its values.
        for (const SceneData::Override& o : p.overrides)
            if (o.childPath == child && o.type == type) return;
        SceneData::Override& o = p.overrides.emplace_back();
        o.childPath = child;
        o.type = type;
        o.path = std::move(place);
    }

    bool IsLevelNumberField(const FieldInfo& f) const {
        // Compares by name alone, whatever component has the field. An empty name in the rules
        // turns the feature off.
        return !rules_.levelNumberField.empty() && f.name == rules_.levelNumberField;
    }

    // A level number given once reaches every placement whose root has the rules' level number
    // field (the portal).
    void AutoSceneNumber(Placement& p) {
        // 0 stands for a level without "number", as the smallest one accepted is 1.
        if (number_ == 0 || p.setsLevelNumber || rules_.levelNumberField.empty()) return;
        const FieldInfo* f = nullptr;
        // Prefabs without the field are left alone. If several root components have it, the first
        // one gets the number. A failure on this value is traced to "/number", where it was
        // written.
        if (const TypeInfo* type = RootField(*p.info, rules_.levelNumberField, f))
            AddField(p, type, f, Json(number_), Place("/number"));
    }

    // ---- whole-level checks ----------------------------------------------------------------------

    std::string NameOf(const Placement& p) const { return p.name.value_or(p.info->rootName); }

    // Names are allowed to repeat as long as nothing links to them, since many cells may place the
    // same prefab. Only two equal names written by hand, or a link to a repeated name, are errors.
    bool CheckNames() {
        std::map<std::string, int> count;
        // The names of objects that Terrain makes. Counting them here lets a link point to them,
        // and makes such a link ambiguous if a placement uses the same name.
        count["Terrain"] = 1;
        count["Tiles"] = 1;
        std::set<std::string> explicitNames;
        for (auto* list : {&base_, &objects_, &cells_})
            for (const Placement& p : *list) {
                // Counts the written name, or the prefab's root name when there is none.
                ++count[NameOf(p)];
                if (p.name && !explicitNames.insert(*p.name).second)
                    return Fail(Pointer(p.pointer, "name"), "two objects are named " + Quote(*p.name));
            }
        for (const Link& l : links_) {
            // Only the part before the first slash is looked up: "Door/Hinge" needs an object
            // named "Door". The rest of the path is not checked here. Without a slash, find gives
            // npos and substr takes it all.
            std::string root = l.target.substr(0, l.target.find('/'));
            auto it = count.find(root);
            if (it == count.end())
                return Fail(l.pointer, "dangling link: no object named " + Quote(root) + " in this level");
            if (it->second > 1)
                return Fail(l.pointer, "link " + Quote(root) +
                                           " is ambiguous: " + std::to_string(it->second) +
                                           " objects carry that name (give the target a \"name\")");
        }
        return true;
    }

    // Counts tags over base prefabs, listed objects and map cells, including objects nested within
    // prefabs, so a required object may sit deep inside a base prefab.
    bool CheckRequired() {
        for (const LevelReaderRules::RequiredTag& required : rules_.requiredTags) {
            int count = 0;
            for (auto* list : {&base_, &objects_, &cells_})
                for (const Placement& p : *list)
                    for (size_t i = 0; i < p.info->tags.size(); ++i)
                        count += (i == 0 && p.tag ? *p.tag : p.info->tags[i]) == required.tag;
            const std::string tagged = " tagged \"" + required.tag + "\"";
            if (count == 0)
                return Fail("", "no " + required.noun + ": a level needs " +
                                    (required.exactlyOne ? "one object" : "an object") + tagged);
            // Without exactlyOne any number from one up is fine. Such faults belong to no single
            // entry, hence the empty pointer for the whole level.
            if (count > 1 && required.exactlyOne)
                return Fail("", std::to_string(count) + " " + required.noun +
                                    "s: a level needs exactly one object" + tagged);
        }
        return true;
    }

    // ---- scene data ------------------------------------------------------------------------------

    SceneData::Object Instance(const Placement& p) {
        // Hands the optional values over as they are, unset ones included. Legend placements come
        // here once per cell, already carrying that cell's world position.
        SceneData::Object o;
        o.path = Place(p.pointer);
        o.prefab = p.prefab;
        o.name = p.name;
        o.tag = p.tag;
        o.active = p.active;
        o.rotation = p.rotation;
        o.scale = p.scale;
        o.position = Vec3{p.offset.x, p.offset.y, 0};
        o.overrides = p.overrides;
        return o;
    }

    static Json Pair(float a, float b) { return Json::array({a, b}); }

    // Builds the colliders first, then the pictures of the tiles and their edges as children of
    // one "Tiles" object. It relies on rows of equal width and known characters, as Map has
    // checked.
    bool Terrain(SceneData& data) {
        const TypeInfo* boxType = TypeRegistry::Global().Find("BoxCollider2D");
        const TypeInfo* spriteType = TypeRegistry::Global().Find("SpriteRenderer");
        if (!boxType || !spriteType)
            return Fail("/map", "BoxCollider2D and SpriteRenderer must be registered to build terrain");
        const FieldInfo* offset = boxType->FindField("offset");
        const FieldInfo* size = boxType->FindField("size");
        const size_t rows = rows_.size();
        // Null for cells outside the map, empty cells and cells holding a prefab, so all three
        // count as open air. The pointer leads into tiles_, which no longer changes at this stage.
        auto tileAt = [&](size_t r, size_t c) -> const TileKind* {
            if (r >= rows || c >= rows_[r].size()) return nullptr;
            auto it = tiles_.find(rows_[r][c]);
            return it == tiles_.end() ? nullptr : &it->second;
        };

        // Colliders: one object per collider tag, boxes merged over every tile with that tag.
        std::set<std::string> tags;
        for (auto& [ch, t] : tiles_)
            if (!t.collider.empty()) tags.insert(t.collider);
        std::vector<std::string> order(tags.begin(), tags.end());
        // The set gives alphabetical order; the stable partition moves "Floor" to the front and
        // leaves the rest as it was, so a level yields the same object order each time.
        std::stable_partition(order.begin(), order.end(),
                              [](const std::string& t) { return t == kFloorTag; });
        for (const std::string& tag : order) {
            std::vector<std::vector<bool>> solid(rows, std::vector<bool>(width_, false));
            for (size_t r = 0; r < rows; ++r)
                for (size_t c = 0; c < width_; ++c)
                    if (const TileKind* t = tileAt(r, c)) solid[r][c] = t->collider == tag;
            // The inset is a world length, while Merge works in cells, hence the division. The
            // boxes come back in cells too, and are used below without a flip, so their y must
            // count up from the bottom map line.
            std::vector<TileBox> boxes = LevelTileMerge::Merge(solid, LevelLoader::kSeamInset / tileSize_);
            // A tag from the legend whose tiles do not occur in the map makes no object.
            if (boxes.empty()) continue;
            SceneData::Object& o = data.objects.emplace_back();
            o.path = Place("/map");
            o.name = tag == kFloorTag ? "Terrain" : "Terrain " + tag;
            o.tag = tag;
            // The object gets no position, so offsets are measured from the map's corner. A box
            // from x 2 to 5 and y 0 to 1 with a tile size of 2 gets offset (7, 1) and size (6, 2).
            for (const TileBox& b : boxes) {
                SceneData::Component& c = o.components.emplace_back();
                c.type = boxType;
                c.path = o.path;
                float T = tileSize_;
                c.fields.push_back(
                    {offset, Pair((b.x0 + b.x1) * 0.5f * T, (b.y0 + b.y1) * 0.5f * T), o.path});
                c.fields.push_back({size, Pair((b.x1 - b.x0) * T, (b.y1 - b.y0) * T), o.path});
            }
        }

        // Pictures: per map line, one tiled sprite per run of cells showing the same sprite. The
        // ground ("Floor" tiles) goes on beyond the map, in pictures only: the edge columns repeat
        // sideways and the bottom line's fill reaches down, further than the camera ever looks, so no sky
        // shows beside or beneath a level.
        SceneData::Object tiles;
        tiles.path = Place("/legend");
        tiles.name = "Tiles";
        // Signed, because columns left of the map are negative; size_t would wrap around.
        const auto beyond = static_cast<std::ptrdiff_t>(LevelLoader::kEarthBeyondCells);
        const auto width = static_cast<std::ptrdiff_t>(width_);
        // The tile shown at map line `r` (`rows`: the earth below the map) and column `c` (may be
        // outside the map), and its picture.
        auto shownAt = [&](size_t r, std::ptrdiff_t c, const std::string*& sprite) -> const TileKind* {
            // A column outside the map stands for the nearest edge column, and the line below the
            // map for the bottom line. With a width of 10, column -3 reads as 0 and column 14 as
            // 9.
            auto col = static_cast<size_t>(std::clamp<std::ptrdiff_t>(c, 0, width - 1));
            const TileKind* k = tileAt(std::min(r, rows - 1), col);
            bool beyondMap = r == rows || c < 0 || c >= width;
            if (!k || (beyondMap && k->collider != kFloorTag)) return nullptr;  // only ground goes on
            // The top line counts as having air above it. The earth strip (r == rows) does not, so
            // it shows `fill`.
            bool airAbove = r == 0 || (r < rows && !tileAt(r - 1, col));
            sprite = &k->fill;
            if (airAbove) {
                // Beyond the map the ground goes on, so only a side inside it can be open.
                const bool inside = r < rows && c >= 0 && c < width;
                // The map's own borders do not count as open. With air on both sides the left cap
                // wins.
                if (inside && c > 0 && !tileAt(r, col - 1))
                    sprite = &k->topLeft;
                else if (inside && c + 1 < width && !tileAt(r, col + 1))
                    sprite = &k->topRight;
                else
                    sprite = &k->top;
            }
            // A tile without a picture for this spot is skipped like air, and ends the run beside
            // it.
            return sprite->empty() ? nullptr : k;
        };
        // Goes one line past the map, for the earth below. The test on width protects shownAt:
        // with an empty width, clamp would get an upper bound of -1 below its lower bound of 0,
        // which is undefined.
        for (size_t r = 0; r <= rows && width > 0; ++r) {
            const double depth = r < rows ? 1.0 : static_cast<double>(LevelLoader::kEarthBeyondCells);
            // Has no step of its own: the body moves c on, by one over a gap or to the end of a
            // run.
            for (std::ptrdiff_t c = -beyond; c < width + beyond;) {
                const std::string* s = nullptr;
                const TileKind* t = shownAt(r, c, s);
                if (!t) {
                    ++c;
                    continue;
                }
                std::ptrdiff_t a = c++;
                for (const std::string* n = nullptr; c < width + beyond; ++c) {
                    const TileKind* k = shownAt(r, c, n);
                    // Compares the sprite names, not the pointers, so two legend characters with
                    // the same picture join in one run. The sorting must match too, as one
                    // renderer carries a single layer and order.
                    if (!k || *n != *s || k->sortingLayer != t->sortingLayer ||
                        k->sortingOrder != t->sortingOrder)
                        break;
                }
                SceneData::Object& run = tiles.children.emplace_back();
                run.path = Place(t->pointer);
                // Taken after the object was added, so the numbering starts at 1.
                run.name = "Tiles " + std::to_string(tiles.children.size());
                // The run covers columns a to c - 1: for a = 2 and c = 5 the middle is column 3.
                // The strip below the map hangs down from its lower border: with a depth of 4 the
                // row is -1 - 1.5 = -2.5, whose centre lies 2 cells below zero, so it spans 0 to
                // -4.
                Vec2 centre =
                    CellCentre((static_cast<double>(a) + static_cast<double>(c) - 1) / 2.0,
                               static_cast<double>(rows) - 1.0 - static_cast<double>(r) - (depth - 1) / 2.0);
                run.position = Vec3{centre.x, centre.y, 0};
                SceneData::Component& comp = run.components.emplace_back();
                comp.type = spriteType;
                comp.path = run.path;
                auto add = [&](const char* field, Json v) {
                    comp.fields.push_back({spriteType->FindField(field), std::move(v), run.path});
                };
                add("sprite", *s);
                add("drawMode", "Tiled");
                add("size",
                    Pair(static_cast<float>(c - a) * tileSize_, static_cast<float>(depth) * tileSize_));
                add("sortingLayerName", t->sortingLayer);
                add("sortingOrder", t->sortingOrder);
            }
        }

        // Edges: a wall's open side and a block's open underside get their picture over the
        // tile's, as one tiled sprite per run of cells along the edge. A wall's top tile has its
        // cap instead, and the ground beyond the map has no edges.
        auto edgeAt = [&](size_t r, size_t c, int side) -> const std::string* {
            // `side` is 0 for left, 1 for right and 2 for the underside. Null means that no edge
            // is drawn here.
            const TileKind* k = tileAt(r, c);
            if (!k) return nullptr;
            const std::string* picture = nullptr;
            bool open = false;
            if (side == 0) {
                picture = &k->left;
                // Needs a tile above, since the top tile of a wall shows a cap instead, and a
                // neighbour cell inside the map, so the map's border gets no edge.
                open = c > 0 && r > 0 && tileAt(r - 1, c) && !tileAt(r, c - 1);
            } else if (side == 1) {
                picture = &k->right;
                open = c + 1 < width_ && r > 0 && tileAt(r - 1, c) && !tileAt(r, c + 1);
            } else {
                picture = &k->bottom;
                // The bottom line has no open underside, as its cells border on the end of the
                // map.
                open = r + 1 < rows && !tileAt(r + 1, c);
            }
            return open && !picture->empty() ? picture : nullptr;
        };
        // Column and row are the run's middle, counted in cells from the bottom left, and w and h
        // its size in cells.
        auto addEdge = [&](const TileKind& t, const std::string& sprite, double column, double row, double w,
                           double h) {
            SceneData::Object& run = tiles.children.emplace_back();
            run.path = Place(t.pointer);
            run.name = "Edge " + std::to_string(tiles.children.size());
            Vec2 centre = CellCentre(column, row);
            run.position = Vec3{centre.x, centre.y, 0};
            SceneData::Component& comp = run.components.emplace_back();
            comp.type = spriteType;
            comp.path = run.path;
            auto add = [&](const char* field, Json v) {
                comp.fields.push_back({spriteType->FindField(field), std::move(v), run.path});
            };
            add("sprite", sprite);
            add("drawMode", "Tiled");
            add("size", Pair(static_cast<float>(w) * tileSize_, static_cast<float>(h) * tileSize_));
            add("sortingLayerName", t.sortingLayer);
            // One above the tile's own order, so the edge is drawn over the picture it belongs to.
            add("sortingOrder", t.sortingOrder + 1);
        };
        // Side edges run down a wall, so the scan follows each column and merges cells below one
        // another.
        for (int side = 0; side < 2; ++side)
            for (size_t c = 0; c < width_; ++c)
                for (size_t r = 0; r < rows;) {
                    const std::string* e = edgeAt(r, c, side);
                    if (!e) {
                        ++r;
                        continue;
                    }
                    const size_t a = r++;
                    // The null test must come first, as the next test dereferences the result.
                    // Layer and order are compared with the run's first tile.
                    while (r < rows && edgeAt(r, c, side) && *edgeAt(r, c, side) == *e &&
                           tileAt(r, c)->sortingLayer == tileAt(a, c)->sortingLayer &&
                           tileAt(r, c)->sortingOrder == tileAt(a, c)->sortingOrder)
                        ++r;
                    addEdge(*tileAt(a, c), *e, static_cast<double>(c),
                            static_cast<double>(rows) - 1.0 -
                                (static_cast<double>(a) + static_cast<double>(r) - 1) / 2.0,
                            1.0, static_cast<double>(r - a));
                }
        // Undersides run along a line, so here the merging goes across the columns.
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < width_;) {
                const std::string* e = edgeAt(r, c, 2);
                if (!e) {
                    ++c;
                    continue;
                }
                const size_t a = c++;
                while (c < width_ && edgeAt(r, c, 2) && *edgeAt(r, c, 2) == *e &&
                       tileAt(r, c)->sortingLayer == tileAt(r, a)->sortingLayer &&
                       tileAt(r, c)->sortingOrder == tileAt(r, a)->sortingOrder)
                    ++c;
                addEdge(*tileAt(r, a), *e, (static_cast<double>(a) + static_cast<double>(c) - 1) / 2.0,
                        static_cast<double>(rows) - 1.0 - static_cast<double>(r), static_cast<double>(c - a),
                        1.0);
            }
        // Added after the colliders, and left out when no tile has a picture.
        if (!tiles.children.empty()) data.objects.push_back(std::move(tiles));
        return true;
    }

    std::string file_;
    LevelTextLocator locator_;
    LoadContext ctx_;
    // A reference to the shared rules, so they must not be replaced while a level is being read.
    const LevelReaderRules& rules_;
    float tileSize_ = LevelLoader::kDefaultTileSize;
    // 0 means that the level gave no number.
    int number_ = 0;
    // In file order, the top line first. Code that needs world rows has to flip the index.
    std::vector<std::string> rows_;
    size_t width_ = 0;
    std::map<char, TileKind> tiles_;
    std::map<char, Placement> legendPrefabs_;
    // Placement::info points into this map, so entries must stay until the scene has been built.
    std::map<std::string, PrefabInfo> prefabs_;
    std::vector<Placement> base_, objects_, cells_;
    // Links in the legend are noted once per entry, even if its character is not used in the map,
    // so they are checked all the same.
    std::vector<Link> links_;
    std::set<int> checkpoints_;
    // The "offset" of the entry being read, from the moment its key is met until PlacementEntry
    // adds it and clears it.
    Vec2 offsetExtra_{};
};
}  // namespace

// Replaces the rules as a whole for levels read from now on. Call it before ReadLevel, not during
// a read.
void LevelLoader::SetRules(LevelReaderRules rules) {
    CurrentRules() = std::move(rules);
}

// Gives a reference to the live rules, so a later SetRules changes what the caller sees through
// it.
const LevelReaderRules& LevelLoader::Rules() {
    return CurrentRules();
}

bool LevelLoader::IsLevel(const SceneData::Json& json) {
    // Looks only for the "map" key, not at its contents. ReadAll indexes that key directly, so
    // this must hold for the JSON passed to ReadLevel.
    return json.is_object() && json.contains("map");
}

std::unique_ptr<SceneData> LevelLoader::ReadLevel(std::string_view text, const SceneData::Json& json,
                                                  const std::string& file, std::string& error) {
    // `text` must be the source that `json` was parsed from, since lines and columns in messages
    // are looked up in it.
    LevelReader reader(text, file);
    std::unique_ptr<SceneData> data = reader.Read(json);
    // `error` is written on failure alone, so an old message in it survives a successful read. The
    // null result is what tells the two apart.
    if (!data) error = reader.error;
    return data;
}

}  // namespace engine
