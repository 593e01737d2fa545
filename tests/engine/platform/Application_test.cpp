#include "engine/platform/Application.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/ScreenCapture.h"

using namespace engine;

// ---- OpenURL -------------------------------------------------------------------------------------

TEST(OpenURL, RefusesEverythingButWebAndMailAddresses) {
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "ftp://example.com/file",
        "intent://scan/#Intent;scheme=zxing;end",
        "example.com",
        "https:",
        "https://",
        "https:///etc/passwd",
        "http:/example.com",
        "mailto:",
        "https://example.com/a b",
        "https://example.com/\tb",
        "https://example.com/\nrm",
        "https://example.com/;rm -rf ~",
        "https://example.com/|cat",
        "https://example.com/?a=1&b=2",
        "https://example.com/$HOME",
        "https://example.com/`id`",
        "https://example.com/\\x",
        "https://example.com/<script>",
        "https://example.com/>out",
        "https://example.com/\"q\"",
        "https://example.com/'q'",
        "https://example.com/\x7f",
        "https://ex\xC3\xA4mple.com/",
        // A user name or password before the host hides where the address leads.
        "https://user:pw@host",
        "https://example.com@evil.com/",
        "HTTP://quickhop.example.org:443@evil.example/rate",
        "https://@example.com/",
        "http://user@[::1]:8080/x",
        // Mail headers a mail program honours beyond the subject and the text: a local file
        // attached, other recipients.
        "mailto:contact@example.com?attach=/etc/passwd",
        "mailto:contact@example.com?Attach=%2Fhome%2Fplayer%2F.ssh%2Fid_rsa",
        "mailto:contact@example.com?%61ttach=/etc/passwd",
        "mailto:contact@example.com?cc=someone@example.org",
        "mailto:contact@example.com?bcc",
        "mailto:contact@example.com?subject%",
        "mailto:?subject=hello",
    };
    Engine e;
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(url));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text.rfind("OpenURL refused (", 0), 0u) << log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].text.find('\n'),
                  std::string::npos);  // raw control bytes never reach the log
    }
    EXPECT_FALSE(Application::OpenURL(std::string("https://example.com/\0evil", 25)));
    EXPECT_FALSE(Application::OpenURL("https://example.com/" + std::string(2100, 'a')));
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST(OpenURL, AcceptedAddressesReachTheOpenerUnchanged) {
    const char* accepted[] = {
        "https://play.example.com/store/apps/details?id=com.example.quickhop",
        "HTTPS://Example.COM/Path",
        "http://example.com",
        "http://[::1]:8080/x",
        "mailto:contact@example.com",
        "MailTo:someone@example.org?subject=Hello%20there",
        "mailto:someone@example.org?BODY=Hi%21",
        "mailto:someone@example.org?%73ubject=Quickhop",
        "https://example.com/%22encoded%20quotes%22#section",
        "https://social.example.com/@quickhop",  // an @ in the path is no user name
        "https://example.com/?from=a@b.example",
        // The kinds of address the game configures: its store page, a contact mail, a developer's
        // social-network and video pages.
        "https://quickhop.example.org/rate",
        "mailto:contact@quickhop.example.org?subject=Quickhop",
        "https://social.example.com/quickhop_lead",
        "https://video.example.com/quickhop",
    };
    Engine e;
    for (const char* url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // Headless: recorded in order.
    ASSERT_EQ(Application::openedURLs().size(), std::size(accepted));
    for (size_t i = 0; i < std::size(accepted); ++i) EXPECT_EQ(Application::openedURLs()[i], accepted[i]);

    std::vector<std::string> handed;
    bool succeed = true;
    Application::SetURLOpener([&](const std::string& url) {
        handed.push_back(url);
        return succeed;
    });
    EXPECT_TRUE(Application::OpenURL("mailto:contact@example.com"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    succeed = false;
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));  // the platform failed: reported
    EXPECT_TRUE(log.Contains("could not open https://example.com/"));
    EXPECT_EQ(handed, (std::vector<std::string>{"mailto:contact@example.com", "https://example.com/"}));
    EXPECT_EQ(Application::openedURLs().size(), std::size(accepted));  // the opener got them instead
}

// ---- application state ---------------------------------------------------------------------------

namespace {
class PauseListener final : public Behaviour {
public:
    std::vector<bool>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};
}  // namespace

TEST(Application, PauseNotificationsReachBehavioursOncePerChange) {
    std::vector<bool> calls;
    Engine e;
    e.activeScene().CreateGameObject("l")->AddComponent<PauseListener>()->calls = &calls;
    EXPECT_FALSE(Application::isPaused());
    Application::NotifyPaused(true);
    Application::NotifyPaused(true);  // a second "lost focus" from the window system
    EXPECT_TRUE(Application::isPaused());
    Application::NotifyPaused(false);
    Application::NotifyPaused(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(Application, FrameRateAndVersion) {
    Engine e;
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::version(), QUICKHOP_VERSION);
    EXPECT_FALSE(Application::version().empty());
}

TEST(Application, EachEngineStartsFromTheDefaults) {
    {
        Engine e;
        Application::SetTargetFrameRate(30);
        Application::OpenURL("https://example.com");
        Screen::SetSize(640, 480);
    }
    Engine e;
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_TRUE(Application::openedURLs().empty());
    EXPECT_EQ(Screen::width(), Screen::kHeadlessWidth);
}

// ---- Screen --------------------------------------------------------------------------------------

TEST(Screen, HeadlessDefaultsAndAlwaysPositiveDpi) {
    Engine e;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 96.0f);
    for (float reported : {0.0f, -72.0f, NAN, INFINITY}) {
        Screen::SetDpi(326.0f);
        Screen::SetDpi(reported);
        EXPECT_EQ(Screen::dpi(), Screen::kDefaultDpi) << reported;
    }
    Screen::SetDpi(326.0f);
    EXPECT_EQ(Screen::dpi(), 326.0f);
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
}

TEST(Screen, SafeAreaDefaultsToTheWholeScreenAndStaysInside) {
    Engine e;
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));
    Screen::SetSize(2436, 1125);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2436, 1125}));  // follows the size until one is set
    Screen::SetSafeArea({132, 63, 2172, 1062});
    EXPECT_EQ(Screen::safeArea(), (Rect{132, 63, 2172, 1062}));
    Screen::SetSafeArea({-10, 100, 5000, 100});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 100, 2436, 100}));
    Screen::SetSafeArea({3000, 0, 10, 10});  // nowhere on the screen
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2436, 1125}));
    Screen::SetSafeArea({132, 63, 2172, 1062});
    Screen::ResetSafeArea();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2436, 1125}));
}

