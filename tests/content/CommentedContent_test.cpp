// Every JSON file of the real content folder, with a comment line put at its top, still loads:
// scenes, levels, prefabs, animator controllers, clips, sound recipes, the achievements and the
// build list all go through the one content reader, which allows the comments content/README.md
// promises. A copy of the folder per test, so nothing is written into the source tree.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/synth/SoundRecipe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/level/ContentCheck.h"
#include "engine/platform/AchievementsService.h"
#include "game/Registration.h"

namespace fs = std::filesystem;

namespace {

// A copy of content/ whose JSON files all start with a comment line, set as the content folder
// while it lives.
class CommentedCopy {
public:
    CommentedCopy() : previous_(engine::Resources::ContentRoot()) {
        std::string tmpl = (fs::temp_directory_path() / "quickhop-commented-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = fs::path(tmpl) / "content";
        std::error_code ec;
        fs::copy(previous_, root_, fs::copy_options::recursive, ec);
        if (ec) return;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string text;
            {
                std::ifstream in(entry.path(), std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
                << "// a designer's note at the top of the file\n"
                << text;
            files_.insert(fs::relative(entry.path(), root_).generic_string());
        }
        engine::Resources::SetContentRoot(root_.string());
        engine::Resources::Clear();
    }
    ~CommentedCopy() {
        engine::Resources::Clear();
        engine::Resources::SetContentRoot(previous_);
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_.parent_path(), ec);
    }
    CommentedCopy(const CommentedCopy&) = delete;
    CommentedCopy& operator=(const CommentedCopy&) = delete;

    bool ok() const { return !files_.empty(); }
    const fs::path& root() const { return root_; }
    /// The JSON files, relative to the root ("anim/level/carrot.json").
    const std::set<std::string>& files() const { return files_; }

private:
    std::string previous_;
    fs::path root_;
    std::set<std::string> files_;
};

// "anim/clips/examples/fade_out.json" below "anim/clips/" → "examples/fade_out".
std::string NameBelow(const std::string& file, const std::string& folder) {
    return fs::path(file.substr(folder.size())).replace_extension().generic_string();
}

TEST(CommentedContent, EveryKindOfContentFileLoadsWithACommentAtItsTop) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);
    CommentedCopy copy;
    ASSERT_TRUE(copy.ok()) << "could not copy the content folder";
    engine::Engine engine;
    std::set<std::string> read;  // the files some loader below went through

    // The build list, scenes, levels and prefabs: the content check loads each the game's way.
    engine::LogCapture log;
    std::vector<std::string> errors = engine::ContentCheck::Run();
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    EXPECT_GT(engine::SceneManager::sceneCountInBuildSettings(), 2);
    read.insert("build.json");
    std::vector<std::string> ignored;
    for (const std::string& f : engine::ContentCheck::SceneFiles(ignored))
        read.insert(fs::relative(f, copy.root()).generic_string());
    for (const std::string& f : copy.files())
        if (f.starts_with("prefabs/")) read.insert(f);  // every prefab file is checked by the run

    for (const std::string& f : copy.files()) {
        SCOPED_TRACE(f);
        std::string error;
        if (f.starts_with("anim/clips/")) {
            EXPECT_TRUE(engine::AnimationClip::Load(NameBelow(f, "anim/clips/"), error)) << error;
        } else if (f.starts_with("anim/")) {
            EXPECT_TRUE(engine::AnimatorController::Load(NameBelow(f, "anim/"), error)) << error;
        } else if (f.starts_with("audio/")) {
            engine::SoundRecipe recipe;
            EXPECT_TRUE(engine::SoundRecipe::Load(NameBelow(f, "audio/"), recipe, error)) << error;
        } else if (f == "achievements.json") {
            engine::AchievementsService service("");
            service.Activate((copy.root() / f).string());
            EXPECT_FALSE(service.descriptions().empty());
        } else {
            continue;
        }
        read.insert(f);
    }
    for (const engine::Log::Line& line : log.lines())
        EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
    // A new kind of content file needs its loader above.
    for (const std::string& f : copy.files()) EXPECT_TRUE(read.count(f)) << f << " was read by no loader";
}

}  // namespace
