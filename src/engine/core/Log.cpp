/*
 * Fans each log line out to the live captures, the console and an optional file, all held in one
 * process-wide state behind a single mutex. The level calls funnel into Write, which holds the
 * lock for the whole delivery, so every destination gets lines in the same order. Captures enlist
 * on construction and leave on destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    Log::Level consoleLevel = Log::Level::Info;
    std::vector<LogCapture*> captures;
};
LogState& State() {
    // Built on first use, so a log call from another static's constructor finds it ready.
    static LogState s;
    return s;
}
// Creates the logger on first use. The caller must hold the mutex, since the null test and the
// assignment are not guarded here.
spdlog::logger& Console(LogState& s) {
    if (!s.console) {
        s.console = std::make_shared<spdlog::logger>("quickhop",
                                                     std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("%^[%l]%$ %v");
    }
    return *s.console;
}
spdlog::level::level_enum ToSpd(Log::Level l) {
    switch (l) {
        case Log::Level::Info:
            return spdlog::level::info;
        case Log::Level::Warning:
            return spdlog::level::warn;
        case Log::Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

void Log::Info(std::string_view text) {
    Write(Level::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(Level::Error, text);
}

void Log::Write(Level level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    // Relies on Level being declared in rising severity: with consoleLevel at Warning, Info is
    // dropped and Error passes. The text goes in as an argument, so braces in it are not read as a
    // format.
    if (s.consoleEnabled && level >= s.consoleLevel) Console(s).log(ToSpd(level), "{}", text);
    if (s.file) s.file->log(ToSpd(level), "{}", text);
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Log::SetConsoleLevel(Level level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetFile(const std::string& path, bool truncate) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Drops the old logger before opening the new one, so a failed open leaves no file logger.
    s.file.reset();
    if (path.empty()) return;
    try {
        s.file = std::make_shared<spdlog::logger>(
            "quickhop-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, truncate));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        // Info is the lowest level ToSpd yields, so each line is flushed as it is written.
        s.file->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // Goes straight to the console logger, because Write would lock the mutex already held
        // here.
        Console(s).warn("cannot open log file {}: {}", path, e.what());
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Log::Line& l) { return l.text == text; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Log::Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
