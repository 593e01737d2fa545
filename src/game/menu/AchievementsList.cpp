/*
 * Mirrors the achievements service's overlay state into a panel in the game's window. Update polls
 * the service and compares its visibility with shown_, so Show and Hide run on a change rather
 * than on each frame. Show fills the rows before it activates the panel, and Fill reads the
 * definitions and the player's progress at that moment, so progress made while the panel is open
 * appears at the next opening. Built rows stay in rows_ for reuse, and a row's index is its
 * description's index.
 */
#include "game/menu/AchievementsList.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Instantiate.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// Gives null both when the child is absent and when it has no Text, so a template may leave out
// one label and the others are still filled.
engine::Text* TextOf(engine::GameObject& row, const char* child) {
    engine::Transform* t = row.transform().Find(child);
    return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}
}  // namespace

void AchievementsList::Update() {
    const bool open = engine::AchievementsService::Current().overlayVisible();
    if (open && !shown_) Show();
    if (!open && shown_) Hide();
}

void AchievementsList::Show() {
    shown_ = true;
    Fill();
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
    if (engine::RectTransform* c = content.get())
        if (engine::ScrollRect* s = c->gameObject().GetComponentInParent<engine::ScrollRect>())
            s->SetOffset(0);
}

void AchievementsList::Hide() {
    shown_ = false;
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

// Hides the panel at once instead of waiting for Update. The service is told first: while it
// reports a visible overlay, the next Update would open the panel again.
void AchievementsList::Close() {
    engine::AchievementsService::Current().HideAchievementsUI();
    Hide();
}

void AchievementsList::Fill() {
    engine::AchievementsService& service = engine::AchievementsService::Current();
    const auto& descriptions = service.descriptions();
    const auto progress = service.achievements();
    engine::RectTransform* list = content.get();
    engine::GameObject* tmpl = rowTemplate.get();
    if (!list || !tmpl) return;
    // Rows are made once, when the list first opens, and filled again at every opening.
    while (rows_.size() < descriptions.size()) {
        engine::GameObject* row = engine::Instantiate(*tmpl, {0, 0, 0}, 0.0f, &list->transform());
        if (!row) return;
        row->SetName("Row " + std::to_string(rows_.size() + 1));
        rows_.push_back(row);
    }
    int unlocked = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        engine::GameObject* row = rows_[i].get();
        if (!row) continue;
        // Surplus rows are hidden, not destroyed: with 5 rows built and 3 descriptions, indices 3
        // and 4 are switched off.
        const bool used = i < descriptions.size();
        row->SetActive(used);
        if (!used) continue;
        const auto& d = descriptions[i];
        bool done = false;
        for (const auto& a : progress) done = done || (a.id == d.id && a.completed);
        unlocked += done ? 1 : 0;
        // At the default height of 120, row 0 sits at 0 and row 2 at -240; three descriptions make
        // the content 360 tall.
        if (auto* rt = row->GetComponent<engine::RectTransform>())
            rt->anchoredPosition.y = -static_cast<float>(i) * rowHeight;
        if (engine::Text* t = TextOf(*row, "Title")) t->text = d.title;
        if (engine::Text* t = TextOf(*row, "Description")) t->text = d.unachievedDescription;
        if (engine::Text* t = TextOf(*row, "State")) t->text = done ? "Unlocked" : "Locked";
        if (engine::Transform* icon = row->transform().Find("Icon"))
            if (auto* img = icon->gameObject().GetComponent<engine::Image>()) {
                const engine::Sprite* s = done ? unlockedIcon : lockedIcon;
                if (s) img->sprite = s;
            }
    }
    list->sizeDelta.y = static_cast<float>(descriptions.size()) * rowHeight;
    if (engine::Text* t = summaryText.get())
        t->text = std::to_string(unlocked) + " of " + std::to_string(descriptions.size()) + " unlocked";
}

void AchievementsList::Reflect(engine::TypeBuilder<AchievementsList>& t) {
    t.field("panel", &AchievementsList::panel)
        .field("content", &AchievementsList::content)
        .field("rowTemplate", &AchievementsList::rowTemplate)
        .field("rowHeight", &AchievementsList::rowHeight)
        .field("unlockedIcon", &AchievementsList::unlockedIcon)
        .field("lockedIcon", &AchievementsList::lockedIcon)
        .field("summaryText", &AchievementsList::summaryText)
        .method("Close", &AchievementsList::Close);
}

}  // namespace game