// ---- ScreenCapture -------------------------------------------------------------------------------

namespace {
class Capturer final : public Behaviour {
public:
    Routine CaptureAtEndOfFrame(std::string path) {
        co_await WaitForEndOfFrame();
        ScreenCapture::CaptureScreenshot(path);
    }
};
}  // namespace

TEST(ScreenCapture, HeadlessRequestsAreRecordedAtTheEndOfTheFrame) {
    Engine e;
    auto* c = e.activeScene().CreateGameObject("c")->AddComponent<Capturer>();
    c->StartCoroutine(c->CaptureAtEndOfFrame("/tmp/shots/screenshot_iPhone_2024_3_7_14_3_5.png"));
    e.RunFrame(0.01f);
    EXPECT_EQ(ScreenCapture::recorded(),
              (std::vector<std::string>{"/tmp/shots/screenshot_iPhone_2024_3_7_14_3_5.png"}));
    std::string path;
    EXPECT_FALSE(ScreenCapture::TakePendingPath(path));  // nothing left for a front end
    LogCapture log;
    ScreenCapture::CaptureScreenshot("");
    EXPECT_EQ(log.lines().size(), 1u);
    e.RunFrame(0.01f);
    EXPECT_EQ(ScreenCapture::recorded().size(), 1u);
}

TEST(ScreenCapture, FrontEndTakesThePendingPathsAfterTheFrame) {
    Engine e;
    ScreenCapture::SetFrontEndAttached(true);
    auto* c = e.activeScene().CreateGameObject("c")->AddComponent<Capturer>();
    c->StartCoroutine(c->CaptureAtEndOfFrame("a.png"));
    c->StartCoroutine(c->CaptureAtEndOfFrame("b.png"));
    e.UpdateFrame(0.01f);
    std::string path;
    EXPECT_FALSE(ScreenCapture::TakePendingPath(path));  // requested only after rendering
    e.EndFrame();
    ASSERT_TRUE(ScreenCapture::TakePendingPath(path));
    EXPECT_EQ(path, "a.png");
    ASSERT_TRUE(ScreenCapture::TakePendingPath(path));
    EXPECT_EQ(path, "b.png");
    EXPECT_FALSE(ScreenCapture::TakePendingPath(path));
    EXPECT_TRUE(ScreenCapture::recorded().empty());
}
