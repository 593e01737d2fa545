// From process start to the first frame of the start screen in the window, at 1920×1080: starts
// the game five times with fresh progress (`quickhop --report-start`), each time reading the
// monotonic clock just before it starts the process, and prints the median with where the time
// went (up to main, the window, the boot scene's 0.1 s, the menu's load and first frame). Needs a
// display: without one it runs itself again under xvfb-run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
    double toMain, toWindow, toBoot, toMenu;
};

bool Once(const std::string& dataDir, Run& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {QUICKHOP_BINARY,  "--size",     "1920x1080", "--mute",
                                     "--report-start", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double started = Now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    std::array<char, 4096> buf;
    for (ssize_t n; (n = read(fds[0], buf.data(), buf.size())) > 0;)
        text.append(buf.data(), static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const size_t at = text.find("startup:");
    double main = 0, window = 0, boot = 0, menu = 0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "startup: main %lf window %lf boot-frame %lf menu-frame %lf", &main,
                    &window, &boot, &menu) != 4)
        return false;
    out = {main - started, window - started, boot - started, menu - started};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QUICKHOP_BENCH_XVFB")) {
        setenv("QUICKHOP_BENCH_XVFB", "1", 1);
        std::fprintf(stderr, "bench_startup: no display, running under xvfb-run\n");
        execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", argv[0],
               static_cast<char*>(nullptr));
        std::fprintf(stderr, "bench_startup: needs a display or xvfb-run\n");
        return 1;
    }
    (void)argc;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quickhop-startup-" + std::to_string(getpid()));
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i) {
        std::filesystem::remove_all(dir);
        Run r;
        if (!Once(dir.string(), r)) {
            std::fprintf(stderr, "bench_startup: the game did not report its start\n");
            std::filesystem::remove_all(dir);
            return 1;
        }
        runs.push_back(r);
    }
    std::filesystem::remove_all(dir);
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.toMenu < b.toMenu; });
    const Run& m = runs[runs.size() / 2];
    std::printf(
        "bench_startup: 1920x1080, median of %zu starts: start screen shown %.3f s after the process "
        "started\n",
        runs.size(), m.toMenu);
    std::printf(
        "bench_startup:   to main %.3f s, window open %.3f s, boot scene's first frame %.3f s, start screen "
        "%.3f s "
        "(fastest %.3f s, slowest %.3f s)\n",
        m.toMain, m.toWindow, m.toBoot, m.toMenu, runs.front().toMenu, runs.back().toMenu);
    return 0;
}
