#pragma once
#include <string>
#include <vector>

namespace bench {

/// What a program run by `RunChild` did.
struct ChildRun {
    bool started = false;
    int exitCode = -1;       ///< -1 when it did not exit normally
    double startedAtUs = 0;  ///< steady clock (microseconds) just before it was started
    double endedAtUs = 0;    ///< steady clock when it had exited
    long peakKilobytes = 0;  ///< its peak resident memory
    std::string output;      ///< what it wrote to its standard output
};

/// Runs `program` with `args` (no shell), its standard error thrown away, and waits for it.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args);

/// Median and least of `values` (which must not be empty).
double Median(std::vector<double> values);
double Least(const std::vector<double>& values);

}  // namespace bench
