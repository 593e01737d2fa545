/*
 * Turns route text into a list of waypoints plus the checkpoint marks between them, and hands out
 * the part that follows a given mark. Read loads a file and passes it to Parse, which replaces
 * whatever the object held; After then cuts the tail from the stored list. Checkpoints are kept
 * apart from waypoints in two parallel vectors, one with the numbers and one with the positions,
 * which must grow and be cleared together.
 */
#include "Route.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace levelbot {

namespace {

// Reads a number that is the whole word; false for "12x", "", "nan".
bool ReadNumber(std::istringstream& in, float& out) {
    std::string word;
    if (!(in >> word)) return false;
    size_t used = 0;
    try {
        // stof throws when the word has no leading number or is out of range, and the catch turns
        // both into false.
        out = std::stof(word, &used);
    } catch (...) {
        return false;
    }
    // stof stops at the first character it cannot use, so "12x" uses 2 of 3. It does accept "nan"
    // and "inf", which isfinite refuses.
    return used == word.size() && std::isfinite(out);
}

}  // namespace

bool Route::Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the route file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool Route::Parse(std::string_view text, const std::string& file, std::string& error) {
    file_ = file;
    waypoints_.clear();
    checkpoints_.clear();
    checkpointAt_.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line being read. It returns false
    // so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(number) + ": " + why;
        waypoints_.clear();
        checkpoints_.clear();
        checkpointAt_.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of the file.
        ++number;
        if (size_t h = line.find('#'); h != std::string::npos) line.resize(h);
        std::istringstream s(line);
        std::string kind;
        if (!(s >> kind)) continue;
        Waypoint w;
        w.line = number;
        // What follows the kind: 2 is an x and y pair, 0 is nothing more to read, and -1 is a
        // checkpoint mark, which adds no waypoint.
        int numbers = 2;
        if (kind == "wp") {
            w.kind = Waypoint::Place;
        } else if (kind == "key") {
            w.kind = Waypoint::Key;
        } else if (kind == "stomp") {
            w.kind = Waypoint::Stomp;
            numbers = 0;
            if (!(s >> w.enemy)) return fail("stomp needs the enemy's object name");
        } else if (kind == "portal") {
            w.kind = Waypoint::Portal;
            numbers = 0;
        } else if (kind == "checkpoint") {
            numbers = -1;
        } else {
            return fail("unknown kind '" + kind + "' (wp x y, key x y, stomp NAME, checkpoint n or portal)");
        }
        if (numbers < 0) {
            float n = 0;
            // Read as a float and compared with its floor, so "2" and "2.0" pass while "2.5"
            // fails.
            if (!ReadNumber(s, n) || n != std::floor(n) || n < 1 || n > 3)
                return fail("checkpoint needs its number, 1 to 3");
            const int k = static_cast<int>(n);
            if (std::find(checkpoints_.begin(), checkpoints_.end(), k) != checkpoints_.end())
                return fail("checkpoint " + std::to_string(k) + " is placed twice");
            checkpoints_.push_back(k);
            // The count so far is the index of the next waypoint: a mark after two waypoints
            // stores 2, and After starts at the third.
            checkpointAt_.push_back(waypoints_.size());
        } else if (numbers == 2) {
            if (!ReadNumber(s, w.pos.x) || !ReadNumber(s, w.pos.y))
                return fail(kind + " needs two numbers, x and y in world units");
        }
        if (std::string extra; s >> extra) return fail("unexpected '" + extra + "' after " + kind);
        if (numbers >= 0) waypoints_.push_back(w);
    }
    if (waypoints_.empty()) {
        error = file + ": no waypoints";
        return false;
    }
    return true;
}

bool Route::After(int checkpoint, std::vector<Waypoint>& out, std::string& error) const {
    auto it = std::find(checkpoints_.begin(), checkpoints_.end(), checkpoint);
    if (it == checkpoints_.end()) {
        error = file_ + ": no line 'checkpoint " + std::to_string(checkpoint) +
                "' says where the run from it starts";
        return false;
    }
    const size_t from = checkpointAt_[static_cast<size_t>(it - checkpoints_.begin())];
    out.assign(waypoints_.begin() + static_cast<long>(from), waypoints_.end());
    // A mark with no waypoint after it stores the list's full size, which gives an empty tail.
    if (out.empty()) {
        error = file_ + ": nothing follows checkpoint " + std::to_string(checkpoint);
        return false;
    }
    return true;
}

}  // namespace levelbot
