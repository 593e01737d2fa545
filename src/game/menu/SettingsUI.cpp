/*
 * Keeps the sound, music and ghost switches in step with what is stored, flips them on a tap, and
 * runs the progress reset behind its confirmation panel. Awake caches the components of the
 * scene's objects, OnEnable reads the switch flags again, and the toggles flip a flag, play the
 * click, redraw the switch and store the new value. The flags are copies: the progress store holds
 * sound and music, while RunGhost keeps the ghost switch. A reset empties both stores, writes the
 * switches back from memory and loads scene 0.
 */
#include "game/menu/SettingsUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/RunStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/RunGhost.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"
#include "game/services/ZoomingCircleController.h"

namespace game {

// Each lookup is guarded, so an object left unset in the scene leaves its cached reference empty,
// and the methods below skip that part.
void SettingsUI::Awake() {
    if (engine::GameObject* g = soundToggle.get()) soundToggleImage = g->GetComponent<engine::Image>();
    if (engine::GameObject* g = musicToggle.get()) musicToggleImage = g->GetComponent<engine::Image>();
    if (engine::GameObject* g = ghostToggle.get()) ghostToggleImage = g->GetComponent<engine::Image>();
    if (engine::GameObject* g = resetPanel.get()) resetPanelAnim = g->GetComponent<engine::Animator>();
    if (engine::GameObject* g = transparentZoomingCircle.get())
        zoomingCircleController = g->GetComponent<ZoomingCircleController>();
    if (engine::Text* t = versionTxt.get()) t->text = "V " + std::string(engine::Application::version());
}

void SettingsUI::OnEnable() {
    // The switches show what is stored, so the first tap on one always changes it.
    if (const SavingScript* store = SavingScript::Instance()) {
        // Exactly 1 counts as on; a stored 0 or other number shows the switch off. Without a store
        // the flags keep the values they had, which are true at first.
        soundsActive = store->soundON == 1;
        musicActive = store->musicON == 1;
    }
    ShowSwitch(soundToggleImage, soundsActive);
    ShowSwitch(musicToggleImage, musicActive);
    ghostActive = RunGhost::SwitchOn();
    ShowSwitch(ghostToggleImage, ghostActive);
}

// With no image, or no sprite set for the wanted state, the old picture stays in place rather than
// turning blank.
void SettingsUI::ShowSwitch(const engine::Ref<engine::Image>& image, bool on) {
    engine::Image* i = image.get();
    const engine::Sprite* sprite = on ? toggleSpriteON : toggleSpriteOFF;
    if (i && sprite) i->sprite = sprite;
}

void SettingsUI::PlayClick() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->ui_button_active, s->otherSource);
}

void SettingsUI::ToggleSound() {
    soundsActive = !soundsActive;
    PlayClick();  // still under the old setting: heard when switching off, not when switching on
    ShowSwitch(soundToggleImage, soundsActive);
    if (SavingScript* store = SavingScript::Instance()) {
        store->soundON = soundsActive ? 1 : 0;
        store->Save();
    }
}

void SettingsUI::ToggleMusic() {
    musicActive = !musicActive;
    PlayClick();
    ShowSwitch(musicToggleImage, musicActive);
    // The new value is put into the store before the music is started or stopped, so code that
    // reads the setting on the way finds the new one. Without a store the music still changes, but
    // the choice is not saved.
    SavingScript* store = SavingScript::Instance();
    if (store) store->musicON = musicActive ? 1 : 0;
    if (SoundManager* s = SoundManager::Instance()) {
        if (musicActive)
            s->StartMusic();
        else
            s->StopMusic();
    }
    if (store) store->Save();
}

void SettingsUI::ToggleGhost() {
    ghostActive = !ghostActive;
    PlayClick();
    ShowSwitch(ghostToggleImage, ghostActive);
    // This switch bypasses SavingScript: RunGhost keeps it, and OnEnable reads it back through
    // SwitchOn.
    RunGhost::SetSwitch(ghostActive);
}

void SettingsUI::OpenResetPanel() {
    PlayClick();
    // A close still under way would switch the panel off just after it came back.
    CancelInvoke("UnactiveResetPanel");
    if (engine::GameObject* p = resetPanel.get()) p->SetActive(true);
    if (engine::GameObject* c = transparentZoomingCircle.get()) c->SetActive(true);
    // The circle runs opposite to the panel: it closes when the panel opens and opens when the
    // panel closes.
    if (ZoomingCircleController* z = zoomingCircleController.get()) z->Close();
}

