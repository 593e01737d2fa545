#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

class ZoomingCircleController;

/// The settings panel of the menu: the sound and music switches (stored in the progress store and
/// obeyed by the sound manager), the ghost switch (the best run's ghost in levels), the progress
/// reset behind a confirmation panel, the buttons that open the game's outside addresses, and the
/// version.
class SettingsUI final : public engine::Behaviour {
public:
    /// Seconds the confirmation panel's "Close" animation plays before the panel is switched off.
    static constexpr float kResetPanelCloseTime = 0.42f;

private:
    bool soundsActive = true;
    bool musicActive = true;
    bool ghostActive = true;

public:
    engine::Ref<engine::GameObject> soundToggle;
    engine::Ref<engine::GameObject> musicToggle;
    engine::Ref<engine::GameObject> ghostToggle;
    engine::Ref<engine::GameObject> resetPanel;
    engine::Ref<engine::GameObject> transparentZoomingCircle;

private:
    engine::Ref<engine::Image> soundToggleImage;
    engine::Ref<engine::Image> musicToggleImage;
    engine::Ref<engine::Image> ghostToggleImage;

public:
    const engine::Sprite* toggleSpriteON = nullptr;
    const engine::Sprite* toggleSpriteOFF = nullptr;

private:
    engine::Ref<engine::Animator> resetPanelAnim;
    engine::Ref<ZoomingCircleController> zoomingCircleController;

public:
    engine::Ref<engine::Text> versionTxt;

    /// The outside addresses (configuration of the scene): the game's contact mail, the lead
    /// developer's social-network page, the second contributor's mail and video page. Each opens
    /// only through `Application::OpenURL`, which accepts https:, http: and mailto: addresses.
    std::string mailURL;
    std::string twitterTelvoURL;
    std::string mailKivoURL;
    std::string vimeoKivoURL;

    void ToggleSound();
    void ToggleMusic();
    void ToggleGhost();
    void OpenResetPanel();
    void CloseResetPanel();
    void ResetProgress();
    void Mail();
    void TwitterTelvo();
    void MailKivo();
    void VimeoKivo();
    void MoreButton();

    bool soundSwitch() const { return soundsActive; }
    bool musicSwitch() const { return musicActive; }
    bool ghostSwitch() const { return ghostActive; }

    static void Reflect(engine::TypeBuilder<SettingsUI>& t);

private:
    void Awake() override;
    void OnEnable() override;
    void UnactiveResetPanel();
    void PlayClick();
    void ShowSwitch(const engine::Ref<engine::Image>& image, bool on);
    void Open(const std::string& url);
};

}  // namespace game
