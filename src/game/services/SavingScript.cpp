#include "game/services/SavingScript.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/ScreenCapture.h"

namespace game {

engine::Ref<SavingScript> SavingScript::instance;

namespace {

std::string& ScreenshotFolder() {
    static std::string folder;
    return folder;
}

// The generic helpers may be called from anywhere; without a running engine there is no store.
engine::KeyValueStore* Store() {
    return engine::Engine::Exists() ? &engine::KeyValueStore::Current() : nullptr;
}

std::string IndexedKey(std::string_view name, int index) {
    std::string key(name);
    key += std::to_string(index);
    return key;
}

std::string SuffixedKey(std::string_view name, char suffix) {
    std::string key(name);
    key += suffix;
    return key;
}

}  // namespace

SavingScript* SavingScript::Instance() {
    return instance.get();
}

// ---- lifecycle -----------------------------------------------------------------------------------

void SavingScript::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        // A later scene brought a second store: it goes at the end of the frame. What follows
        // still runs on it, but only reads, so the live store is untouched.
        engine::Destroy(&gameObject());
    }
    levelsState.assign(kLevelEntries, 0);
    keys.assign(kLevelEntries, 0);
    flagAnimState.assign(kLevelEntries, 0);
    Load();
}

void SavingScript::Start() {
    engine::Application::SetTargetFrameRate(60);
    if (instance.get() == this) engine::DontDestroyOnLoad(gameObject());
}

void SavingScript::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void SavingScript::LateUpdate() {
    // Development screenshots only where a folder was configured: a player holding the space
    // bar must not fill the disk with captures.
    if (instance.get() != this || ScreenshotFolder().empty()) return;
    if (engine::Input::Current().GetKey(engine::Key::Space) && !m_screenShotLock) {
        m_screenShotLock = true;
        StartCoroutine("TakeScreenShotCo", TakeScreenShotCo());
    }
}

engine::Routine SavingScript::TakeScreenShotCo() {
    co_await engine::WaitForEndOfFrame();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    filename = ScreenshotFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec);
    directory = ScreenshotFolder();
    engine::Log::Info("Taking screenshot to " + directory + filename);
    engine::ScreenCapture::CaptureScreenshot(directory + filename);
    m_screenShotLock = false;
}

void SavingScript::SetScreenshotDirectory(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    ScreenshotFolder() = std::move(folder);
}

const std::string& SavingScript::ScreenshotDirectory() {
    return ScreenshotFolder();
}

std::string SavingScript::ScreenshotFileName(int year, int month, int day, int hour, int minute, int second) {
    std::string name = "screenshot_iPhone_";
    for (int part : {year, month, day, hour, minute}) {
        name += std::to_string(part);
        name += '_';
    }
    name += std::to_string(second);
    name += ".png";
    return name;
}

// ---- progress ------------------------------------------------------------------------------------

void SavingScript::Save() {
    // All writes below happen inside this one call, so they always reach the database in the
    // same end-of-frame transaction: a save is either wholly on disk or not at all. No Flush here:
    // the store commits at the end of this very frame anyway, and a commit in the middle of a
    // frame would only split that frame's writes into two transactions.
    SaveList("LevelsState", levelsState);
    engine::Log::Info("Levels saved!!");
    SaveList("Keys", keys);
    SaveList("FlagAnimState", flagAnimState);
    SaveInt("Carrots", carrots);
    SaveInt("LastCompletedStage", lastCompletedStage);
    SaveInt("LastCompletedWayPoint", lastCompletedWayPoint);
    SaveInt("KilledEnemies", killedEnemies);
    SaveInt("SoundON", soundON);
    SaveInt("MusicON", musicON);
    SaveInt("GRated", gameRated);
}

