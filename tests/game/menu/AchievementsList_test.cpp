/*
 * Checks the achievements window from the service's side: progress is reported, the service is
 * asked to show its list, and the panel must open with rows that mirror the service's
 * descriptions. The test then closes the window by tapping its button, reports more progress and
 * opens it again to see the rows refreshed. A frame runs after each request to show the list,
 * before the window is read.
 */
#include "game/menu/AchievementsList.h"

#include <string>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/SavingScript.h"

using menu_test::MenuFixture;

namespace {

// The result of Find() is used unchecked, so the row needs a child of that name with a Text
// component.
std::string TextIn(engine::GameObject* row, const char* child) {
    return row->transform().Find(child)->gameObject().GetComponent<engine::Text>()->text;
}

}  // namespace

// The service's list opens in the window with one row per achievement the game defines, in the
// service's order: title, description and whether it is unlocked. It closes with its button.
TEST(AchievementsList, TheServicesListShowsEveryAchievementAndWhetherItIsUnlocked) {
    MenuFixture m;
    engine::AchievementsService& service = engine::AchievementsService::Current();
    service.Activate();
    // Signing in comes before any progress is reported.
    service.SignIn(nullptr);
    m.Frame();
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    service.ReportProgress("achievement_crush_it_1", 100, nullptr);
    service.ReportProgress("achievement_crush_it_10", 40, nullptr);  // on its way: still locked
    m.Frame();
    EXPECT_FALSE(m.achievementsPanel->activeSelf());

    service.ShowAchievementsUI();
    m.Frame();
    ASSERT_TRUE(m.achievementsPanel->activeSelf());
    const auto& descriptions = service.descriptions();
    ASSERT_EQ(m.achievements->rows().size(), descriptions.size());
    for (size_t i = 0; i < descriptions.size(); ++i) {
        SCOPED_TRACE(descriptions[i].id);
        engine::GameObject* row = m.achievements->rows()[i].get();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->activeSelf());
        EXPECT_EQ(TextIn(row, "Title"), descriptions[i].title);
        // The unlocked row is held to the same unachieved text; only its State differs.
        EXPECT_EQ(TextIn(row, "Description"), descriptions[i].unachievedDescription);
        EXPECT_EQ(TextIn(row, "State"),
                  descriptions[i].id == "achievement_crush_it_1" ? "Unlocked" : "Locked");
        // Rows are stacked downwards from 0: row 2 sits at -2 * rowHeight.
        EXPECT_FLOAT_EQ(row->GetComponent<engine::RectTransform>()->anchoredPosition.y,
                        -static_cast<float>(i) * m.achievements->rowHeight);
    }
    // The content is as tall as its rows together, so the last one ends at its lower edge.
    EXPECT_FLOAT_EQ(m.achievementsContent->GetComponent<engine::RectTransform>()->sizeDelta.y,
                    static_cast<float>(descriptions.size()) * m.achievements->rowHeight);

    m.Tap(MenuFixture::CentreOf(m.achievementsClose));
    // One tap must end both sides: the service's overlay flag and the panel.
    EXPECT_FALSE(service.overlayVisible());
    EXPECT_FALSE(m.achievementsPanel->activeSelf());

    // Opened again, it shows what changed in between, with the same rows.
    service.ReportProgress("achievement_crush_it_10", 100, nullptr);
    m.Frame();
    service.ShowAchievementsUI();
    m.Frame();
    // An unchanged count shows that reopening adds no second set of rows.
    EXPECT_EQ(m.achievements->rows().size(), descriptions.size());
    for (size_t i = 0; i < descriptions.size(); ++i) {
        if (descriptions[i].id == "achievement_crush_it_10") {
            // It stood at 40 and read Locked before, so the text must have been refreshed on
            // opening.
            EXPECT_EQ(TextIn(m.achievements->rows()[i].get(), "State"), "Unlocked");
        }
    }
}
