// The text faces found through fontconfig: the system's, and small font configurations of our own
// that stand for machines with other fonts, or none.
#include "render/FontFinder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace fs = std::filesystem;
using render::FontFinder;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

class FontFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quickhop-fonts-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = fs::path(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A configuration whose only fonts are copies of `files` (DejaVu files); returns its path.
    std::string ConfigWith(const std::vector<std::string>& files) const {
        fs::create_directories(dir / "fonts");
        for (const std::string& f : files) fs::copy_file(kDejaVu / f, dir / "fonts" / f);
        fs::path conf = dir / "fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            << "<fontconfig><dir>" << (dir / "fonts").string() << "</dir><cachedir>"
                            << (dir / "cache").string() << "</cachedir></fontconfig>\n";
        return conf.string();
    }
    fs::path dir;
};

TEST_F(FontFinderTest, TheSystemsDejaVuSansWithItsBoldFace) {
    if (!fs::exists(kDejaVu / "DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    FontFinder::Faces faces;
    std::string error;
    ASSERT_TRUE(FontFinder::Find(faces, error)) << error;
    EXPECT_EQ(faces.family, "DejaVu Sans");
    EXPECT_TRUE(fs::equivalent(faces.regular, kDejaVu / "DejaVuSans.ttf")) << faces.regular;
    EXPECT_TRUE(fs::equivalent(faces.bold, kDejaVu / "DejaVuSans-Bold.ttf")) << faces.bold;
}

TEST_F(FontFinderTest, EachSetOfInstalledFontsGivesFacesOrAClearError) {
    if (!fs::exists(kDejaVu / "DejaVuSerif.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    struct Case {
        std::vector<std::string> files;
        std::string family, regular, bold;  // expected faces (file names), or
        std::vector<std::string> error;     // parts of the error
    };
    const Case cases[] = {
        // The preferred family, bold taken from its own bold face and never from another family.
        {{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"},
         "DejaVu Sans",
         "DejaVuSans.ttf",
         "DejaVuSans-Bold.ttf",
         {}},
        // No bold face: bold text is the regular face emboldened, not some other family's bold.
        {{"DejaVuSans.ttf", "DejaVuSerif-Bold.ttf"}, "DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans.ttf", {}},
        // Another sans family when DejaVu Sans is absent.
        {{"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
         "DejaVu Sans Mono",
         "DejaVuSansMono.ttf",
         "DejaVuSansMono-Bold.ttf",
         {}},
        // Only serif faces: fontconfig would hand one out for "sans-serif"; that is no sans font.
        {{"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
         "",
         "",
         "",
         {"no sans-serif font is installed", "'DejaVu Serif'", "fonts-dejavu-core"}},
        {{}, "", "", "", {"no sans-serif font is installed", "no font at all", "fonts-dejavu-core"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string conf = ConfigWith(c.files);
        FontFinder::Faces faces;
        std::string error;
        bool found = FontFinder::Find(faces, error, conf);
        if (c.error.empty()) {
            ASSERT_TRUE(found) << error;
            EXPECT_EQ(faces.family, c.family);
            EXPECT_EQ(fs::path(faces.regular).filename(), c.regular);
            EXPECT_EQ(fs::path(faces.bold).filename(), c.bold);
        } else {
            EXPECT_FALSE(found);
            for (const std::string& part : c.error) EXPECT_NE(error.find(part), std::string::npos) << error;
        }
        ++n;
    }
}

TEST_F(FontFinderTest, AnUnreadableConfigurationIsReported) {
    FontFinder::Faces faces;
    std::string error;
    EXPECT_FALSE(FontFinder::Find(faces, error, (dir / "absent.conf").string()));
    EXPECT_NE(error.find("absent.conf"), std::string::npos) << error;
}

}  // namespace
