/*
 * Checks the text format that plays taps, drags, keys and the wheel at given frames. Parse turns
 * the text into steps or gives one error message; Play then feeds a parsed script into an Input
 * frame by frame and lists the edges, which the tests compare with the full expected list. Because
 * whole lists are compared, an extra or missing edge fails as surely as a wrong one.
 */
#include "engine/input/InputScript.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/InputActions.h"

using namespace engine;

namespace {

// Plays `script` frame by frame into one Input, as the engine does, and writes down the edges:
// "3 down 500,250", "4 up 500,250", "5 Enter+", "6 Enter-", "7 wheel -1".
std::vector<std::string> Play(InputScript& script, int frames) {
    std::vector<std::string> out;
    Input in;
    auto at = [](Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    };
    // Frames count from 1, as they do in the script text. Feed has to come before Latch: it queues
    // the frame's events, and Latch turns them into the edges read below.
    for (int f = 1; f <= frames; ++f) {
        script.Feed(f, in);
        in.Latch();
        const std::string n = std::to_string(f) + " ";
        if (in.pointerPressed()) out.push_back(n + "down " + at(in.pointerPosition()));
        if (in.pointerReleased()) out.push_back(n + "up " + at(in.pointerPosition()));
        if (in.scrollDelta().y != 0)
            out.push_back(n + "wheel " + std::to_string(static_cast<int>(in.scrollDelta().y)));
        // Keys are written by their enum number, after the pointer and the wheel and in enum
        // order. Expected lists must follow that order within a frame.
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            const Key key = static_cast<Key>(k);
            if (in.GetKeyDown(key)) out.push_back(n + "key" + std::to_string(k) + "+");
            if (in.GetKeyUp(key)) out.push_back(n + "key" + std::to_string(k) + "-");
        }
    }
    return out;
}

// Has to build the same text as Play does for a key, without the closing + or -.
std::string KeyId(Key k) {
    return "key" + std::to_string(static_cast<int>(k));
}

}  // namespace

TEST(InputScript, StepsPlayAtTheirFramesWithPositionsAsSharesOfTheScreen) {
    Engine e;
    // Shares are multiplied by this size: 0.5 0.5 becomes 500,250 and 0.1 0.2 becomes 100,100.
    Screen::SetSize(1000, 500);
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("# the map\n"
                     "2 tap 0.5 0.5\n"
                     "5 tap 0.1 0.2 3   # held\n"
                     "10 key Right\n"
                     "12 wheel -1\n"
                     "14 drag 0.8 0.5 0.2 0.5 3\n",
                     "test.input", error))
        << error;
    // The drag decides the last frame. It presses at 14 and, with a length of 3, releases at 18,
    // while a tap held for 3 frames from 5 releases at 8. A tap or key with no count is released
    // one frame after its press.
    EXPECT_EQ(script.lastFrame(), 18);
    const std::vector<std::string> expected = {"2 down 500,250",
                                               "3 up 500,250",
                                               "5 down 100,100",
                                               "8 up 100,100",
                                               "10 " + KeyId(Key::Right) + "+",
                                               "11 " + KeyId(Key::Right) + "-",
                                               "12 wheel -1",
                                               "14 down 800,250",
                                               "18 up 200,250"};
    // Playing two frames past the last step would show a stray edge after the script has ended.
    EXPECT_EQ(Play(script, 20), expected);
}

// As on the window's keyboard, the tap keys and the pad's A also tap the pointer, off the screen.
TEST(InputScript, TapKeysAlsoTapThePointerOffTheScreen) {
    Engine e;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 key Enter\n3 key PadA 2\n6 key Tab\n", "keys.input", error)) << error;
    // Cut to whole numbers the same way as in Play, so the two texts match whatever the constant
    // holds.
    const std::string off = std::to_string(static_cast<int>(InputActions::kKeyTapPosition.x)) + "," +
                            std::to_string(static_cast<int>(InputActions::kKeyTapPosition.y));
    // Enter and PadA each bring a pointer press and release in the same frames as the key's own
    // edges. Tab is not a tap key, so its lines stand alone.
    const std::vector<std::string> expected = {"1 down " + off,
                                               "1 " + KeyId(Key::Enter) + "+",
                                               "2 up " + off,
                                               "2 " + KeyId(Key::Enter) + "-",
                                               "3 down " + off,
                                               "3 " + KeyId(Key::PadA) + "+",
                                               "5 up " + off,
                                               "5 " + KeyId(Key::PadA) + "-",
                                               "6 " + KeyId(Key::Tab) + "+",
                                               "7 " + KeyId(Key::Tab) + "-"};
    EXPECT_EQ(Play(script, 8), expected);
}

TEST(InputScript, AMistakeNamesTheFileTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"x tap 0.5 0.5", "script.input: line 1: 'x' is not a frame number"},
        {"0 tap 0.5 0.5", "script.input: line 1: frames start at 1"},
        {"\n3 tap 0.5", "script.input: line 2: expected: <frame> tap <x> <y> [frames held]"},
        {"3 tap 1.5 0.5", "script.input: line 1: positions are shares of the screen, 0 to 1"},
        {"3 key Jump", "script.input: line 1: unknown key 'Jump'"},
        {"3 hop", "script.input: line 1: unknown step 'hop' (tap, drag, move, key, wheel)"},
        {"3", "script.input: line 1: a step needs a kind: tap, drag, move, key or wheel"},
        {"3 drag 0 0 1 1 0", "script.input: line 1: a drag lasts at least one frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "script.input", error));
        EXPECT_EQ(error, c.message);
    }
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Read("/nonexistent/menu.input", error));
    EXPECT_EQ(error, "/nonexistent/menu.input: cannot open");
}
