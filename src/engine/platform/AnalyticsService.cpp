/*
 * Records progression events as JSON lines, in memory and, when a path is set, at the end of a
 * file. Initialize must come first: it opens the descriptor that lasts until the destructor, and
 * events sent earlier are dropped. ProgressionEvent builds the line, logs it, writes it through
 * WriteAll and keeps it in `lines_` whether or not the write worked.
 */
#include "engine/platform/AnalyticsService.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {
// UTC wall-clock time with milliseconds, ISO 8601: "2024-03-07T14:03:05.120Z".
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    // Seconds and milliseconds come from the same `now`, so they cannot disagree: 1709820185120 ms
    // since the epoch gives 120 here and 14:03:05 below.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime returned the 19 characters it wrote, so the fraction and the Z go right behind
    // them.
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}
}  // namespace

AnalyticsService& AnalyticsService::Current() {
    return Engine::Current().GetSystem<AnalyticsService>();
}

std::string_view AnalyticsService::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enum.
    return "Start";
}

AnalyticsService::AnalyticsService() : AnalyticsService(Paths::DataFile("analytics.jsonl")) {}

AnalyticsService::AnalyticsService(std::string filePath) : path_(std::move(filePath)) {}

AnalyticsService::~AnalyticsService() {
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsService::Initialize() {
    if (initialized_) return;
    // Set before the file is tried, so a failed open is not repeated and events still reach
    // `lines_`.
    initialized_ = true;
    if (path_.empty()) return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Log::Error("analytics: cannot open " + path_ + " (" + std::strerror(errno) +
                   "); events are not kept");
        return;
    }
    // A line cut short by a full disk in an earlier run must not swallow the next one.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        // `fd_` is write-only, so the last byte is read through a second descriptor. If that
        // fails, `last` stays a line break and nothing is added.
        int rd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        char last = '\n';
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n') WriteAll("\n");
    }
}

// Writes all of `bytes` to `fd_`, which must be open. A short write continues with the rest: after
// 120 of 200 bytes, 80 remain. On failure errno is left for the caller's message, and part of the
// bytes may already be in the file.
bool AnalyticsService::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view name, int32_t score) {
    std::string label =
        std::string(StatusName(status)) + " " + std::string(name) + " (score " + std::to_string(score) + ")";
    if (!initialized_) {
        Log::Info("Analytics not initialised; progression event dropped: " + label);
        return;
    }
    // The ordered variant keeps the members in the order they are added; the plain json type would
    // sort them by name.
    nlohmann::ordered_json event;
    event["time"] = UtcNow();
    event["status"] = StatusName(status);
    event["name"] = std::string(name);
    event["score"] = score;
    // Invalid UTF-8 in a name must not throw; it is replaced by U+FFFD.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Info("Progression event " + label);
    if (fd_ >= 0) {
        // The break is joined to the line so that both go out in the same write.
        std::string withBreak = line + "\n";
        if (!WriteAll(withBreak)) {
            // Only the first failure of a run is logged; a write that works again re-arms the
            // message.
            if (!writeFailing_)
                Log::Error("analytics: cannot write to " + path_ + " (" + std::strerror(errno) + ")");
            writeFailing_ = true;
        } else {
            writeFailing_ = false;
        }
    }
    lines_.push_back(std::move(line));
}

}  // namespace engine
