#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

/// Result of running a program to its end.
struct ProcessResult {
    int exitCode = -1;   ///< -1 when it could not start or was killed by a signal
    std::string output;  ///< stdout and stderr together
};

/// True when `program` is found on PATH.
inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

/// Runs `argv` (searched on PATH) without a shell and waits for it. `dropEnv` names environment
/// variables the child does not get.
inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::vector<std::string>& dropEnv = {}) {
    ProcessResult result;
    auto log =
        std::filesystem::temp_directory_path() / ("quickhop_e2e_" + std::to_string(::getpid()) + ".log");
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        bool drop = false;
        for (auto& name : dropEnv) drop = drop || kv.rfind(name + "=", 0) == 0;
        if (!drop) envStore.push_back(kv);
    }
    std::vector<char*> envp, args;
    for (auto& kv : envStore) envp.push_back(kv.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = argv;
    for (auto& a : argStore) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.output = "cannot start " + argv[0];
        return result;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::filesystem::remove(log);
    return result;
}

/// Runs `args` under a virtual display of its own (xvfb-run with a `screen` such as "1920x1080x24").
/// Each test process starts its search for a free display number at a place of its own, so tests
/// that ctest runs side by side do not race for the same number; a server that still fails to
/// start, or an xvfb-run that fails in its own clean-up (the harness, not the game), is retried.
inline ProcessResult RunInVirtualDisplay(std::vector<std::string> args,
                                         const std::string& screen = "1280x720x24") {
    const int first = 200 + static_cast<int>(::getpid() % 5000) * 8;
    ProcessResult r;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<std::string> run = {
            "xvfb-run", "-a", "-n", std::to_string(first + attempt * 2), "-s", "-screen 0 " + screen};
        run.insert(run.end(), args.begin(), args.end());
        r = RunProcess(run);
        // xvfb-run's own failures (its server, or its temporary folder at the end, which a busy
        // machine sometimes fails to clean away and then reports with status 5) are retried.
        if (r.output.find("Xvfb failed to start") == std::string::npos &&
            r.output.find("Server is already active") == std::string::npos &&
            r.output.find("xvfb-run: error:") == std::string::npos)
            break;
    }
    return r;
}

}  // namespace e2e
