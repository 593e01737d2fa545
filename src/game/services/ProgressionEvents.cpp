/*
 * Turns a level's start, completion or failure into one analytics event. Start, Complete and Fail
 * each read the carrot total from the SavingScript store and pass it as the score to Send, which
 * builds the level name and maps the status.
 */
#include "game/services/ProgressionEvents.h"

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsService.h"
#include "game/services/SavingScript.h"

namespace game {

namespace {
engine::AnalyticsService::ProgressionStatus ToService(ProgressionEvents::Status status) {
    using S = engine::AnalyticsService::ProgressionStatus;
    switch (status) {
        case ProgressionEvents::Status::Start:
            return S::Start;
        case ProgressionEvents::Status::Complete:
            return S::Complete;
        case ProgressionEvents::Status::Fail:
            break;
    }
    // Status::Fail leaves the switch by break, so every path ends in a returned value.
    return S::Fail;
}

int BankedCarrots() {
    SavingScript* store = SavingScript::Instance();
    return store ? store->carrots : 0;
}
}  // namespace

std::string ProgressionEvents::Name(int level) {
    return "level " + std::to_string(level);
}

void ProgressionEvents::Send(Status status, int level, int score) {
    // Without a running engine the event is dropped, not queued.
    if (!engine::Engine::Exists()) return;
    engine::AnalyticsService::Current().ProgressionEvent(ToService(status), Name(level), score);
}

void ProgressionEvents::Start(int level) {
    Send(Status::Start, level, BankedCarrots());
}

void ProgressionEvents::Complete(int level) {
    Send(Status::Complete, level, BankedCarrots());
}

void ProgressionEvents::Fail(int level) {
    Send(Status::Fail, level, BankedCarrots());
}

}  // namespace game
