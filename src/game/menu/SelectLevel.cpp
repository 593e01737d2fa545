/*
 * Runs one level's flag on the world map: its raised state, key bar and lock, and its part in
 * steering the marker. When the level select opens, each flag compares its own number with the
 * store and reacts only if it matches, raising itself or giving the walker a target. Starting a
 * level writes this flag's place back to the store, which the next opening reads. A tap on the
 * flag sets the walker's target directly.
 */
#include "game/menu/SelectLevel.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/Worlds.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {
// The store's per-level entry, or null for a level number outside its lists.
int32_t* Entry(std::vector<int32_t>& list, int level) {
    // The pointer leads into the store's own list, so writing through it changes the stored state.
    // It must not be kept across anything that resizes the list.
    return level >= 0 && level < static_cast<int>(list.size()) ? &list[static_cast<size_t>(level)] : nullptr;
}

void PlayFlagSound() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->explosion_flag, s->otherSource);
}
}  // namespace

void SelectLevel::Awake() {
    lvlSelController = engine::FindObjectOfType<LevelSelectController>();
    savingScript = SavingScript::Instance();
    mainMenu = engine::FindObjectOfType<MainMenu>();
    if (MainMenu* m = mainMenu.get()) {
        m->openLevelSelectEvent.Subscribe(this, [this] { ChangeFlagAnim(); });
        m->startLevelEvent.Subscribe(this, [this](int lvl) { ChangeTargetParameters(lvl); });
        // Every flag hears this event, but only one whose number fits the last completed stage
        // sets the walker's target.
        m->openLevelSelectEvent.Subscribe(this, [this] { RunPlayerToLastCompletedStage(); });
    }
    if (engine::GameObject* f = flagSprite.get()) flagAnim = f->GetComponent<engine::Animator>();
    bar_1 = engine::Resources::GetSprite("keyCountBar_1");
    bar_2 = engine::Resources::GetSprite("keyCountBar_2");
    bar_3 = engine::Resources::GetSprite("keyCountBar_3");
    if (engine::GameObject* k = keyCountBar.get())
        keyCountBarSpriteRenderer = k->GetComponent<engine::SpriteRenderer>();
    // The lock is worked out here only, so it shows what CanStart answered when the flag awoke.
    if (engine::GameObject* lock = lockIcon.get()) lock->SetActive(!MainMenu::CanStart(levelNumber));
}

SavingScript* SelectLevel::Store() const {
    // Falls back to the current instance when the reference taken in Awake is empty or its object
    // is gone.
    if (SavingScript* s = savingScript.get()) return s;
    return SavingScript::Instance();
}

// ---- flag state ----------------------------------------------------------------------------------

void SelectLevel::ChangeFlagAnim() {
    SavingScript* store = Store();
    if (!store) return;
    const int32_t* completed = Entry(store->levelsState, levelNumber);
    if (completed && *completed == 1) {
        int32_t* raised = Entry(store->flagAnimState, levelNumber);
        // The raising animation plays once per level: the level must be completed, be the last one
        // completed and have no mark in flagAnimState yet. Other completed levels go straight to
        // the raised pose below.
        if (store->lastCompletedStage == levelNumber && raised && *raised == 0) {
            StartCoroutine("FlagAnimControl", FlagAnimControl());
            *raised = 1;
            // The mark is saved as soon as the animation starts, not when it ends, so leaving the
            // map midway does not play it again next time.
            store->Save();
            if (keyCountBar) KeyCountBarControl();
            return;
        }
        if (engine::GameObject* f = flagSprite.get()) {
            f->SetActive(true);
            if (engine::Animator* a = flagAnim.get()) a->SetTrigger("unlocked");
        }
    }
    if (keyCountBar) KeyCountBarControl();
}

void SelectLevel::KeyCountBarControl() {
    SavingScript* store = Store();
    engine::GameObject* bar = keyCountBar.get();
    const int32_t* keys = store ? Entry(store->keys, levelNumber) : nullptr;
    if (!bar || !keys) return;
    // Indexed by count minus one: 2 keys pick bars[1], which is bar_2. The range test below keeps
    // the index between 0 and 2.
    const engine::Sprite* bars[] = {bar_1, bar_2, bar_3};
    if (*keys == 0) {
        bar->SetActive(false);
    } else if (*keys >= 1 && *keys <= 3) {
        bar->SetActive(true);
        if (engine::SpriteRenderer* r = keyCountBarSpriteRenderer.get()) r->sprite = bars[*keys - 1];
    }
    // Any other stored count leaves the bar as it is.
}

void SelectLevel::SpawnSparkle(engine::Vec2 at, engine::Vec3 local) {
    if (!sparkle) return;
    // The sparkle becomes a child of the flag, and the local position set afterwards is the one
    // that stands, for example 9 left of and 8 above the flag's origin for the first.
    if (engine::GameObject* s = engine::Instantiate(*sparkle, {at.x, at.y, 0}, 0.0f, &transform()))
        s->transform().SetLocalPosition(local);
}

