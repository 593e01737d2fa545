#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

/// The kill tests' writer process: `writer(readyFd)` runs in a forked child, writes one byte to
/// `readyFd` once its store is open and then saves until it is killed (it never returns). The
/// parent waits for that byte, `delayMicros` more, and kills it with SIGKILL mid-save. Returns the
/// child's wait status (`WIFSIGNALED` when the kill landed; anything else is a failed writer), or
/// -1 when no child could be made.
template <class Writer>
int KillWriterMidSave(Writer writer, int delayMicros) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(ready[0]);
        writer(ready[1]);
        _exit(0);  // a writer that returns has failed: its status says so
    }
    close(ready[1]);
    char byte = 0;
    const bool opened = read(ready[0], &byte, 1) == 1;  // end of file if the child died first
    close(ready[0]);
    if (opened) usleep(static_cast<useconds_t>(delayMicros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace testing_support
