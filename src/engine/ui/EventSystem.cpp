#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
using Action = InputActions::Action;

// The nearest enabled scope on or above `obj`: the panel a button belongs to.
FocusScope* ScopeOf(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (FocusScope* s = UILayout::Find<FocusScope>(t->gameObject()); s && s->enabled()) return s;
    return nullptr;
}

Vec2 Centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// A press made by a key or a pad button (see InputActions): not a touch of the screen.
bool IsKeyTap(Vec2 p) {
    return p == InputActions::kKeyTapPosition;
}
}  // namespace

EventSystem* EventSystem::current() {
    if (!Engine::Exists()) return nullptr;
    UISystem* ui = Engine::Current().FindSystem<UISystem>();
    return ui ? ui->eventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    if (!current()) return false;
    Engine& e = Engine::Current();
    return e.GetSystem<UISystem>().Raycast(Input::Current().pointerPosition()) != nullptr;
}

void EventSystem::RaycastAll(Vec2 pixels, std::vector<Graphic*>& results) const {
    Engine::Current().GetSystem<UISystem>().RaycastAll(pixels, results);
}

void EventSystem::OnEnable() {
    candidates_.reserve(64);
    Engine::Current().GetSystem<UISystem>().AddEventSystem(*this);
}

void EventSystem::OnDisable() {
    pressed_.reset();
    dragging_.reset();
    open_.reset();
    if (!Engine::Exists()) return;
    if (UISystem* ui = Engine::Current().FindSystem<UISystem>()) ui->RemoveEventSystem(*this);
}

Button* EventSystem::pressedButton() const {
    return pressed_.get();
}

FocusScope* EventSystem::openScope() const {
    return open_.get();
}

Button* EventSystem::focusedButton() const {
    FocusScope* scope = open_.get();
    return scope ? scope->focused_.get() : nullptr;
}

void EventSystem::SetFocus(Button* button) {
    if (!button) return;
    if (FocusScope* scope = ScopeOf(button->gameObject())) scope->focused_ = button;
}

ScrollRect* EventSystem::ScrollRectAbove(const GameObject* obj) {
    for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (ScrollRect* s = UILayout::Find<ScrollRect>(t->gameObject()); s && s->isActiveAndEnabled())
            return s;
    return nullptr;
}