// Plays the raising as a timed sequence while the music is stopped. With a flag sprite and a
// sparkle set it lasts 0.5 + 4 * 0.6 = 2.9 s, and the music starts again only at the end.
// References are fetched anew after each wait, because objects may vanish while the coroutine is
// suspended.
engine::Routine SelectLevel::FlagAnimControl() {
    if (SoundManager* s = SoundManager::Instance()) s->StopMusic();
    const engine::Vec3 p = transform().localPosition();
    spPos1 = {p.x - 9, p.y + 8};
    spPos2 = {p.x + 2, p.y + 13};
    spPos3 = {p.x + 8, p.y + 6};
    co_await engine::WaitForSeconds(0.5f);
    if (engine::GameObject* f = flagSprite.get()) {
        f->SetActive(true);
        if (engine::Animator* a = flagAnim.get()) a->SetTrigger("unlock");
        co_await engine::WaitForSeconds(0.6f);
    }
    if (sparkle) {
        SpawnSparkle(spPos1, {-9, 8, 0});
        PlayFlagSound();
    }
    // Repeats the refresh that ChangeFlagAnim made at the start, so the bar matches the store at
    // this point of the sequence.
    if (keyCountBar) KeyCountBarControl();
    co_await engine::WaitForSeconds(0.6f);
    if (sparkle) {
        PlayFlagSound();
        SpawnSparkle(spPos2, {2, 13, 0});
        co_await engine::WaitForSeconds(0.6f);
    }
    if (sparkle) {
        PlayFlagSound();
        SpawnSparkle(spPos3, {8, 6, 0});
    }
    co_await engine::WaitForSeconds(0.6f);
    if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
}

// ---- marker --------------------------------------------------------------------------------------

void SelectLevel::RunPlayerToLastCompletedStage() {
    SavingScript* store = Store();
    LevelSelectController* walker = lvlSelController.get();
    if (!store || !walker) return;
    const int s = store->lastCompletedStage;
    // The marker goes to the level after the last completed one: with stage 7 stored, the flag of
    // level 8 sets the target. With stage 1 stored, the flags of level 1 and level 2 both write
    // it, so level 2's flag has to stand two waypoints after level 1's for them to agree. With
    // stage 0 no flag from 1 to 54 matches and the target stays as it was.
    if (levelNumber >= 2 && s == levelNumber - 1)
        walker->target = wayPointNumber;
    else if (levelNumber < 2 && s == levelNumber)
        walker->target = wayPointNumber + 2;
    else if (levelNumber == Worlds::kLastLevel && s == Worlds::kLastLevel)
        walker->target = wayPointNumber;  // after the finale the marker stays at it
}

void SelectLevel::ChangeTargetParameters(int lvlNumber) {
    // The start event reaches every flag, and only the one of the started level may write its
    // place. The change stays in the store's memory here, as this method does not call Save.
    if (lvlNumber != levelNumber) return;
    if (SavingScript* store = Store()) {
        store->lastCompletedWayPoint = wayPointNumber;
        store->lastCompletedStage = levelNumber;
    }
}

void SelectLevel::OnMouseDown() {
    // The start position is kept for OnMouseUp, which needs it to tell a tap from a drag.
    tapStartPos = engine::Input::Current().pointerPosition();
    canSelect = true;
    // A press on a button over the map, or while the menu ignores input, is not a tap on the flag.
    const MainMenu* menu = mainMenu.get();
    if (engine::EventSystem::IsPointerOverGameObject() || (menu && menu->inputLocked())) canSelect = false;
}

void SelectLevel::OnMouseUp() {
    tapEndPos = engine::Input::Current().pointerPosition();
    const float dx = tapEndPos.x - tapStartPos.x, dy = tapEndPos.y - tapStartPos.y;
    // Integer division: a screen 1080 wide allows 27 pixels of movement, and exactly 27 still
    // counts as a tap.
    const int limit = engine::Screen::width() / 40;
    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(limit)) canSelect = false;  // a drag of the map
    if (!canSelect) return;
    // Searches again if the walker was not found in Awake or has been replaced since.
    if (!lvlSelController) lvlSelController = engine::FindObjectOfType<LevelSelectController>();
    if (LevelSelectController* walker = lvlSelController.get()) {
        walker->target = wayPointNumber;
        walker->instantMovement = false;
    }
}

void SelectLevel::Reflect(engine::TypeBuilder<SelectLevel>& t) {
    t.field("levelNumber", &SelectLevel::levelNumber)
        .field("wayPointNumber", &SelectLevel::wayPointNumber)
        .field("flagSprite", &SelectLevel::flagSprite)
        .field("sparkle", &SelectLevel::sparkle)
        .field("keyCountBar", &SelectLevel::keyCountBar)
        .field("lockIcon", &SelectLevel::lockIcon)
        .method("ChangeFlagAnim", &SelectLevel::ChangeFlagAnim)
        .method("ChangeTargetParameters", &SelectLevel::ChangeTargetParameters)
        .method("RunPlayerToLastCompletedStage", &SelectLevel::RunPlayerToLastCompletedStage);
}

}  // namespace game
