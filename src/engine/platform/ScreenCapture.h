#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

/// Screen captures to PNG files. A request is queued and served at the end of the frame: the
/// front end, after `Engine::EndFrame`, takes each pending path with `TakePendingPath` and writes
/// the frame it has just drawn there. Without a front end (headless) the requests are recorded in
/// `recorded()` and dropped at the end of the frame. Every call needs an Engine.
class ScreenCapture : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Capture; }
    /// Asks for the current frame as a PNG image at `path` (an existing file is replaced).
    /// An empty path is refused with a log line.
    static void CaptureScreenshot(std::string_view path);

    /// Front end: declares that it serves captures (default false: headless).
    static void SetFrontEndAttached(bool attached);
    /// Front end: takes the oldest pending request into `path`; false when none is pending.
    static bool TakePendingPath(std::string& path);

    /// Headless: every path requested so far, oldest first.
    static const std::vector<std::string>& recorded();

    /// End of every frame: headless requests are recorded and dropped.
    void EndOfFrame() override;

private:
    static ScreenCapture& Instance();
    bool frontEndAttached_ = false;
    std::vector<std::string> pending_;
    std::vector<std::string> recorded_;
};

}  // namespace engine
