/*
 * Reads a recorded list of tap frames, and optionally key presses, from text into plain vectors.
 * The full reader checks each line as it goes and empties both vectors on the first bad one, so a
 * caller never gets part of a list. The short form runs the full reader and then refuses a list
 * that holds keys.
 */
#include "engine/input/TapList.h"

#include <sstream>

#include "engine/core/ContentReader.h"
#include "engine/input/InputScript.h"

namespace engine {

bool ReadTapList(const std::string& path, std::vector<int>& taps, std::vector<TapListKey>& keys,
                 std::string* error) {
    taps.clear();
    keys.clear();
    std::string text, why;
    // A folder or anything else that is no file is refused as content files are, never read as empty.
    if (!ContentReader::ReadText(path, text, why)) {
        if (error) *error = why;
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& problem) {
        if (error) *error = path + ": line " + std::to_string(lineNo) + ": " + problem;
        taps.clear();
        keys.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream s(line);
        int frame = 0;
        // For "12x" this reads 12 and leaves "x", which the branch for key lines refuses. A word
        // that is no number, or one too large for an int, fails here and is named in the message.
        if (!(s >> frame)) {
            std::string word;
            std::istringstream again(line);
            if (!(again >> word)) continue;  // blank or comment only
            return fail("'" + word + "' is not a frame number");
        }
        std::string what, name, rest;
        if (s >> what) {
            Key key{};
            if (what != "key" || !(s >> name) || (s >> rest))
                return fail("expected one frame number, or <frame> key <Name>");
            if (!InputScript::KeyByName(name, key)) return fail("unknown key '" + name + "'");
            // After a key at 30, 31 is refused and 32 is the earliest accepted, which leaves a
            // frame for the release.
            if (frame < 1 || (!keys.empty() && frame < keys.back().frame + 2))
                return fail("a key's frame must be at least 1 and at least 2 after the key before");
            keys.push_back({frame, key});
            continue;
        }
        if (frame < 1 || (!taps.empty() && frame < taps.back() + 2))
            return fail("expected one frame number, at least 1 and at least 2 after the one before");
        taps.push_back(frame);
    }
    return true;
}

std::vector<int> ReadTapList(const std::string& path, std::string* error) {
    std::vector<int> taps;
    std::vector<TapListKey> keys;
    std::string why;
    if (!ReadTapList(path, taps, keys, &why)) {
        if (error) *error = why;
        return {};
    }
    if (!keys.empty()) {
        if (error) *error = path + ": holds key lines; only frame numbers are read here";
        return {};
    }
    // A file with no steps also returns an empty list, with `error` left as it was.
    return taps;
}

}  // namespace engine
