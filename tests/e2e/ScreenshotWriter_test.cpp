/*
 * Checks how a requested capture name becomes a path in a configured folder, and how a rendered
 * picture is saved at such a path. The naming test compares the strings and errors that TargetPath
 * gives back. The saving tests draw a small one-colour screen in memory, pass its renderer to Save
 * with a target in a fresh temporary folder, and then inspect that folder. Where saving should
 * succeed, the PNG is also read back through Picture to compare its size and colour.
 */
#include "render/ScreenshotWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "e2e/Picture.h"

using render::ScreenshotWriter;

TEST(ScreenshotWriter, CapturesStayInsideTheConfiguredFolder) {
    // Both slash styles separate folders, so only the last part is kept. An extension of .png in
    // either case stays, and "shot" gains one. A name is refused when that part is empty, is ".",
    // contains ".." or holds a line break.
    struct Case {
        const char* requested;
        const char* expected;  // empty: refused
    } cases[] = {
        {"screenshot_iPhone_2024_3_7_14_3_5.png", "/shots/screenshot_iPhone_2024_3_7_14_3_5.png"},
        {"/home/someone/Pictures/screenshot_iPhone_1.png", "/shots/screenshot_iPhone_1.png"},
        {"../../etc/passwd", "/shots/passwd.png"},  // only the name counts: it cannot climb out
        {"C:\\Users\\x\\shot.PNG", "/shots/shot.PNG"},
        {"shot", "/shots/shot.png"},
        {"dir/..", ""},
        {"a..b.png", ""},
        {"dir/", ""},
        {"", ""},
        {".", ""},
        {"bad\nname.png", ""},
    };
    for (auto& c : cases) {
        std::string error;
        std::string path = ScreenshotWriter::TargetPath("/shots", c.requested, error);
        EXPECT_EQ(path, c.expected) << c.requested;
        // Exactly one of path and error is filled. The error string is new for each case, so an
        // earlier message cannot satisfy this.
        EXPECT_EQ(error.empty(), !path.empty()) << c.requested << ": " << error;
    }
    std::string error;
    // Without a configured folder even a good name is refused.
    EXPECT_EQ(ScreenshotWriter::TargetPath("", "shot.png", error), "");
    EXPECT_FALSE(error.empty());
}

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a lost victim.txt fails the comparison
// too.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory order is unspecified; a set makes the listing comparable.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A screen of 16 x 8 pixels drawn in one colour by SDL's software renderer (no window needed).
class Screen {
public:
    Screen() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) {
            // In hex 200, 40, 10 is C8, 28, 0A, the 0xC8280A expected from the saved pixel.
            SDL_SetRenderDrawColor(renderer_, 200, 40, 10, 255);
            SDL_RenderClear(renderer_);
        }
    }
    ~Screen() {
        // The renderer draws into the surface, so it is destroyed first.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
}  // namespace

// A capture onto a link used to overwrite the file the link points at (a PNG replaced
// victim.txt). The picture now goes into a new file that is renamed into place.
TEST(ScreenshotWriter, ACaptureReplacesWhateverStandsAtItsPathAndNeverWritesThroughALink) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& target, const fs::path& outside);
    } cases[] = {
        {"nothing there", [](const fs::path&, const fs::path&) {}},
        {"an older capture", [](const fs::path& t, const fs::path&) { std::ofstream(t) << "old picture"; }},
        {"a link to another file",
         [](const fs::path& t, const fs::path& outside) { fs::create_symlink(outside / "victim.txt", t); }},
        {"a link to a file that does not exist yet",
         [](const fs::path& t, const fs::path& outside) { fs::create_symlink(outside / "planted.png", t); }},
    };
    Screen screen;
    ASSERT_TRUE(screen.renderer()) << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string tmpl = (fs::temp_directory_path() / "quickhop-capture-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so root may only be taken from it
        // afterwards.
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        const fs::path root = tmpl, shots = root / "shots", outside = root / "outside";
        fs::create_directories(shots);
        fs::create_directories(outside);
        std::ofstream(outside / "victim.txt") << "the player's own file";
        const fs::path target = shots / "capture.png";
        c.prepare(target, outside);

        std::string error;
        ASSERT_TRUE(ScreenshotWriter::Save(screen.renderer(), target.string(), error)) << error;
        // Both checks are needed: is_regular_file follows links, so a surviving link to victim.txt
        // would pass it.
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_TRUE(fs::is_regular_file(target));
        Picture picture(target.string());
        ASSERT_TRUE(picture.ok()) << IMG_GetError();
        EXPECT_EQ(picture.width(), 16);
        EXPECT_EQ(picture.At(3, 3).Rgb(), 0xC8280Au);
        EXPECT_EQ(Contents(outside / "victim.txt"), "the player's own file");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(outside / "planted.png"));
        EXPECT_EQ(Names(shots), std::set<std::string>{"capture.png"});  // no temporary file left
        // Files made by mkstemp-style calls start as 0600, which would lack this bit.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);
        fs::remove_all(root);
    }
}

TEST(ScreenshotWriter, AFailedCaptureLeavesTheFolderAsItWas) {
    Screen screen;
    ASSERT_TRUE(screen.renderer()) << SDL_GetError();
    std::string tmpl = (fs::temp_directory_path() / "quickhop-capture-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    const fs::path root = tmpl;
    // A rename cannot put a file over a folder, which makes the save fail whatever rights the user
    // has.
    fs::create_directories(root / "capture.png" / "inside");  // a folder stands at the target
    std::string error;
    EXPECT_FALSE(ScreenshotWriter::Save(screen.renderer(), (root / "capture.png").string(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // A leftover temporary file would appear here as a second name.
    EXPECT_EQ(Names(root), std::set<std::string>{"capture.png"});
    EXPECT_TRUE(fs::exists(root / "capture.png" / "inside"));
    fs::remove_all(root);
}
