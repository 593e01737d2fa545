#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

/// Application-wide platform services: frame-rate target, version, focus notifications and
/// opening outside addresses. The state belongs to the running engine (a new Engine starts from
/// the defaults); every call needs an Engine and the main thread.
class Application : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Services; }
    /// Receives an accepted URL and hands it to the platform (the desktop front end runs
    /// `xdg-open` with an argument vector, never a shell). Returns false when that failed.
    using URLOpener = std::function<bool(const std::string& url)>;

    /// Frames per second the front end paces to. -1 (the default) or any value ≤ 0 means the
    /// platform's default pacing.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// The game's version, e.g. "0.1.0" (the project version from the build).
    static std::string_view version();

    /// The front end reports that the application lost (true) or regained (false) focus. Each
    /// change is forwarded once to `Engine::SetApplicationPaused`; repeats are ignored.
    static void NotifyPaused(bool paused);
    static bool isPaused();

    /// Opens an outside address. Only `https:` and `http:` URLs with a host and no user name or
    /// password before it, and `mailto:` URLs with an address and no header but `subject` and
    /// `body`, are accepted (scheme case-insensitive), in plain ASCII of at most 2048 characters
    /// without whitespace, control characters, quotes or the shell metacharacters
    /// ; | & $ ` \ < >. Anything else is refused with one log line and false. An accepted URL goes
    /// to the installed opener; with none installed (headless) it is recorded in `openedURLs()`.
    static bool OpenURL(std::string_view url);
    /// Why `url` would be refused, or null when `OpenURL` accepts it.
    static const char* CheckURL(std::string_view url);
    /// Installs the platform's opener (null: headless recording).
    static void SetURLOpener(URLOpener opener);
    /// URLs accepted while no opener was installed, oldest first.
    static const std::vector<std::string>& openedURLs();

private:
    static Application& Instance();
    int targetFrameRate_ = -1;
    bool paused_ = false;
    URLOpener opener_;
    std::vector<std::string> opened_;
};

}  // namespace engine
