/*
 * Turns script text into a list of raw input events sorted by frame, then queues them on an
 * `Input` as their frames come. `Parse` checks a line before adding its steps; a tap, drag or key
 * line becomes several events spread over frames. Positions typed as shares stay shares until
 * `Feed` multiplies them by the screen size, and a flag on each step tells them from pixels and
 * wheel notches, which pass unscaled. Parsing has to come before feeding, since a cursor only
 * walks forwards through the sorted list.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Screen.h"
#include "engine/input/InputActions.h"

namespace engine {

namespace {
struct Named {
    const char* name;
    Key key;
};
constexpr Named kKeys[] = {
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"W", Key::W},
    {"A", Key::A},
    {"S", Key::S},
    {"D", Key::D},
    {"Z", Key::Z},
    {"X", Key::X},
    {"F3", Key::F3},
    {"F11", Key::F11},
    {"Tab", Key::Tab},
    {"Shift", Key::Shift},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Backspace", Key::Backspace},
    {"PadA", Key::PadA},
    {"PadB", Key::PadB},
    {"PadX", Key::PadX},
    {"PadY", Key::PadY},
    {"PadUp", Key::PadUp},
    {"PadDown", Key::PadDown},
    {"PadLeft", Key::PadLeft},
    {"PadRight", Key::PadRight},
    {"PadLeftShoulder", Key::PadLeftShoulder},
    {"PadRightShoulder", Key::PadRightShoulder},
};
// A key added to the enum without a row here stops the build; the count alone would not notice one
// key listed twice in place of another.
static_assert(std::size(kKeys) == static_cast<size_t>(Key::Count));

// Has to name the same keys as `InputActions::TapKeyPressed`, or a scripted key and that test
// would disagree about what is a tap.
bool TapsToo(Key k) {
    return k == Key::Up || k == Key::W || k == Key::Z || k == Key::X || k == Key::Enter || k == Key::PadA;
}

// NaN, which `std::stof` accepts as text, fails both comparisons and is refused too.
bool Share(float v) {
    return v >= 0.0f && v <= 1.0f;
}
}  // namespace

bool InputScript::KeyByName(const std::string& name, Key& out) {
    for (const Named& n : kKeys)
        if (name == n.name) {
            out = n.key;
            return true;
        }
    return false;
}

std::string_view InputScript::KeyName(Key key) {
    for (const Named& n : kKeys)
        if (n.key == key) return n.name;
    return {};
}

void InputScript::Add(int frame, InputEvent e, bool shared) {
    // `upper_bound` lands after the steps already there for the same frame, so steps sharing a
    // frame keep the order they were added in: a KeyDown stays ahead of the PointerDown that goes
    // with it.
    auto it = std::upper_bound(steps_.begin(), steps_.end(), frame,
                               [](int f, const Step& s) { return f < s.frame; });
    steps_.insert(it, {frame, e, shared});
    last_ = std::max(last_, frame);
}

bool InputScript::Read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    using T = InputEvent::Type;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream s(line);
        std::string first;
        if (!(s >> first)) continue;
        auto fail = [&](const std::string& why) {
            error = name + ": line " + std::to_string(lineNo) + ": " + why;
            // Drops the steps of the good lines before the bad one as well, so a refused script
            // feeds nothing.
            steps_.clear();
            return false;
        };
        int frame = 0;
        try {
            size_t used = 0;
            // `stoi` stops where the number ends: "12x" gives 12 with 2 of 3 characters used,
            // which the next line refuses. Text without a number, or one too large for an int,
            // throws instead.
            frame = std::stoi(first, &used);
            if (used != first.size()) return fail("'" + first + "' is not a frame number");
        } catch (...) {
            return fail("'" + first + "' is not a frame number");
        }
        if (frame < 1) return fail("frames start at 1");
        std::string what;
        s >> what;
        std::vector<std::string> rest;
        for (std::string w; s >> w;) rest.push_back(w);
        auto number = [&](size_t i, float& out) {
            try {
                size_t used = 0;
                // `at` throws for a missing word, so a bad index, unreadable text and an
                // out-of-range value all end as false.
                out = std::stof(rest.at(i), &used);
                return used == rest[i].size();
            } catch (...) {
                return false;
            }
        };
        if (what == "tap") {
            float x, y, hold = 1;
            if (rest.size() < 2 || rest.size() > 3 || !number(0, x) || !number(1, y) ||
                (rest.size() == 3 && !number(2, hold)))
                return fail("expected: <frame> tap <x> <y> [frames held]");
            if (!Share(x) || !Share(y)) return fail("positions are shares of the screen, 0 to 1");
            if (hold < 1) return fail("a tap is held for at least one frame");
            Add(frame, {T::PointerDown, {x, y}}, true);
            Add(frame + static_cast<int>(hold), {T::PointerUp, {x, y}}, true);
        } else if (what == "drag") {
            float x0, y0, x1, y1, frames;
            if (rest.size() != 5 || !number(0, x0) || !number(1, y0) || !number(2, x1) || !number(3, y1) ||
                !number(4, frames))
                return fail("expected: <frame> drag <x0> <y0> <x1> <y1> <frames>");
            if (!Share(x0) || !Share(y0) || !Share(x1) || !Share(y1))
                return fail("positions are shares of the screen, 0 to 1");
            const int n = static_cast<int>(frames);
            if (n < 1) return fail("a drag lasts at least one frame");
            Add(frame, {T::PointerDown, {x0, y0}}, true);
            // For `40 drag 0.8 0.5 0.2 0.5 20` the press is at 40, the moves are at 41 to 60 (i =
            // 10 gives t = 0.5, so x = 0.5 at frame 50) and the release is at 61, one frame after
            // the last move has reached the end point.
            for (int i = 1; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                Add(frame + i, {T::PointerMove, {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}}, true);
            }
            Add(frame + n + 1, {T::PointerUp, {x1, y1}}, true);
        } else if (what == "key") {
            Key k;
            float hold = 1;
            if (rest.empty() || rest.size() > 2 || (rest.size() == 2 && !number(1, hold)))
                return fail("expected: <frame> key <name> [frames held]");
            if (!KeyByName(rest[0], k)) return fail("unknown key '" + rest[0] + "'");
            if (hold < 1) return fail("a key is held for at least one frame");
            const int up = frame + static_cast<int>(hold);
            Add(frame, {T::KeyDown, {}, k}, false);
            Add(up, {T::KeyUp, {}, k}, false);
            if (TapsToo(k)) {
                // Not shared: this position is already in pixels, and scaling it would turn -1
                // into minus the whole screen width.
                Add(frame, {T::PointerDown, InputActions::kKeyTapPosition}, false);
                Add(up, {T::PointerUp, InputActions::kKeyTapPosition}, false);
            }
        } else if (what == "move") {
            float x, y;
            if (rest.size() != 2 || !number(0, x) || !number(1, y))
                return fail("expected: <frame> move <x> <y>");
            if (!Share(x) || !Share(y)) return fail("positions are shares of the screen, 0 to 1");
            Add(frame, {T::PointerMove, {x, y}}, true);
        } else if (what == "wheel") {
            float notches;
            if (rest.size() != 1 || !number(0, notches)) return fail("expected: <frame> wheel <notches>");
            Add(frame, {T::Scroll, {0, notches}}, false);
        } else {
            return fail(what.empty() ? "a step needs a kind: tap, drag, move, key or wheel"
                                     : "unknown step '" + what + "' (tap, drag, move, key, wheel)");
        }
    }
    return true;
}

void InputScript::Feed(int frame, Input& input) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // `<=` also delivers steps whose frame was passed over, and `next_` moves on after each one,
    // so no step is queued twice.
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        InputEvent e = steps_[next_].event;
        if (steps_[next_].shared) e.position = {e.position.x * w, e.position.y * h};
        input.Queue(e);
        ++next_;
    }
}

}  // namespace engine