void SettingsUI::CloseResetPanel() {
    PlayClick();
    if (engine::Animator* a = resetPanelAnim.get()) a->SetTrigger("Close");
    // The panel stays active for 0.42 s so that its closing animation can be seen. The quoted name
    // is the key by which OpenResetPanel cancels this call, so the two strings must stay the same.
    Invoke("UnactiveResetPanel", kResetPanelCloseTime, [this] { UnactiveResetPanel(); });
    if (ZoomingCircleController* z = zoomingCircleController.get()) z->Open();
}

void SettingsUI::UnactiveResetPanel() {
    if (engine::GameObject* p = resetPanel.get()) p->SetActive(false);
}

void SettingsUI::ResetProgress() {
    PlayClick();
    // Must come before Load, which is to read the emptied store, and before the switches are
    // written, or they would be wiped with the rest.
    engine::KeyValueStore::Current().DeleteAll();
    // Best times and their runs are progress too; they go in the same frame's commit.
    engine::RunStore::Current().Clear();
    if (SoundManager* s = SoundManager::Instance()) s->StopMusic();
    if (SavingScript* store = SavingScript::Instance()) {
        store->Load();  // the sound and music switches keep their values: their keys are gone
        store->startMenuFromMap = false;
        // The switches are the player's settings, not progress: write them back at once, so a
        // reset followed by a quit does not turn a muted game loud again.
        SavingScript::SaveInt("SoundON", store->soundON);
        SavingScript::SaveInt("MusicON", store->musicON);
    }
    // ghostActive is the panel's own copy and outlives the wipe, so the switch can be written back
    // from it.
    RunGhost::SetSwitch(ghostActive);
    // Comes last, so that scene 0 starts from stores already reset and switches already written
    // back.
    engine::SceneManager::LoadScene(0);
}

// Shared by the four address buttons. An empty address ends here with a log line, and the button
// still gives its click.
void SettingsUI::Open(const std::string& url) {
    if (url.empty()) {
        engine::Log::Info("No address set for this button");
        return;
    }
    engine::Application::OpenURL(url);  // refuses anything but https:, http: and mailto:, with a log line
}

void SettingsUI::Mail() {
    Open(mailURL);
    PlayClick();
}

void SettingsUI::TwitterTelvo() {
    Open(twitterTelvoURL);
    PlayClick();
}

void SettingsUI::MailKivo() {
    Open(mailKivoURL);
    PlayClick();
}

void SettingsUI::VimeoKivo() {
    Open(vimeoKivoURL);
    PlayClick();
}

void SettingsUI::MoreButton() {
    PlayClick();
}

// The quoted names tie scene content to these members, so renaming one here also means changing
// the content that uses it.
void SettingsUI::Reflect(engine::TypeBuilder<SettingsUI>& t) {
    t.field("soundToggle", &SettingsUI::soundToggle)
        .field("musicToggle", &SettingsUI::musicToggle)
        .field("ghostToggle", &SettingsUI::ghostToggle)
        .field("resetPanel", &SettingsUI::resetPanel)
        .field("transparentZoomingCircle", &SettingsUI::transparentZoomingCircle)
        .field("toggleSpriteON", &SettingsUI::toggleSpriteON)
        .field("toggleSpriteOFF", &SettingsUI::toggleSpriteOFF)
        .field("versionTxt", &SettingsUI::versionTxt)
        .field("mailURL", &SettingsUI::mailURL)
        .field("twitterTelvoURL", &SettingsUI::twitterTelvoURL)
        .field("mailKivoURL", &SettingsUI::mailKivoURL)
        .field("vimeoKivoURL", &SettingsUI::vimeoKivoURL)
        .method("ToggleSound", &SettingsUI::ToggleSound)
        .method("ToggleMusic", &SettingsUI::ToggleMusic)
        .method("ToggleGhost", &SettingsUI::ToggleGhost)
        .method("OpenResetPanel", &SettingsUI::OpenResetPanel)
        .method("CloseResetPanel", &SettingsUI::CloseResetPanel)
        .method("ResetProgress", &SettingsUI::ResetProgress)
        .method("Mail", &SettingsUI::Mail)
        .method("TwitterTelvo", &SettingsUI::TwitterTelvo)
        .method("MailKivo", &SettingsUI::MailKivo)
        .method("VimeoKivo", &SettingsUI::VimeoKivo)
        .method("MoreButton", &SettingsUI::MoreButton);
}

}  // namespace game
