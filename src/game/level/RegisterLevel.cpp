#include "game/level/RegisterLevel.h"

#include "engine/core/Reflection.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ParallaxBackground.h"
#include "game/camera/ScreenShake.h"
#include "game/hud/UI.h"
#include "game/level/CarrotController.h"
#include "game/level/CheckpointController.h"
#include "game/level/CircleRotation.h"
#include "game/level/FlagSparkleController.h"
#include "game/level/KeyController.h"
#include "game/level/ParticleController.h"
#include "game/level/PortalController.h"
#include "game/level/TutorialSign.h"
#include "game/player/PlayerController.h"

namespace game {

// Designer fields and public operations of each type, by the names level content uses.

void CameraMovement::Reflect(engine::TypeBuilder<CameraMovement>& t) {
    t.field("dampTime", &CameraMovement::dampTime)
        .field("target", &CameraMovement::target)
        .field("deltaX", &CameraMovement::deltaX)
        .field("deltaY", &CameraMovement::deltaY)
        .field("moveYAxis", &CameraMovement::moveYAxis)
        .field("dropCamera", &CameraMovement::dropCamera)
        .field("duration", &CameraMovement::duration)
        .field("movDuration", &CameraMovement::movDuration)
        .field("zoom1", &CameraMovement::zoom1)
        .field("zoom2", &CameraMovement::zoom2)
        .method("DropCamera", &CameraMovement::DropCamera)
        .method("ChangePositionBoss3", &CameraMovement::ChangePositionBoss3);
}

void ParallaxBackground::Reflect(engine::TypeBuilder<ParallaxBackground>& t) {
    t.field("speed", &ParallaxBackground::speed);
}

void ScreenShake::Reflect(engine::TypeBuilder<ScreenShake>& t) {
    (void)t;
}

void UI::Reflect(engine::TypeBuilder<UI>& t) {
    t.field("gameOverPanel", &UI::gameOverPanel)
        .field("endLevelPanel", &UI::endLevelPanel)
        .field("pausePanel", &UI::pausePanel)
        .field("pausebutton", &UI::pausebutton)
        .field("lvlEndKey1", &UI::lvlEndKey1)
        .field("lvlEndKey2", &UI::lvlEndKey2)
        .field("lvlEndKey3", &UI::lvlEndKey3)
        .field("carrotCounter", &UI::carrotCounter)
        .field("keysCounter", &UI::keysCounter)
        .field("freeTxt", &UI::freeTxt)
        .field("carrotCounterTxt", &UI::carrotCounterTxt)
        .field("keysCounterTxt", &UI::keysCounterTxt)
        .field("mainContinueButton", &UI::mainContinueButton)
        .field("panel_Rate", &UI::panel_Rate)
        .field("storePageURL", &UI::storePageURL)
        .method("Restart", &UI::Restart)
        .method("BackToMap", &UI::BackToMap)
        .method("NextLevel", &UI::NextLevel)
        .method("RateGame", &UI::RateGame)
        .method("ExitRateWindow", &UI::ExitRateWindow)
        .method("ShowEndLevelPanel", &UI::ShowEndLevelPanel)
        .method("Continue", &UI::Continue)
        .method("ShowGameOverPanel", &UI::ShowGameOverPanel)
        .method("ShowPausePanel", &UI::ShowPausePanel)
        .method("HidePausePanel", &UI::HidePausePanel)
        .method("ShowPauseButton", &UI::ShowPauseButton)
        .method("HidePauseButton", &UI::HidePauseButton)
        .method("ShowCarrotCounter", &UI::ShowCarrotCounter)
        .method("HideCarrotCounter", &UI::HideCarrotCounter)
        .method("UpdateCarrotCounter", &UI::UpdateCarrotCounter)
        .method("ShowKeysCounter", &UI::ShowKeysCounter)
        .method("HideKeysCounter", &UI::HideKeysCounter)
        .method("UpdateKeysCounter", &UI::UpdateKeysCounter);
}

void CarrotController::Reflect(engine::TypeBuilder<CarrotController>& t) {
    t.method("KeyCollected", &CarrotController::KeyCollected);
}

void CheckpointController::Reflect(engine::TypeBuilder<CheckpointController>& t) {
    t.field("checkPointNumber", &CheckpointController::checkPointNumber)
        .field("spawnSide", &CheckpointController::spawnSide);
}

void CircleRotation::Reflect(engine::TypeBuilder<CircleRotation>& t) {
    t.field("speed", &CircleRotation::speed);
}

void FlagSparkleController::Reflect(engine::TypeBuilder<FlagSparkleController>& t) {
    (void)t;
}

void KeyController::Reflect(engine::TypeBuilder<KeyController>& t) {
    t.method("KeyCollected", &KeyController::KeyCollected);
}

void ParticleController::Reflect(engine::TypeBuilder<ParticleController>& t) {
    t.field("setactiveTime", &ParticleController::setactiveTime)
        .method("SetGOActive", &ParticleController::SetGOActive);
}

void PortalController::Reflect(engine::TypeBuilder<PortalController>& t) {
    t.field("sceneNumber", &PortalController::sceneNumber);
}

void TutorialSign::Reflect(engine::TypeBuilder<TutorialSign>& t) {
    t.method("SignSetActive", &TutorialSign::SignSetActive)
        .method("SignExit", &TutorialSign::SignExit)
        .method("SignSetUnactive", &TutorialSign::SignSetUnactive);
}

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    t.field("faceRight", &PlayerController::faceRight)
        .field("setRunSpeed", &PlayerController::setRunSpeed)
        .field("jumpForce", &PlayerController::jumpForce)
        .field("slideSpeed", &PlayerController::slideSpeed)
        .field("jump_dustParticleL_template", &PlayerController::jump_dustParticleL_template)
        .field("jump_dustParticleR_template", &PlayerController::jump_dustParticleR_template)
        .field("doubleJump_dustParticleL_template", &PlayerController::doubleJump_dustParticleL_template)
        .field("doubleJump_dustParticleR_template", &PlayerController::doubleJump_dustParticleR_template)
        .field("wallJump_dustParticleL_template", &PlayerController::wallJump_dustParticleL_template)
        .field("wallJump_dustParticleR_template", &PlayerController::wallJump_dustParticleR_template)
        .field("enemyJump_dustParticleTemplate", &PlayerController::enemyJump_dustParticleTemplate)
        .field("tapToStartText", &PlayerController::tapToStartText)
        .field("deathAnim", &PlayerController::deathAnim)
        .field("tutorialWindow1", &PlayerController::tutorialWindow1)
        .field("tutorialWindow2", &PlayerController::tutorialWindow2)
        .field("dust_runParticle", &PlayerController::dust_runParticle)
        .field("activeCheckpoint", &PlayerController::activeCheckpoint)
        .field("checkPointSide", &PlayerController::checkPointSide)
        .method("JumpFromEnemy", &PlayerController::JumpFromEnemy)
        .method("JumpFromSpring", &PlayerController::JumpFromSpring)
        .method("Death", &PlayerController::Death)
        .method("MovePlayerToCheckpoint", &PlayerController::MovePlayerToCheckpoint)
        .method("TutorialStop", &PlayerController::TutorialStop)
        .method("PausePlayer", &PlayerController::PausePlayer)
        .method("StopMovement", &PlayerController::StopMovement);
}

namespace {
template <class T>
void Add(engine::TypeRegistry& registry, const char* name) {
    if (registry.Find(name)) return;  // registering twice (tests) keeps the first entry
    auto t = registry.Register<T>(name);
    T::Reflect(t);
}
}  // namespace

void RegisterLevel(engine::TypeRegistry& registry) {
    Add<CameraMovement>(registry, "CameraMovement");
    Add<CarrotController>(registry, "CarrotController");
    Add<CheckpointController>(registry, "CheckpointController");
    Add<CircleRotation>(registry, "CircleRotation");
    Add<FlagSparkleController>(registry, "FlagSparkleController");
    Add<KeyController>(registry, "KeyController");
    Add<ParallaxBackground>(registry, "ParallaxBackground");
    Add<ParticleController>(registry, "ParticleController");
    Add<PlayerController>(registry, "PlayerController");
    Add<PortalController>(registry, "PortalController");
    Add<ScreenShake>(registry, "ScreenShake");
    Add<TutorialSign>(registry, "TutorialSign");
    Add<UI>(registry, "UI");
}

}  // namespace game
