/*
 * Holds the application-wide settings and decides which URLs may leave the program. The static
 * functions share one Application object owned by the engine, so they need a running Engine;
 * CheckURL alone works without one. OpenURL passes a URL through CheckURL first, then gives it to
 * the installed opener or, with none installed, records it in `opened_`. NotifyPaused forwards
 * changes of the pause state to the engine.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr size_t kMaxURLLength = 2048;

// Handles ASCII only and ignores the locale, so a scheme compares the same on every system.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The digit's value, 0 to 15, or -1 for any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `text` with its %XX escapes decoded; false for a broken escape.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape cut off by the end of the text counts as broken: in "%4" the second digit is
        // missing, so `lo` is -1. A whole "%41" gives 4 * 16 + 1 = 65, the letter A.
        int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop itself steps over the percent sign. Decoded text is not
        // looked at again, so "%2541" becomes "%41" and not "A".
        i += 2;
    }
    return true;
}

// Why the headers of a mail address (after '?') are refused, or null. Mail programs honour
// headers such as attach= (a local file sent along) or cc=/bcc= (other recipients): only the
// subject and the text of the mail may be filled in.
const char* CheckMailHeaders(std::string_view headers) {
    while (!headers.empty()) {
        size_t amp = headers.find('&');
        std::string_view header = headers.substr(0, amp);
        // The rest is cut off before the checks, so the loop always advances. An empty header, as
        // between two '&', has an empty name and is refused; a single '&' at the very end leaves
        // nothing to check.
        headers = amp == std::string_view::npos ? std::string_view() : headers.substr(amp + 1);
        std::string name;
        // The name is decoded before it is compared, so "%61ttach" is judged as "attach". Without
        // a '=' the whole header is the name. Values are not examined.
        if (!PercentDecode(header.substr(0, header.find('=')), name)) return "broken percent-encoding";
        if (!EqualsIgnoreCase(name, "subject") && !EqualsIgnoreCase(name, "body"))
            return "mail header other than subject and body";
    }
    return nullptr;
}

// A log-safe rendering of a refused URL: printable ASCII as is, everything else as \xNN.
std::string Printable(std::string_view url) {
    std::string out;
    // The length is tested before each character, so a long URL cannot flood the log; an escape
    // adds four characters at once and may run slightly past 200.
    for (size_t i = 0; i < url.size() && out.size() < 200; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    if (out.size() >= 200) out += "...";
    return out;
}
}  // namespace

Application& Application::Instance() {
    return Engine::Current().GetSystem<Application>();
}

int Application::targetFrameRate() {
    return Instance().targetFrameRate_;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    Instance().targetFrameRate_ = framesPerSecond;
}

std::string_view Application::version() {
    return QUICKHOP_VERSION;
}

void Application::NotifyPaused(bool paused) {
    Application& app = Instance();
    // Platforms may report the same state repeatedly; the engine hears only of real changes.
    if (app.paused_ == paused) return;
    // Stored before the engine is told, so code that runs during that call already sees the new
    // state in isPaused().
    app.paused_ = paused;
    Engine::Current().SetApplicationPaused(paused);
}

bool Application::isPaused() {
    return Instance().paused_;
}

// Returns why `url` is refused, or null if it may be opened. The characters are checked first, so
// the parsing below deals with printable ASCII only.
const char* Application::CheckURL(std::string_view url) {
    if (url.empty()) return "empty";
    if (url.size() > kMaxURLLength) return "too long";
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "control character";
        if (c == ' ') return "whitespace";
        if (c >= 0x80) return "non-ASCII character (percent-encode it)";
        // strchr would also find the terminating zero, but a zero byte has already been refused as
        // a control character. '&' is on the list, so a query that joins two parameters with it is
        // refused.
        if (std::strchr(";|&$`\\<>\"'", ch)) return "shell metacharacter or quote";
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "no scheme";
    std::string_view scheme = url.substr(0, colon), rest = url.substr(colon + 1);
    if (EqualsIgnoreCase(scheme, "https") || EqualsIgnoreCase(scheme, "http")) {
        bool host = rest.size() >= 3 && rest.substr(0, 2) == "//" &&
                    (std::isalnum(static_cast<unsigned char>(rest[2])) || rest[2] == '[');
        if (!host) return "no host";
        // "https://example.com@evil.com/" goes to evil.com: a user name (and password) before
        // the host only hides where the address really leads.
        std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.find('@') != std::string_view::npos) return "user name or password before the host";
        return nullptr;
    }
    if (EqualsIgnoreCase(scheme, "mailto")) {
        size_t question = rest.find('?');
        // A question mark in first place means headers without a recipient, as in
        // "mailto:?subject=x".
        if (question == 0 || rest.empty()) return "no address";
        if (question == std::string_view::npos) return nullptr;
        return CheckMailHeaders(rest.substr(question + 1));
    }
    return "scheme not allowed";
}

bool Application::OpenURL(std::string_view url) {
    if (const char* why = CheckURL(url)) {
        Log::Warning(std::string("OpenURL refused (") + why + "): " + Printable(url));
        return false;
    }
    Application& app = Instance();
    std::string accepted(url);
    // With no opener the URL is only recorded, and that counts as success; once an opener is set,
    // nothing more is added to `opened_`.
    if (!app.opener_) {
        app.opened_.push_back(std::move(accepted));
        return true;
    }
    if (!app.opener_(accepted)) {
        // Can be logged unescaped, because CheckURL let only printable ASCII through.
        Log::Warning("OpenURL: the platform could not open " + accepted);
        return false;
    }
    return true;
}

// Replaces the opener for later calls; an empty one returns OpenURL to recording.
void Application::SetURLOpener(URLOpener opener) {
    Instance().opener_ = std::move(opener);
}

const std::vector<std::string>& Application::openedURLs() {
    return Instance().opened_;
}

}  // namespace engine
