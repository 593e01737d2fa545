#include "engine/input/TapList.h"

#include <sstream>

#include "engine/core/ContentReader.h"

namespace engine {

std::vector<int> ReadTapList(const std::string& path, std::string* error) {
    std::vector<int> taps;
    std::string text, why;
    // A folder or anything else that is no file is refused as content files are, never read as empty.
    if (!ContentReader::ReadText(path, text, why)) {
        if (error) *error = why;
        return taps;
    }
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream s(line);
        int frame = 0;
        if (!(s >> frame)) {
            std::string word;
            std::istringstream again(line);
            if (!(again >> word)) continue;  // blank or comment only
            if (error)
                *error = path + ": line " + std::to_string(lineNo) + ": '" + word + "' is not a frame number";
            return {};
        }
        std::string rest;
        if (s >> rest || frame < 1 || (!taps.empty() && frame < taps.back() + 2)) {
            if (error)
                *error = path + ": line " + std::to_string(lineNo) +
                         ": expected one frame number, at least 1 and at least 2 after the one before";
            return {};
        }
        taps.push_back(frame);
    }
    return taps;
}

}  // namespace engine
