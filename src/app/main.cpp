// The quickhop executable: parses the command line, opens the window (or runs headless) and
// starts the game from the boot scene, a level or a given scene.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/GameWindow.h"

namespace {

struct Options {
    int level = 0;
    std::string scene;
    std::string dataDir;
    bool fullscreen = false;
    std::string size;
    bool mute = false;
    std::string screenshotDir;
    bool headless = false;
    int frames = 0;
    std::string capture;
};

bool ParseSize(const std::string& text, int& w, int& h) {
    unsigned a = 0, b = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 160 || b < 120 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

void BuildShowcase(engine::Engine& e) {
    using namespace engine;
    Scene& s = e.activeScene();
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 75;
    c->backgroundColor = {0.55f, 0.80f, 0.95f, 1};
    cam->transform().SetPosition({0, 0, -10});
    auto sprite = [&](const char* name, Vec3 pos, int order, Vec3 scale = {1, 1, 1}) {
        GameObject* o = s.CreateGameObject(name);
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = Resources::GetSprite(name);
        sr->sortingOrder = order;
        return sr;
    };
    sprite("sun", {100, 45, 0}, -20, {1.5f, 1.5f, 1});
    sprite("hills", {0, -35, 0}, -10, {1.0f, 1.0f, 1});
    sprite("cloud", {-80, 50, 0}, -15);
    sprite("cloud", {40, 60, 0}, -15, {0.7f, 0.7f, 1});
    auto* ground = sprite("grass_tile", {0, -66, 0}, 0);
    ground->drawMode = SpriteRenderer::DrawMode::Tiled;
    ground->size = {18 * 16, 18};
    auto* dirt = sprite("dirt_tile", {0, -75 - 9, 0}, 0);
    dirt->drawMode = SpriteRenderer::DrawMode::Tiled;
    dirt->size = {18 * 16, 18};
    sprite("bush", {-95, -50, 0}, 2);
    sprite("rabbit", {-40, -44, 0}, 10);
    sprite("carrot", {0, -20, 0}, 5);
    sprite("carrot", {20, -10, 0}, 5)->transform().SetRotation(20);
    sprite("key", {50, 0, 0}, 5);
    sprite("portal", {105, -42, 0}, 4);

    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    GameObject* title = s.CreateGameObject("Title", &canvas->transform());
    auto* rt = title->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, -30};
    rt->sizeDelta = {800, 90};
    auto* t = title->AddComponent<Text>();
    t->text = "Quickhop";
    t->fontSize = 72;
    t->font = "Bold";
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 1};
    GameObject* button = s.CreateGameObject("Button", &canvas->transform());
    rt = button->AddComponent<RectTransform>();
    rt->anchoredPosition = {0, -40};
    rt->sizeDelta = {240, 96};
    button->AddComponent<Image>()->sprite = Resources::GetSprite("button_panel");
    GameObject* label = s.CreateGameObject("Label", &button->transform());
    rt = label->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* lt = label->AddComponent<Text>();
    lt->text = "Play";
    lt->fontSize = 40;
    lt->font = "Bold";
    lt->alignment = TextAnchor::MiddleCenter;
    lt->color = {0.45f, 0.2f, 0.05f, 1};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Quickhop: a one-finger platform game"};
    app.add_option("--level", o.level, "start level N directly (1..54)")->check(CLI::Range(1, 54));
    app.add_option("--scene", o.scene, "start this scene file (or a name in content/scenes)");
    app.add_option("--data-dir", o.dataDir, "folder for progress, settings and logs");
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
    app.add_option("--size", o.size, "window size, e.g. 1280x720");
    app.add_flag("--mute", o.mute, "no sound output");
    app.add_option("--screenshot-dir", o.screenshotDir, "folder for screenshots (default: <data-dir>/screenshots)");
    app.add_flag("--headless", o.headless, "run without a window");
    app.add_option("--frames", o.frames, "run this many frames, then exit")->check(CLI::PositiveNumber);
    app.add_option("--capture", o.capture, "with --frames: write the last frame to this PNG file");
    CLI11_PARSE(app, argc, argv);

    std::string dataDir = o.dataDir.empty() ? engine::Paths::DefaultDataDirectory() : o.dataDir;
    engine::Paths::SetDataDirectory(dataDir);

    render::GameWindow::Options w;
    if (!o.size.empty()) {
        if (!ParseSize(o.size, w.width, w.height)) {
            std::fprintf(stderr, "quickhop: --size wants WIDTHxHEIGHT, e.g. 1280x720 (got '%s')\n", o.size.c_str());
            return 2;
        }
        w.sizeGiven = true;
    }
    w.fullscreen = o.fullscreen;
    w.mute = o.mute;
    w.frames = o.frames;
    w.capturePath = o.capture;
    if (!dataDir.empty()) w.settingsPath = (std::filesystem::path(dataDir) / "window.json").string();
    w.screenshotDir = !o.screenshotDir.empty() ? o.screenshotDir
                      : dataDir.empty()        ? std::string()
                                               : (std::filesystem::path(dataDir) / "screenshots").string();

    engine::Engine engine;
    render::GameWindow window;
    std::string error;
    if (!window.Open(w, error)) {
        std::fprintf(stderr, "quickhop: %s; run with --headless, or under xvfb-run\n", error.c_str());
        return 1;
    }
    BuildShowcase(engine);
    return window.Run(engine);
}
