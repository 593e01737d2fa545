/*
 * Runs one game level in-process at a fixed frame step, with input queued by frame number. The
 * constructor builds the engine, attaches the tap replay to it and loads the scene; afterwards the
 * tap and key methods only fill the replay's queue, and time moves only when a method steps the
 * engine through Frame. The rabbit, interface and store are looked up in the running engine on
 * request rather than kept as members. Failures come back as a false or negative result with a
 * message, so a caller checks loaded() before it drives the session.
 */
#include "LevelSession.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/EngineModules.h"
#include "engine/core/ContentReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputActions.h"
#include "engine/input/TapList.h"
#include "game/Registration.h"
#include "game/hud/UI.h"
#include "game/level/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace levelbot {

void LevelSession::RegisterTypes() {
    // The initialiser of a function-local static runs once per process, so later calls cost
    // nothing. A forked child inherits the finished registration when its parent has already
    // called this.
    static const bool done = [] {
        engine::TypeRegistry& r = engine::TypeRegistry::Global();
        engine::RegisterEngineComponents(r);
        game::RegisterComponents(r);
        return true;
    }();
    (void)done;
}

LevelSession::LevelSession(int levelNumber) : LevelSession(levelNumber, std::string{}) {}

LevelSession::LevelSession(int levelNumber, const std::string& levelFile) {
    RegisterTypes();
    engine_ = std::make_unique<engine::Engine>();
    replay_.Attach(*engine_);
    engine_->GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    if (levelFile.empty()) {
        // Level 1 sits at build index 2, hence the + 1; KnownLevels undoes the same offset, so the
        // two must change together.
        loaded_ = engine::SceneManager::LoadScene(levelNumber + 1);
        if (!loaded_) error_ = engine::SceneManager::lastError();
        return;
    }
    // Built where the build list would put it, so the level reads its own number from its place.
    std::unique_ptr<engine::Scene> scene =
        engine::SceneLoader::LoadScene(levelFile, levelNumber > 0 ? levelNumber + 1 : -1, error_);
    // Taken before the move below, which leaves `scene` null. On failure the loader has been given
    // error_ to fill.
    loaded_ = scene != nullptr;
    if (loaded_) engine_->QueueActiveScene(std::move(scene));
}

int LevelSession::LevelNumberOf(const std::string& levelFile, std::string& error) {
    engine::ContentReader::Json j;
    if (!engine::ContentReader::Read(levelFile, j, error)) return -1;
    if (!j.is_object()) {
        error = levelFile + ": not a level or scene file";
        return -1;
    }
    // 0 is a valid answer and leaves `error` alone, so callers must test for a negative result,
    // not for zero, to detect failure.
    if (!j.contains("number")) return 0;  // a test scene, as the boss arenas
    if (!j["number"].is_number_integer() || j["number"].get<int>() < 1) {
        error = levelFile + ": the level \"number\" is not a whole number from 1";
        return -1;
    }
    return j["number"].get<int>();
}

std::vector<KnownLevel> LevelSession::KnownLevels() {
    std::vector<KnownLevel> levels;
    int listed = 0;
    {
        // The probe engine lives only in this block: the count is all that is needed, and the
        // engine is gone before the directory is scanned.
        engine::Engine probe;
        probe.GetSystem<engine::SceneManager>();
        listed = engine::SceneManager::sceneCountInBuildSettings();
    }
    // With 5 scenes listed, indices 2, 3 and 4 become levels 1, 2 and 3.
    for (int index = 2; index < listed; ++index) levels.push_back({index - 1, ""});
    std::vector<KnownLevel> beyond;
    std::error_code ec;
    // With the error code overload, a missing or unreadable directory gives an end iterator, so
    // the loop runs zero times and only the listed levels are returned.
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Resources::ContentPath("levels"), ec)) {
        if (entry.path().extension() != ".json" || entry.path().stem().string().rfind("level", 0) != 0)
            continue;
        std::string error;
        const int n = LevelNumberOf(entry.path().string(), error);
        // Drops unreadable files (-1), test scenes (0) and levels already listed. With 5 scenes
        // listed, level 3 has index 4 and is skipped, while level 4 has index 5 and is kept.
        if (n > 0 && n + 1 >= listed) beyond.push_back({n, entry.path().string()});
    }
    // Directory order is unspecified. Since each number kept here is above the listed ones,
    // sorting this part alone puts the whole result in level order.
    std::sort(beyond.begin(), beyond.end(),
              [](const KnownLevel& a, const KnownLevel& b) { return a.level < b.level; });
    levels.insert(levels.end(), beyond.begin(), beyond.end());
    return levels;
}

