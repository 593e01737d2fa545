#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/platform/Application.h"

namespace {
bool StartsWithIgnoreCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Every text of `j` that is an outside address, with where it stands.
void Addresses(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (std::string_view scheme : {"http:", "https:", "mailto:"})
            if (StartsWithIgnoreCase(s, scheme)) out.push_back(where + " " + s);
    } else if (j.is_array() || j.is_object()) {
        for (auto& [key, value] : j.items()) Addresses(value, where + "/" + key, out);
    }
}
}  // namespace

// The addresses the game opens (its store page, the contact mail, the developers' pages) are
// content; every one of them passes the checks that refuse unsafe addresses.
TEST(OutsideAddresses, EveryAddressInTheContentIsOneTheGameOpens) {
    std::vector<std::string> found;
    for (auto& e : std::filesystem::recursive_directory_iterator(engine::Resources::ContentRoot())) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        nlohmann::json j =
            nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
        Addresses(j, e.path().filename().string() + ":", found);
    }
    ASSERT_FALSE(found.empty());  // the rate window's store page at least
    for (const std::string& entry : found) {
        std::string url = entry.substr(entry.find(' ') + 1);
        const char* why = engine::Application::CheckURL(url);
        EXPECT_EQ(why, nullptr) << entry << ": " << why;
    }
}
