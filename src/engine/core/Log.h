#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's debug log (spdlog underneath). Lines are plain texts; the game's own lines are
/// part of its behaviour, so tests read them back through a `LogCapture`.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    /// Silences (or restores) the console sink; captures still see every line.
    static void SetConsoleEnabled(bool enabled);
    /// The console (stderr) shows only lines at `level` or above (default: every line); the file
    /// and captures still see every line.
    static void SetConsoleLevel(Level level);
    /// Also writes every line to a file, appending to it, or starting it afresh when `truncate`.
    /// Empty path closes it. A file that cannot be opened is one console line.
    static void SetFile(const std::string& path, bool truncate = false);
};

/// Records every log line written while it lives (RAII). Main thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Log::Line>& lines() const { return lines_; }
    /// Number of lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    /// True when some line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Log::Line> lines_;
};

}  // namespace engine
