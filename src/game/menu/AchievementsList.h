#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

/// The achievements service's own list, drawn in the window: while the service shows its list
/// (`AchievementsService::ShowAchievementsUI`, the menu's achievements button) this opens `panel`
/// with one row per achievement the game defines — its icon, title and description and whether it
/// is unlocked — and closes it again when the list is closed. Put it on an object that stays active.
class AchievementsList final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel;
    /// The scroll view's content; the rows are built below it from `rowTemplate`.
    engine::Ref<engine::RectTransform> content;
    /// An inactive row with the children "Icon" (Image), "Title", "Description" and "State" (Text).
    engine::Ref<engine::GameObject> rowTemplate;
    /// Canvas units from the top of one row to the next.
    float rowHeight = 120.0f;
    const engine::Sprite* unlockedIcon = nullptr;
    const engine::Sprite* lockedIcon = nullptr;
    /// "N of M unlocked".
    engine::Ref<engine::Text> summaryText;

    /// The list's close button: closes the service's list.
    void Close();

    bool shown() const { return shown_; }
    /// The rows built so far, in the service's order.
    const std::vector<engine::Ref<engine::GameObject>>& rows() const { return rows_; }

    static void Reflect(engine::TypeBuilder<AchievementsList>& t);

private:
    void Update() override;
    void Show();
    void Hide();
    void Fill();

    std::vector<engine::Ref<engine::GameObject>> rows_;
    bool shown_ = false;
};

}  // namespace game
