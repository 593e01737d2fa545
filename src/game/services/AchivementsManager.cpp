/*
 * Signs the player in and sends achievement reports, with outcomes showing up only as log lines.
 * Start activates the service and, if nobody is signed in yet, begins a sign-in; a successful
 * answer then requests the descriptions and the achievement list. Reports take a separate path:
 * the enemy and level checks pick ids and pass them on without looking at the sign-in state. The
 * answer handlers are free functions that share one text buffer.
 */
#include "game/services/AchivementsManager.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/AchievementsService.h"
#include "game/services/GPGContainer.h"
#include "game/services/SavingScript.h"

namespace game {

engine::Ref<AchivementsManager> AchivementsManager::instance;

namespace {
using Service = engine::AchievementsService;

// The service answers on later frames, possibly after this manager's scene is gone, so the
// answers capture nothing of the manager: they only write log lines.
// The answers arrive while a level may already be running: their log lines are written into one
// buffer reserved when the manager wakes, so that they cost the frame no heap allocation.
std::string& LogBuffer() {
    // Built on the first call and kept until the program exits, so an answer that arrives after
    // the manager is gone still has a buffer to write to.
    static std::string buffer;
    return buffer;
}

void OnDescriptions(const std::vector<Service::Description>& descriptions) {
    if (descriptions.empty()) {
        engine::Log::Info("Failed to load achievement descriptions");
        return;
    }
    // Both messages use the same buffer, so the count line has to be logged before the second
    // assign overwrites it.
    std::string& text = LogBuffer();
    text.assign("Got ").append(std::to_string(descriptions.size())).append(" achievement descriptions");
    engine::Log::Info(text);
    text.assign("Achievement Descriptions:\n");
    for (const auto& d : descriptions)
        text.append("\t")
            .append(d.id)
            .append(" ")
            .append(d.title)
            .append(" ")
            .append(d.unachievedDescription)
            .append("\n");
    engine::Log::Info(text);
}

void OnAchievements(const std::vector<Service::Achievement>& achievements) {
    if (achievements.empty()) {
        engine::Log::Info("Error: no achievements found");
        return;
    }
    std::string& text = LogBuffer();
    text.assign("Got ").append(std::to_string(achievements.size())).append(" achievements");
    engine::Log::Info(text);
}

void OnAuthenticated(bool success) {
    if (!success) {
        engine::Log::Info("Authentication failed");
        return;
    }
    engine::Log::Info("Authentication successful");
    Service& service = Service::Current();
    engine::Log::Info("Username: " + service.userName() + "\nUser ID: " + service.userId() +
                      "\nIsUnderage: " + (service.underage() ? "True" : "False"));
    service.LoadAchievementDescriptions(OnDescriptions);
    service.LoadAchievements(OnAchievements);
}

void OnReported(bool success) {
    engine::Log::Info(success ? "Reported achievement" : "Failed to report achievement");
}
}  // namespace

void AchivementsManager::Awake() {
    instance = this;
    // Text beyond 8192 characters still works, but the string then has to allocate while it grows.
    LogBuffer().reserve(8192);
    // Set here so that the handler is in place when Start calls login, which hands it to SignIn.
    onAuthenticated = OnAuthenticated;
    onReported = OnReported;
}

void AchivementsManager::Start() {
    Service& service = Service::Current();
    service.Activate();
    // With a player already signed in, login is skipped, and so are the two list requests that
    // OnAuthenticated would make.
    if (!service.IsSignedIn()) login();
}

void AchivementsManager::login() {
    Service::Current().SignIn(onAuthenticated);
}

void AchivementsManager::ReportAchievement(const std::string& id) {
    Service::Current().ReportProgress(id, 100.0, onReported);
}

void AchivementsManager::ReportAchievement(const char* id) {
    // A null id is ignored. Callers passing a `const char*` land here by exact match rather than
    // through a conversion to std::string.
    if (id) Service::Current().ReportProgress(id, 100.0, onReported);
}

void AchivementsManager::CheckEnemiesAchivement() {
    SavingScript* store = SavingScript::Instance();
    if (!store) return;
    // The thresholds are cumulative, not exclusive: 0 kills report nothing, 12 report the first
    // two achievements and 100 report all three. Nothing records what was sent before, so each
    // call repeats the reports.
    const int32_t killed = store->killedEnemies;
    if (killed > 0) ReportAchievement(GPGContainer::achievement_crush_it_1);
    if (killed > 9) ReportAchievement(GPGContainer::achievement_crush_it_10);
    if (killed >= 100) ReportAchievement(GPGContainer::achievement_crush_it_100);
}

void AchivementsManager::ReportLevelCompleted(int level) {
    // ForCompletedLevel returns null for a level without an achievement, which skips the report.
    if (const char* id = GPGContainer::ForCompletedLevel(level)) ReportAchievement(id);
}

void AchivementsManager::Reflect(engine::TypeBuilder<AchivementsManager>& t) {
    // The cast selects the std::string overload; the bare name would be ambiguous between the two.
    t.method("ReportAchievement", static_cast<void (AchivementsManager::*)(const std::string&)>(
                                      &AchivementsManager::ReportAchievement))
        .method("CheckEnemiesAchivement", &AchivementsManager::CheckEnemiesAchivement)
        .method("ReportLevelCompleted", &AchivementsManager::ReportLevelCompleted);
}

}  // namespace game
