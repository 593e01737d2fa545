#pragma once
#include <string>

namespace game {

/// Level-progression events for the analytics service: status, "level " + number, score.
class ProgressionEvents {
public:
    enum class Status { Start, Complete, Fail };

    /// "level " followed by `level` in plain decimal.
    static std::string Name(int level);
    /// Sends one progression event with an explicit score.
    static void Send(Status status, int level, int score);
    /// Sends with the store's banked `carrots` as score (0 when no store lives). Call `Complete`
    /// after this run's carrots were banked, `Fail` before.
    static void Start(int level);
    static void Complete(int level);
    static void Fail(int level);
};

}  // namespace game
