#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

/// The local analytics backend. Each progression event becomes one JSON line
/// {"time":"2024-03-07T14:03:05.120Z","status":"Complete","name":"level 3","score":120} appended to
/// `analytics.jsonl` in the data directory (written with one system call per line, so a killed
/// process leaves whole lines), and one log line. Without a data directory the lines are only
/// kept in `lines()`. Main thread; `Current()` needs an Engine.
class AnalyticsService : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Services; }
    enum class ProgressionStatus { Start, Complete, Fail };

    /// The service of the running engine, created on first use.
    static AnalyticsService& Current();
    /// "Start", "Complete" or "Fail".
    static std::string_view StatusName(ProgressionStatus status);

    /// Appends to `analytics.jsonl` in `Paths::DataDirectory()` (none set: memory only).
    AnalyticsService();
    /// Appends to the file `filePath`; empty: memory only.
    explicit AnalyticsService(std::string filePath);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    /// Starts the service (opens the file). Later calls do nothing. A file that cannot be opened
    /// is logged once; events are then only kept in memory.
    void Initialize();
    bool isInitialized() const { return initialized_; }

    /// Sends one progression event. Before `Initialize` the event is dropped with a log line.
    void ProgressionEvent(ProgressionStatus status, std::string_view name, int32_t score);

    /// Every line sent by this service, oldest first, without the line break.
    const std::vector<std::string>& lines() const { return lines_; }
    /// The file written to; empty when memory only.
    const std::string& path() const { return path_; }

private:
    bool WriteAll(std::string_view bytes);

    std::string path_;
    int fd_ = -1;
    bool initialized_ = false;
    bool writeFailing_ = false;
    std::vector<std::string> lines_;
};

}  // namespace engine
