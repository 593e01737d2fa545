/*
 * Runs a program as a child process, gathers its standard output through a pipe together with its
 * times, exit code and peak memory, and offers two helpers that summarize lists of figures.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {
double NowUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null at the end; the other entries borrow from `program` and `args`.
    argv.push_back(nullptr);
    run.startedAtUs = NowUs();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), argv.data());
        // Reached when execv fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    run.started = true;
    // While the parent held this end open, the read loop would never see the end of the output.
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Waiting comes after reading, because a child blocked on a full pipe would never exit.
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.endedAtUs = NowUs();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // An even count gives the upper middle value: 1, 2, 3, 4 gives index 2, so 3.
    return values[values.size() / 2];
}

double Least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace bench
