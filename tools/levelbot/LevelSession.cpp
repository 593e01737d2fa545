#include "LevelSession.h"

#include <fstream>
#include <sstream>

#include "engine/core/EngineRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "game/Registration.h"
#include "game/hud/UI.h"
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
    engine_->SetInputSource(&input_);
    engine_->GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    loaded_ = engine::SceneManager::LoadScene(levelNumber + 1);
    if (!loaded_) error_ = engine::SceneManager::lastError();
}

LevelSession::~LevelSession() {
    engine_.reset();
}

void LevelSession::TapAt(int frame) {
    input_.Tap(frame, kTapPixels);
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
    std::vector<int> taps;
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot open";
        return taps;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream s(line);
        int frame = 0;
        if (!(s >> frame)) continue;
        std::string rest;
        if (s >> rest || (!taps.empty() && frame < taps.back() + 2)) {
            if (error) *error = path + ": line " + std::to_string(lineNo) + ": expected one frame number, at least 2 after the last";
            return {};
        }
        taps.push_back(frame);
    }
    return taps;
}

}  // namespace levelbot