void SavingScript::Load() {
    levelsState = LoadList("LevelsState", kLevelEntries);
    keys = LoadList("Keys", kLevelEntries);
    flagAnimState = LoadList("FlagAnimState", kLevelEntries);
    carrots = LoadInt("Carrots");
    lastCompletedStage = LoadInt("LastCompletedStage");
    lastCompletedWayPoint = LoadInt("LastCompletedWayPoint");
    killedEnemies = LoadInt("KilledEnemies");
    // The switches keep their in-memory value when their key is gone (after a progress reset).
    if (engine::KeyValueStore* s = Store()) {
        if (s->HasKey("SoundON")) soundON = s->GetInt("SoundON");
        if (s->HasKey("MusicON")) musicON = s->GetInt("MusicON");
    }
    SumKeys();
    gameRated = LoadInt("GRated");
}

void SavingScript::SumKeys() {
    sumOfKeys = 0;
    const size_t n = std::min<size_t>(keys.size(), kLevelEntries);
    for (size_t i = 0; i < n; ++i) sumOfKeys += keys[i];
}

// ---- generic values ------------------------------------------------------------------------------

void SavingScript::SaveInt(std::string_view name, int32_t value) {
    if (auto* s = Store()) s->SetInt(name, value);
}

int32_t SavingScript::LoadInt(std::string_view name) {
    auto* s = Store();
    return s ? s->GetInt(name, 0) : 0;
}

void SavingScript::SaveFloat(std::string_view name, float value) {
    if (auto* s = Store()) s->SetFloat(name, value);
}

float SavingScript::LoadFloat(std::string_view name) {
    auto* s = Store();
    return s ? s->GetFloat(name, 0.0f) : 0.0f;
}

void SavingScript::SaveString(std::string_view name, std::string_view value) {
    if (auto* s = Store()) s->SetString(name, value);
}

std::string SavingScript::LoadString(std::string_view name) {
    auto* s = Store();
    return s ? s->GetString(name, {}) : std::string();
}

void SavingScript::SaveDouble(std::string_view name, double value) {
    // Shortest text that reads back as the same double; always '.' as the decimal separator, so
    // the stored text does not depend on the device's language settings.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    SaveString(name, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

double SavingScript::LoadDouble(std::string_view name) {
    std::string text = LoadString(name);
    if (text.empty()) return 0.0;
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return 0.0;
    return value;
}

void SavingScript::SaveVector2(std::string_view name, engine::Vec2 value) {
    SaveFloat(SuffixedKey(name, 'X'), value.x);
    SaveFloat(SuffixedKey(name, 'Y'), value.y);
}

engine::Vec2 SavingScript::LoadVector2(std::string_view name) {
    return {LoadFloat(SuffixedKey(name, 'X')), LoadFloat(SuffixedKey(name, 'Y'))};
}

void SavingScript::SaveVector3(std::string_view name, engine::Vec3 value) {
    SaveFloat(SuffixedKey(name, 'X'), value.x);
    SaveFloat(SuffixedKey(name, 'Y'), value.y);
    SaveFloat(SuffixedKey(name, 'Z'), value.z);
}

engine::Vec3 SavingScript::LoadVector3(std::string_view name) {
    return {LoadFloat(SuffixedKey(name, 'X')), LoadFloat(SuffixedKey(name, 'Y')),
            LoadFloat(SuffixedKey(name, 'Z'))};
}

void SavingScript::SaveList(std::string_view name, const std::vector<int32_t>& list) {
    for (size_t i = 0; i < list.size(); ++i) SaveInt(IndexedKey(name, static_cast<int>(i)), list[i]);
}

std::vector<int32_t> SavingScript::LoadList(std::string_view name, int lenght) {
    std::vector<int32_t> list(static_cast<size_t>(std::max(lenght, 0)), 0);
    for (size_t i = 0; i < list.size(); ++i) list[i] = LoadInt(IndexedKey(name, static_cast<int>(i)));
    return list;
}

// ---- registration --------------------------------------------------------------------------------

void SavingScript::Reflect(engine::TypeBuilder<SavingScript>& t) {
    // Every field is progress loaded from the key-value store at creation, so none is a
    // designer setting; content can only call the operations.
    t.method("Save", &SavingScript::Save)
        .method("Load", &SavingScript::Load)
        .method("SumKeys", &SavingScript::SumKeys);
}

}  // namespace game