LevelSession::~LevelSession() {
    // Ends the engine while replay_, which was attached to it, still exists. The member order
    // gives the same sequence, so keep replay_ declared before engine_.
    engine_.reset();
}

bool LevelSession::StartAtCheckpoint(int number) {
    game::PlayerController* p = player();
    game::UI* u = ui();
    if (!loaded_ || !p || !u) {
        error_ = "the level has no rabbit or no interface to continue with";
        return false;
    }
    engine::GameObject* flag = engine::FindWithTag("Checkpoint_" + std::to_string(number));
    auto* checkpoint = flag ? flag->GetComponent<game::CheckpointController>() : nullptr;
    if (!checkpoint) {
        error_ = "the level has no checkpoint " + std::to_string(number);
        return false;
    }
    // The level has started when the rabbit has run its Start and the prompt asks for the tap.
    constexpr int kLongestStart = 600;
    // The body runs first, so at least one frame passes before the prompt is tested. The limit is
    // 600 frames, ten seconds of game time.
    do {
        Frame();
    } while (frame() < kLongestStart && !(p->tapToStartText && p->tapToStartText->activeInHierarchy()));
    // Both fields are set before Continue() so that the continue finds this flag as the active
    // checkpoint.
    p->activeCheckpoint = number;
    p->checkPointSide = checkpoint->spawnSide;
    u->Continue();
    // A continue holds the start tap back for a second while the rabbit drops onto the flag's
    // ground; a player taps after that, and so do the recorded runs.
    const int ready = frame() + static_cast<int>(std::ceil(kContinueHold / kFrame)) + 1;
    while (frame() < ready || (frame() < ready + kLongestStart && !p->groundState.groundTouch)) Frame();
    return true;
}

void LevelSession::TapAt(int frame) {
    replay_.Tap(frame);
}

void LevelSession::TapAt(int frame, engine::Vec2 pixels) {
    replay_.Tap(frame, pixels);
}

void LevelSession::KeyAt(int frame, engine::Key key) {
    replay_.Key(frame, key);
}

void LevelSession::PlayRun(const std::vector<int>& taps) {
    for (int t : taps) replay_.Tap(t);
}

bool LevelSession::PlayRunUntilReady(const std::vector<int>& taps) {
    PlayRun(taps);
    // Takes the last element as the latest tap, so the list must be in ascending order. An empty
    // list waits from the current frame.
    const int last = taps.empty() ? frame() : taps.back();
    // The hold is 60 frames: a last tap at frame 500 gives 561, and the wait for a standing rabbit
    // then lasts until frame 1161 at most.
    const int ready = last + static_cast<int>(std::ceil(kContinueHold / kFrame)) + 1;
    constexpr int kLongestWait = 600;
    game::PlayerController* p = player();
    auto standing = [&] { return p && p->playerStop && !p->gameOver && p->groundState.groundTouch; };
    while (frame() < ready || (frame() < ready + kLongestWait && !standing())) Frame();
    // Tested again because the loop also ends at its limit; a level without a rabbit ends up here
    // too.
    if (!standing()) {
        error_ =
            "after the run's last tap (frame " + std::to_string(last) + ") the rabbit does not stand ready";
        return false;
    }
    return true;
}

engine::Vec2 LevelSession::ContinueButton() const {
    return game::TapReplay::ContinueButtonOf(ui());
}

void LevelSession::Frame() {
    // The step is constant and not measured from a clock, which lets the same taps replay to the
    // same frames.
    engine_->RunFrame(kFrame);
}

// Does nothing when the engine is already at or past `frame`; it cannot go back.
void LevelSession::RunTo(int frame) {
    while (engine_->frameCount() < frame) Frame();
}

int LevelSession::frame() const {
    return engine_->frameCount();
}

game::PlayerController* LevelSession::player() const {
    return engine::FindObjectOfType<game::PlayerController>();
}

game::UI* LevelSession::ui() const {
    return engine::FindObjectOfType<game::UI>();
}

game::SavingScript* LevelSession::store() const {
    return engine::FindObjectOfType<game::SavingScript>();
}

engine::Vec2 LevelSession::RabbitPos() const {
    game::PlayerController* p = player();
    // Without a rabbit the result is (0, 0), so code that must tell the cases apart checks
    // player() first.
    return p ? p->transform().position().xy() : engine::Vec2{0, 0};
}

std::vector<int> ReadTaps(const std::string& path, std::string* error) {
    return engine::ReadTapList(path, error);
}

}  // namespace levelbot
