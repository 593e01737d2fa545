#include "LevelSession.h"

#include <cmath>

#include "engine/EngineModules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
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
    static const bool done = [] {
        engine::TypeRegistry& r = engine::TypeRegistry::Global();
        engine::RegisterEngineComponents(r);
        game::RegisterComponents(r);
        return true;
    }();
    (void)done;
}

LevelSession::LevelSession(int levelNumber) {
    RegisterTypes();
    engine_ = std::make_unique<engine::Engine>();
    replay_.Attach(*engine_);
    engine_->GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    loaded_ = engine::SceneManager::LoadScene(levelNumber + 1);
    if (!loaded_) error_ = engine::SceneManager::lastError();
}

LevelSession::~LevelSession() {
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
    do {
        Frame();
    } while (frame() < kLongestStart && !(p->tapToStartText && p->tapToStartText->activeInHierarchy()));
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

void LevelSession::Frame() {
    engine_->RunFrame(kFrame);
}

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
    return p ? p->transform().position().xy() : engine::Vec2{0, 0};
}

std::vector<int> ReadTaps(const std::string& path, std::string* error) {
    return engine::ReadTapList(path, error);
}

}  // namespace levelbot
