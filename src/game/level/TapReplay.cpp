#include "game/level/TapReplay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/UI.h"
#include "game/level/BestRun.h"
#include "game/player/PlayerController.h"

namespace game {

TapReplay::TapReplay(const std::vector<int>& frames) {
    run_ = frames;
    std::stable_sort(run_.begin(), run_.end());
}

void TapReplay::Tap(int frame) {
    run_.insert(std::upper_bound(run_.begin() + static_cast<std::ptrdiff_t>(next_), run_.end(), frame),
                frame);
}

TapReplay::TapReplay(const std::vector<int>& frames, const std::vector<engine::TapListKey>& keys) {
    for (int f : frames) Tap(f);
    for (const engine::TapListKey& k : keys) Key(k.frame, k.key);
}

TapReplay::TapReplay(const BestRun& run) {
    for (int f : run.taps) Tap(f);
    for (const BestRun::KeyPress& k : run.keys) Key(k.frame, k.key);
}

void TapReplay::Tap(int frame, engine::Vec2 pixels) {
    input_.Tap(frame, pixels);
}

void TapReplay::Key(int frame, engine::Key key) {
    input_.KeyTap(frame, key);
    using K = engine::Key;
    for (K tap : {K::Up, K::W, K::Z, K::X, K::Enter, K::PadA})
        if (key == tap) input_.Tap(frame, engine::InputActions::kKeyTapPosition);
}

void TapReplay::Clear() {
    input_ = engine::ScriptedInput{};
    run_.erase(run_.begin() + static_cast<std::ptrdiff_t>(next_), run_.end());
}

bool TapReplay::TapsAfter(int frame) const {
    return !run_.empty() && run_.back() > frame;
}

void TapReplay::Attach(engine::Engine& engine) {
    engine.GetSystem<engine::Input>().SetSource(this);
}

engine::Vec2 TapReplay::ContinueButtonOf(const UI* ui) {
    engine::Button* b = ui ? ui->mainContinueButton.get() : nullptr;
    if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable()) return {-1, -1};
    auto* rt = b->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return {-1, -1};
    const engine::Rect r = rt->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void TapReplay::Feed(int frame, engine::Input& input) {
    // Let go first: a tap in the very next frame is then a fresh press, as the recording made it.
    size_t kept = 0;
    for (size_t i = 0; i < releaseCount_; ++i) {
        if (releases_[i].frame <= frame)
            input.QueuePointerUp(releases_[i].pixels);
        else
            releases_[kept++] = releases_[i];
    }
    releaseCount_ = kept;
    input_.Feed(frame, input);
    while (next_ < run_.size() && run_[next_] <= frame) {
        ++next_;
        if (!ui_) ui_ = engine::FindObjectOfType<UI>();
        const engine::Vec2 button = ContinueButtonOf(ui_.get());
        const engine::Vec2 at = button.x >= 0 ? button : kTapPixels;
        input.QueuePointerDown(at);
        if (releaseCount_ < releases_.size())
            releases_[releaseCount_++] = {frame + 1, at};
        else
            input.QueuePointerUp(at);  // the input spreads a press and a release over two frames
    }
}

TapReplay::Outcome TapReplay::Observe() {
    Outcome o;
    o.frame = engine::Engine::Current().frameCount();
    auto* p = engine::FindObjectOfType<PlayerController>();
    if (!p) return o;
    o.hasRabbit = true;
    o.portal = p->lvlCompleted;
    o.dead = p->gameOver && !p->lvlCompleted;
    if (auto* ui = engine::FindObjectOfType<UI>()) {
        o.keys = ui->keysCollected;
        o.carrots = ui->carrotsCollected;
    }
    return o;
}

TapReplay::Outcome TapReplay::Play(engine::Engine& engine, int lastFrame) {
    constexpr float kFrame = 1.0f / 60.0f;
    // The rabbit is looked up again only when it is gone (a load replaced the level) or not there yet.
    engine::Ref<PlayerController> rabbit;
    while (engine.frameCount() < lastFrame) {
        PlayerController* p = rabbit.get();
        if (!p) rabbit = p = engine::FindObjectOfType<PlayerController>();
        if (p && (p->lvlCompleted || (p->gameOver && !TapsAfter(engine.frameCount())))) break;
        engine.RunFrame(kFrame);
    }
    return Observe();
}

}  // namespace game
