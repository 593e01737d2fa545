// The quickhop executable. All work happens in the engine and the game; this file only reads
// the command line.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/HeadlessRunner.h"

int main(int argc, char** argv) {
    CLI::App app{"Quickhop"};
    bool headless = false;
    engine::HeadlessOptions options;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--scene", options.scenePath, "Scene file to start in");
    app.add_option("--frames", options.frames, "Frames of 1/60 s to run (headless; default 60)");
    app.add_option("--data-dir", options.dataDir, "Folder for saved progress and logs");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!headless) {
        std::fputs("quickhop: only --headless runs are available in this build\n", stderr);
        return 2;
    }
    if (options.scenePath.empty()) {
        std::fputs("--scene is required with --headless\n", stderr);
        return 2;
    }
    engine::HeadlessResult result = engine::RunHeadless(options);
    if (!result.error.empty()) std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.exitCode;
}
