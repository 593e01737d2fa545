#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace levelbot {

/// A route file: the places a recorded run of a level passes, in course order (see the header of
/// tools/levelbot/main.cpp for the format).
class Route {
public:
    struct Waypoint {
        enum Kind { Place, Key, Stomp, Portal } kind = Place;
        engine::Vec2 pos{};
        std::string enemy;  ///< Stomp: the enemy's object name
        int line = 0;       ///< line of the route file
    };

    /// Reads a route file. False with `error` set to one line, "file:line: problem", when a line
    /// cannot be read, a checkpoint is named twice or the file has no waypoint.
    bool Read(const std::string& path, std::string& error);
    /// The same from text already in memory; `file` names it in messages.
    bool Parse(std::string_view text, const std::string& file, std::string& error);

    /// Every waypoint, from the start of the level.
    const std::vector<Waypoint>& waypoints() const { return waypoints_; }
    /// The waypoints after the line `checkpoint k`: a run that starts at checkpoint k follows
    /// these. False with `error` set when the route does not say where checkpoint k is.
    bool After(int checkpoint, std::vector<Waypoint>& out, std::string& error) const;
    /// The checkpoints the route places, in file order.
    const std::vector<int>& checkpoints() const { return checkpoints_; }

private:
    std::string file_;
    std::vector<Waypoint> waypoints_;
    std::vector<int> checkpoints_;
    std::vector<size_t> checkpointAt_;  // per checkpoint: how many waypoints come before it
};

}  // namespace levelbot