ScrollRect* EventSystem::PanelScrollRect(FocusScope& scope) {
    if (Button* f = scope.focused_.get())
        if (ScrollRect* s = ScrollRectAbove(&f->gameObject())) return s;
    ScrollRect* s = scope.gameObject().GetComponentInChildren<ScrollRect>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

// ---- pointer ------------------------------------------------------------------------------------

void EventSystem::ProcessPointer(UISystem& ui, Input& input) {
    Vec2 p = input.pointerPosition();
    // A press looks once for what lies under it: the button it goes to and the scroll view it may
    // drag are both found from that.
    Graphic* pressedOn = nullptr;
    if (input.pointerPressed()) {
        pressedOn = ui.Raycast(p);
        pressed_ = UISystem::ButtonAbove(pressedOn);
        if (!IsKeyTap(p)) focusVisible_ = false;
    }
    ProcessScrolling(ui, input, pressedOn);
    if (input.pointerReleased()) {
        Button* b = pressed_.get();
        pressed_.reset();
        if (b && ui.ButtonAt(p) == b) {
            SetFocus(b);
            b->Click();
        }
    }
    ProcessKeys(ui, input);
}

void EventSystem::ProcessScrolling(UISystem& ui, const Input& input, Graphic* pressedOn) {
    const Vec2 p = input.pointerPosition();
    if (input.pointerPressed() && !IsKeyTap(p)) {
        dragging_ = ScrollRectAbove(pressedOn ? &pressedOn->gameObject() : nullptr);
        dragStart_ = dragFrom_ = p;
        dragTravel_ = 0;
    } else if (ScrollRect* s = dragging_.get(); s && input.pointerHeld()) {
        // Nothing scrolls until the finger has clearly moved, so a tap on a row stays a tap; then
        // the list catches up with the whole way and follows the finger.
        const float threshold = kDragShare * static_cast<float>(Screen::height());
        const bool wasDragging = dragTravel_ > threshold;
        dragTravel_ += std::abs(p.y - dragFrom_.y);
        if (dragTravel_ > threshold) {
            const float perUnit = std::abs(UILayout::Compute(s->gameObject()).scale.y);
            const float moved = wasDragging ? p.y - dragFrom_.y : p.y - dragStart_.y;
            if (perUnit > 0) s->ScrollBy(moved / perUnit);
            pressed_.reset();  // a drag is no tap
        }
        dragFrom_ = p;
    }
    if (input.pointerReleased()) dragging_.reset();

    const Vec2 wheel = input.scrollDelta();
    if (wheel.y != 0) {
        Graphic* g = ui.Raycast(p);
        if (ScrollRect* s = ScrollRectAbove(g ? &g->gameObject() : nullptr))
            s->ScrollBy(-wheel.y * s->scrollSensitivity);
    }
}

// ---- keys ---------------------------------------------------------------------------------------

FocusScope* EventSystem::FindOpenScope(UISystem& ui) const {
    // Asked every frame: climbing from the few scopes costs far less than walking the interface.
    return ui.TopFocusScope([](const FocusScope& s, const UILayout::Node& node) {
        return s.enabled() && node.interactable && node.alpha > 0.01f;
    });
}

bool EventSystem::CanHoldFocus(const Button* b) const {
    // A button that is only switched to not interactable keeps the focus (Play while no level can
    // start): the focus does not jump elsewhere, and Submit simply does nothing until it can.
    if (!b || !b->enabled() || b->destroyRequested() || !b->gameObject().activeInHierarchy()) return false;
    if (ScopeOf(b->gameObject()) != open_.get()) return false;
    const UILayout::Node node = UILayout::Compute(b->gameObject());
    const Rect r = node.PixelRect();
    return node.alpha > 0.01f && r.width > 0 && r.height > 0;
}

void EventSystem::CollectCandidates(UISystem& ui, FocusScope& scope) {
    candidates_.clear();
    ui.ForEachNodeBelow(scope.gameObject(), [&](GameObject& obj, const UILayout::Node& node, const Canvas&) {
        Button* b = UILayout::Find<Button>(obj);
        if (!b || !b->enabled() || !b->interactable || !node.interactable || node.alpha <= 0.01f) return;
        const Rect r = node.PixelRect();
        if (r.width <= 0 || r.height <= 0 || ScopeOf(obj) != &scope) return;
        candidates_.push_back({b, r});
    });
}

Button* EventSystem::Nearest(const Rect& from, Vec2 dir) const {
    const Vec2 c = Centre(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (const Candidate& k : candidates_) {
        const Vec2 d = Centre(k.rect) - c;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 0.5f) continue;
        // Sideways distance between the two rectangles (0 when they overlap across the direction),
        // so the button straight ahead wins over a nearer one off to the side.
        const bool horizontal = dir.x != 0;
        const float lo = horizontal ? k.rect.y : k.rect.x,
                    hi = lo + (horizontal ? k.rect.height : k.rect.width);
        const float flo = horizontal ? from.y : from.x, fhi = flo + (horizontal ? from.height : from.width);
        const float gap = std::max({0.0f, lo - fhi, flo - hi});
        const float score = along + 2.0f * gap + 0.1f * std::abs(horizontal ? d.y : d.x);
        if (!best || score < bestScore) {
            best = k.button;
            bestScore = score;
        }
    }
    return best;
}

void EventSystem::MoveFocus(FocusScope& scope, Button* to) {
    if (!to) return;
    scope.focused_ = to;
    if (ScrollRect* s = ScrollRectAbove(&to->gameObject()))
        s->ScrollIntoView(UILayout::Compute(to->gameObject()).PixelRect());
}

void EventSystem::ProcessKeys(UISystem& ui, Input& input) {
    FocusScope* scope = ui.focusScopes().empty() ? nullptr : FindOpenScope(ui);
    open_ = scope;
    if (!scope) return;

    // Keep a focus that can be pressed: the remembered one, else the default, else the first.
    if (!CanHoldFocus(scope->focused_.get())) {
        Button* d = scope->defaultButton.get();
        if (CanHoldFocus(d)) {
            scope->focused_ = d;
        } else {
            CollectCandidates(ui, *scope);
            scope->focused_ = candidates_.empty() ? nullptr : candidates_.front().button;
        }
    }

    auto pressed = [&](Action a) { return InputActions::Pressed(a, input); };
    const bool next = pressed(Action::Next), previous = pressed(Action::Previous);
    Vec2 dir{0, 0};
    if (scope->arrowKeys) {
        if (pressed(Action::Left)) dir = {-1, 0};
        if (pressed(Action::Right)) dir = {1, 0};
        if (pressed(Action::Up) && !scope->tapKeysSubmit) dir = {0, 1};
        if (pressed(Action::Down)) dir = {0, -1};
    }
    const bool submit =
        pressed(Action::Submit) || (scope->tapKeysSubmit && InputActions::TapKeyPressed(input));
    const bool cancel = pressed(Action::Cancel);
    const bool pageUp = pressed(Action::PageUp), pageDown = pressed(Action::PageDown);
    const bool moved = next || previous || dir.x != 0 || dir.y != 0;
    if (moved || submit || cancel || pageUp || pageDown) focusVisible_ = true;

    Button* focused = scope->focused_.get();
    if (moved) {
        CollectCandidates(ui, *scope);
        auto at = std::find_if(candidates_.begin(), candidates_.end(),
                               [&](const Candidate& k) { return k.button == focused; });
        if (!focused || at == candidates_.end()) {
            MoveFocus(*scope, candidates_.empty() ? nullptr : candidates_.front().button);
        } else if (next || previous) {
            const long n = static_cast<long>(candidates_.size());
            const long i = (at - candidates_.begin() + (next ? 1 : n - 1)) % n;
            MoveFocus(*scope, candidates_[static_cast<size_t>(i)].button);
        } else if (Button* to = Nearest(at->rect, dir)) {
            MoveFocus(*scope, to);
        } else if (dir.y != 0) {
            // Nothing further that way: Up and Down scroll the panel's list instead (a list of
            // plain rows, the achievements, has no buttons to walk through).
            if (ScrollRect* s = PanelScrollRect(*scope)) s->ScrollBy(-dir.y * s->scrollSensitivity);
        }
    }
    if (pageUp || pageDown) {
        if (ScrollRect* s = PanelScrollRect(*scope))
            s->ScrollBy((pageDown ? 0.9f : -0.9f) * s->viewportHeight());
    }
    Button* clicked = nullptr;
    if (submit)
        clicked = scope->focused_.get();
    else if (cancel)
        clicked = scope->cancelButton.get();
    if (!clicked) return;
    clicked->Click();
    // The key also tapped off screen; that tap was this press, so the game below the panel must not
    // take it as a tap of its own (a mouse press on a button is over the interface and never is).
    if (input.pointerPressed() && IsKeyTap(input.pointerPosition())) input.ConsumePointerPress();
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.field("focusColor", &EventSystem::focusColor);
}

}  // namespace engine
