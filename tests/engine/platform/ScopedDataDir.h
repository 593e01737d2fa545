/*
 * Gives a test its own data directory and puts the earlier setting back when the object goes out
 * of scope, and adds helpers that read and write whole files as raw bytes.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/Paths.h"

namespace testing_support {

/// A fresh temporary folder set as the data directory while it lives; removed afterwards.
class ScopedDataDir {
public:
    ScopedDataDir() : previous_(engine::Paths::DataDirectory()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quickhop-test-XXXXXX").string();
        // mkdtemp fills in the X's inside tmpl itself, so tmpl holds the real folder name
        // afterwards; on failure path_ stays empty and the destructor removes nothing.
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::Paths::SetDataDirectory(path_);
    }
    ~ScopedDataDir() {
        engine::Paths::SetDataDirectory(previous_);
        std::error_code ec;
        // The error_code form reports a failed removal without throwing from the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would restore the setting and delete the folder a second time.
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string previous_, path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testing_support
