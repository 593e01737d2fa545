/*
 * Tests how ContentLocator gets from the place of a program to its content folder, on small file
 * trees built in a temporary folder. The fixture creates that folder afresh for each test, and its
 * helpers turn relative paths into files on disk and into the strings a result is compared with.
 * The table covers installed, build and source trees and which of them wins; further tests cover a
 * linked program, the QUICKHOP_CONTENT variable and an empty program path. The variable belongs to
 * the whole process, so the test that changes it must put it back.
 */
#include "engine/core/ContentLocator.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

using engine::ContentLocator;
namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed afterwards.
class ContentLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X in place, so it needs a writable string
        // that ends in them.
        std::string tmpl = (fs::temp_directory_path() / "quickhop-locator-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = fs::path(tmpl);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Creates the missing parent folders first, since ofstream does not. The stream is a temporary
    // and closes at the end of its statement, so the file is complete before a search looks at it.
    void Write(const std::string& relative, const std::string& text = "{}") const {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Normalises the text of the path without touching the disk, since results are compared as
    // strings.
    std::string At(const std::string& relative) const {
        return (root / relative).lexically_normal().string();
    }
    fs::path root;
};

TEST_F(ContentLocatorTest, FindsTheContentOfEachKindOfTree) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path, text ("@" = this case's root)
        // Only the first case also writes the program file; in the others the path names nothing
        // on disk, and the search works from its folders alone.
        std::string program;
        std::string found;  // empty: nothing found
    };
    // What makes a folder count as content is the build.json in it; a candidate without one is
    // passed over and the search goes on. In the sixth case the pointer in p leads to a folder
    // with just a readme, so the content folder beside p is found.
    const Case cases[] = {
        {"an installed game",
         {{"usr/share/quickhop/build.json", "{}"}, {"usr/bin/quickhop", ""}},
         "usr/bin/quickhop",
         "usr/share/quickhop"},
        {"a build tree names the source tree's content",
         {{"src/content/build.json", "{}"}, {"out/quickhop-content-path.txt", "@/src/content\n"}},
         "out/src/app/quickhop",
         "src/content"},
        {"a source tree with its build inside",
         {{"tree/content/build.json", "{}"}},
         "tree/build/dev/tests/e2e_tests",
         "tree/content"},
        {"an installed game wins over the build tree it was installed into",
         {{"b/prefix/share/quickhop/build.json", "{}"},
          {"b/quickhop-content-path.txt", "@/c\n"},
          {"c/build.json", "{}"}},
         "b/prefix/bin/quickhop",
         "b/prefix/share/quickhop"},
        {"the nearest tree above wins",
         {{"outer/content/build.json", "{}"}, {"outer/inner/content/build.json", "{}"}},
         "outer/inner/bin/tool",
         "outer/inner/content"},
        {"a pointer to a folder without a build list is passed over",
         {{"p/quickhop-content-path.txt", "@/empty\n"}, {"empty/readme", ""}, {"content/build.json", "{}"}},
         "p/bin/tool",
         "content"},
        {"a relative pointer is passed over",
         {{"q/quickhop-content-path.txt", "content\n"}, {"q/content/build.json", "{}"}},
         "q/x/bin/tool",
         "q/content"},
        {"share/quickhop without a build list is not content",
         {{"r/share/quickhop/art/a.svg", ""}},
         "r/bin/quickhop",
         ""},
        {"nothing anywhere", {}, "s/bin/quickhop", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, case0/, case1/ and so on, so that files of one case
        // never lie above the program of another.
        std::string base = "case" + std::to_string(n++) + "/";
        for (const auto& [path, text] : c.files) {
            std::string body = text;
            // The base ends in a slash, so the two characters "@/" are dropped: in case1,
            // "@/src/content" becomes the root, then /case1/src/content. The line break at the end
            // stays in the file, and the search has to cope with it.
            if (body.rfind('@', 0) == 0) body = (root / base).string() + body.substr(2);
            Write(base + path, body);
        }
        ContentLocator::Result r = ContentLocator::Find(root / base / c.program);
        if (c.found.empty()) {
            EXPECT_EQ(r.root, "");
            EXPECT_NE(r.error.find(At(base + fs::path(c.program).parent_path().parent_path().string() +
                                      "/share/quickhop")),
                      std::string::npos)
                << "the error names where an installed game keeps its content: " << r.error;
        } else {
            EXPECT_EQ(r.root, At(base + c.found)) << r.error;
            EXPECT_EQ(r.error, "");
        }
    }
}

TEST_F(ContentLocatorTest, FollowsALinkToTheProgramToWhereItReallyLies) {
    Write("game/share/quickhop/build.json");
    Write("game/bin/quickhop", "");
    fs::create_directories(root / "elsewhere/bin");
    // Nothing lies beside the link, so the content can be found only by resolving it first.
    fs::create_symlink(root / "game/bin/quickhop", root / "elsewhere/bin/quickhop");
    EXPECT_EQ(ContentLocator::Find(root / "elsewhere/bin/quickhop").root, At("game/share/quickhop"));
}

TEST_F(ContentLocatorTest, TheEnvironmentOverridesAndThisProgramIsFoundFromItsOwnPlace) {
    fs::path self = ContentLocator::ExecutablePath();
    ASSERT_FALSE(self.empty());
    // Compares the files themselves, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));

    const char* before = std::getenv("QUICKHOP_CONTENT");
    // Copied at once, because later changes to the environment may invalidate the pointer from
    // getenv. After this, the pointer serves only to tell whether the variable was set.
    std::string saved = before ? before : "";
    // Cleared first, so that a value set in the developer's shell cannot decide the result.
    unsetenv("QUICKHOP_CONTENT");
    // This test program runs from the build tree, which leads to the source tree's content.
    ContentLocator::Result own = ContentLocator::ForThisProgram();
    EXPECT_TRUE(fs::is_regular_file(fs::path(own.root) / "build.json")) << own.error;
    EXPECT_TRUE(fs::is_directory(fs::path(own.root) / "levels")) << own.root;

    setenv("QUICKHOP_CONTENT", root.c_str(), 1);
    // The root is an empty folder here, so the variable is taken at its word, without looking for
    // build.json.
    EXPECT_EQ(ContentLocator::ForThisProgram().root, root.string());
    setenv("QUICKHOP_CONTENT", "", 1);
    EXPECT_EQ(ContentLocator::ForThisProgram().root, own.root) << "an empty variable counts as unset";
    if (before)
        setenv("QUICKHOP_CONTENT", saved.c_str(), 1);
    else
        unsetenv("QUICKHOP_CONTENT");
}

TEST(ContentLocator, AnUnknownProgramPlaceIsAnErrorNotAGuess) {
    ContentLocator::Result r = ContentLocator::Find({});
    EXPECT_EQ(r.root, "");
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
