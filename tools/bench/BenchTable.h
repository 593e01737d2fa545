#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

namespace bench {

/// printf into a string (a benchmark's figures for its table row).
inline std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

/// One row of the speed table that `make bench` gathers from every benchmark's output: the lines
/// that start with "| ".
inline void Row(const std::string& what, const std::string& now, const std::string& goal, bool met) {
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), now.c_str(), goal.c_str(), met ? "met" : "MISSED");
}

}  // namespace bench
