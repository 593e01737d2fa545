// levelmap: draws a level's whole map to a PNG, with a recorded run over it, so a level can be
// judged at a glance and a route compared before and after a change.
//
//   levelmap --level N --out map.png [--taps levelN.taps] [--scale 1.5] [--rows 4]
//   levelmap --level-file content/levels/levelN.json ...   a level not in the build list yet
//
// `--rows` cuts a long level into that many strips stacked top to bottom, so it can be looked at
// whole on a screen.
// The picture is the level as it stands at its first frame (terrain, pickups, hazards, everything
// the renderer draws; no interface), drawn by the game's own renderer into an off-screen surface.
// With a tap list the run is replayed as the level bot and the level play test replay it, and
// drawn over the map:
//   - the rabbit's path, a new colour after every death (white, then yellow, cyan, ...);
//   - each tap: an orange dot where the rabbit was;
//   - each key taken: a gold diamond;  each checkpoint reached: a green flag;
//   - each death: a red cross;         the portal reached: a magenta ring.
// A line at the top left names the level and sums the run up (frames, taps, keys, carrots, deaths).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include "LevelSession.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SpriteRenderer.h"
#include "game/hud/UI.h"
#include "game/level/LevelRules.h"
#include "game/player/PlayerController.h"
#include "render/Renderer.h"

namespace {

struct Mark {
    enum Kind { Tap, Key, Checkpoint, Death, Portal } kind;
    engine::Vec2 at;
};

struct Run {
    std::vector<std::vector<engine::Vec2>> lives;  // the path, one list per life
    std::vector<Mark> marks;
    int frames = 0, taps = 0, keys = 0, carrots = 0, deaths = 0;
    bool completed = false;
};

// The map's size in world units and where its bottom-left corner stands, from the level file.
bool MapSize(const std::string& file, float& width, float& height, engine::Vec2& corner, std::string& error) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object() || !j.contains("map") || !j["map"].is_array() ||
        j["map"].empty() || !j["map"][0].is_string()) {
        error = file + ": not a level file with a map";
        return false;
    }
    const float tile =
        j.contains("tileSize") && j["tileSize"].is_number() ? j["tileSize"].get<float>() : 18.0f;
    width = static_cast<float>(j["map"][0].get<std::string>().size()) * tile;
    height = static_cast<float>(j["map"].size()) * tile;
    corner = {0, 0};
    if (j.contains("origin") && j["origin"].is_array() && j["origin"].size() == 2 &&
        j["origin"][0].is_number() && j["origin"][1].is_number())
        corner = {j["origin"][0].get<float>(), j["origin"][1].get<float>()};
    return true;
}

Run Replay(levelbot::LevelSession& s, const std::vector<int>& taps, int maxFrames) {
    Run run;
    s.PlayRun(taps);  // a run that dies presses the game-over panel's Continue, as a player does
    run.lives.emplace_back();
    size_t nextTap = 0;
    int keys = 0, checkpoint = 0;
    bool dead = false;
    int endAt = -1;
    while (s.frame() < maxFrames && (endAt < 0 || s.frame() < endAt)) {
        s.Frame();
        game::PlayerController* p = s.player();
        game::UI* ui = s.ui();
        if (!p || !ui) break;
        const engine::Vec2 at = s.RabbitPos();
        if (!dead) run.lives.back().push_back(at);
        while (nextTap < taps.size() && taps[nextTap] <= s.frame()) {
            if (taps[nextTap++] == s.frame()) run.marks.push_back({Mark::Tap, at});
            ++run.taps;
        }
        if (ui->keysCollected > keys) run.marks.push_back({Mark::Key, at});
        keys = ui->keysCollected;
        if (p->activeCheckpoint != checkpoint && p->activeCheckpoint > 0)
            run.marks.push_back({Mark::Checkpoint, at});
        checkpoint = p->activeCheckpoint;
        if (p->gameOver && !dead) {
            run.marks.push_back({Mark::Death, at});
            ++run.deaths;
        }
        if (!p->gameOver && dead) run.lives.emplace_back();  // continued at a checkpoint
        dead = p->gameOver;
        if (p->lvlCompleted && !run.completed) {
            run.completed = true;
            run.frames = s.frame();
            run.marks.push_back({Mark::Portal, at});
            endAt = s.frame() + 30;  // the run on to the halt, as the player sees it
        }
        run.keys = keys;
        run.carrots = ui->carrotsCollected;
    }
    if (!run.completed) run.frames = s.frame();
    return run;
}

// Drawing over the map, in output pixels.
class Overlay {
public:
    Overlay(SDL_Renderer* sdl, engine::Vec2 origin, float ppu, int height)
        : sdl_(sdl), origin_(origin), ppu_(ppu), height_(height) {}

    SDL_FPoint Pixel(engine::Vec2 w) const {
        return {(w.x - origin_.x) * ppu_, static_cast<float>(height_) - (w.y - origin_.y) * ppu_};
    }
    void Colour(SDL_Color c) { SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a); }
    void Line(SDL_FPoint a, SDL_FPoint b, float width) {
        for (float dx = -width / 2; dx <= width / 2; dx += 1)
            for (float dy = -width / 2; dy <= width / 2; dy += 1)
                SDL_RenderDrawLineF(sdl_, a.x + dx, a.y + dy, b.x + dx, b.y + dy);
    }
    void Path(const std::vector<engine::Vec2>& points, SDL_Color colour) {
        for (int pass = 0; pass < 2; ++pass) {
            Colour(pass == 0 ? SDL_Color{20, 20, 30, 200} : colour);
            for (size_t i = 1; i < points.size(); ++i)
                Line(Pixel(points[i - 1]), Pixel(points[i]), pass == 0 ? 4 : 2);
        }
    }
    void Disc(SDL_FPoint c, float r, SDL_Color colour) {
        Colour(colour);
        for (float y = -r; y <= r; y += 1) {
            float half = std::sqrt(std::max(0.0f, r * r - y * y));
            SDL_RenderDrawLineF(sdl_, c.x - half, c.y + y, c.x + half, c.y + y);
        }
    }
    void Mark(const ::Mark& m) {
        SDL_FPoint c = Pixel(m.at);
        const SDL_Color dark{20, 20, 30, 255};
        switch (m.kind) {
            case Mark::Tap:
                Disc(c, 4, dark);
                Disc(c, 3, {255, 140, 0, 255});
                break;
            case Mark::Key:
                for (int pass = 0; pass < 2; ++pass) {
                    float r = pass == 0 ? 10 : 8;
                    Colour(pass == 0 ? dark : SDL_Color{255, 205, 40, 255});
                    for (float y = -r; y <= r; y += 1)
                        SDL_RenderDrawLineF(sdl_, c.x - (r - std::abs(y)), c.y + y, c.x + (r - std::abs(y)),
                                            c.y + y);
                }
                break;
            case Mark::Checkpoint:
                Colour(dark);
                Line({c.x, c.y}, {c.x, c.y - 24}, 3);
                for (int pass = 0; pass < 2; ++pass) {
                    Colour(pass == 0 ? dark : SDL_Color{60, 200, 80, 255});
                    float grow = pass == 0 ? 1 : 0;
                    for (float y = 0; y <= 10; y += 1)
                        SDL_RenderDrawLineF(sdl_, c.x, c.y - 24 + y - grow,
                                            c.x + (10 - std::abs(y - 5)) * 1.6f + grow, c.y - 24 + y);
                }
                break;
            case Mark::Death:
                Colour(dark);
                Line({c.x - 8, c.y - 8}, {c.x + 8, c.y + 8}, 5);
                Line({c.x - 8, c.y + 8}, {c.x + 8, c.y - 8}, 5);
                Colour({230, 30, 40, 255});
                Line({c.x - 7, c.y - 7}, {c.x + 7, c.y + 7}, 3);
                Line({c.x - 7, c.y + 7}, {c.x + 7, c.y - 7}, 3);
                break;
            case Mark::Portal:
                Disc(c, 14, dark);
                Disc(c, 12, {220, 60, 220, 255});
                Disc(c, 7, dark);
                break;
        }
    }

private:
    SDL_Renderer* sdl_;
    engine::Vec2 origin_;
    float ppu_;
    int height_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a level's whole map to a PNG, with a recorded run over it."};
    int level = 0;
    std::string out, tapsFile;
    float scale = 1.0f;
    int maxFrames = 7200;
    int rows = 1;
    auto* levelOption = app.add_option("--level", level, "the level to draw (of the build list)")
                            ->check(CLI::Range(1, game::LevelRules::kLevelCount));
    std::string levelFile;
    app.add_option("--level-file", levelFile,
                   "a level file not in the build list yet (its number from the file)")
        ->excludes(levelOption)
        ->check(CLI::ExistingFile);
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("--taps", tapsFile,
                   "a recorded tap list to replay and draw (tests/e2e/levels/levelN.taps)");
    app.add_option("--scale", scale, "pixels per world unit (the picture is kept under 16384 pixels wide)")
        ->check(CLI::Range(0.1f, 8.0f));
    app.add_option("--rows", rows, "cut the map into this many strips, stacked top to bottom")
        ->check(CLI::Range(1, 32));
    app.add_option("--frames", maxFrames, "the longest replay, in frames of 1/60 s")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    engine::Log::SetConsoleEnabled(false);
    if (levelFile.empty() && levelOption->count() == 0) {
        std::fprintf(stderr, "levelmap: --level N or --level-file FILE is needed\n");
        return 2;
    }
    if (!levelFile.empty()) {
        std::string error;
        level = levelbot::LevelSession::LevelNumberOf(levelFile, error);
        if (level < 0) {
            std::fprintf(stderr, "levelmap: %s\n", error.c_str());
            return 2;
        }
    }

    std::vector<int> taps;
    if (!tapsFile.empty()) {
        std::string error;
        taps = levelbot::ReadTaps(tapsFile, &error);
        if (!error.empty()) {
            std::fprintf(stderr, "levelmap: %s\n", error.c_str());
            return 2;
        }
    }

    levelbot::LevelSession session(level, levelFile);
    if (!session.loaded()) {
        std::fprintf(stderr, "levelmap: %s\n", session.error().c_str());
        return 2;
    }
    float mapW = 0, mapH = 0;
    engine::Vec2 corner{};
    std::string error;
    const std::string file = levelFile.empty()
                                 ? engine::SceneManager::ScenePath(game::LevelRules::BuildIndexOf(level))
                                 : levelFile;
    if (!MapSize(file, mapW, mapH, corner, error)) {
        std::fprintf(stderr, "levelmap: %s\n", error.c_str());
        return 2;
    }
    const float margin = 18;
    const engine::Vec2 origin{corner.x - margin, corner.y - margin};
    const float worldW = mapW + 2 * margin, worldH = mapH + 2 * margin;
    scale = std::min(scale, 16384.0f / worldW);
    const int width = static_cast<int>(std::ceil(worldW * scale));
    const int height = static_cast<int>(std::ceil(worldH * scale));

    if (TTF_Init() != 0) std::fprintf(stderr, "levelmap: no text (%s)\n", TTF_GetError());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "levelmap: cannot draw a %d x %d picture (%s)\n", width, height, SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    {
        render::Renderer renderer(sdl);
        if (!renderer.Init(error)) std::fprintf(stderr, "levelmap: %s; no text\n", error.c_str());
        renderer.SetInterfaceVisible(false);

        // The level at its first frame, seen by a camera over the whole map. The backdrop (sky,
        // hills) is made for the camera's own view and follows it: it stays out of the map.
        engine::Engine& e = session.engine();
        e.UpdateFrame(levelbot::kFrame);
        std::vector<std::pair<engine::SpriteRenderer*, float>> backdrop;
        e.ForEachObject([&](engine::GameObject& o) {
            for (const auto& c : o.components())
                if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(c.get());
                    sr && sr->sortingLayerName == "Background") {
                    backdrop.emplace_back(sr, sr->color.a);
                    sr->color.a = 0;
                }
        });
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vec3 was = cam->transform().position();
            const float wasSize = cam->orthographicSize;
            cam->transform().SetPosition({origin.x + worldW / 2, origin.y + worldH / 2, was.z});
            cam->orthographicSize = worldH / 2;
            renderer.DrawFrame(e, width, height);
            cam->transform().SetPosition(was);
            cam->orthographicSize = wasSize;
        }
        for (auto& [sr, alpha] : backdrop) sr->color.a = alpha;
        e.EndFrame();

        Overlay overlay(sdl, origin, scale, height);
        Run run;
        if (!taps.empty()) {
            run = Replay(session, taps, maxFrames);
            const SDL_Color colours[] = {{255, 255, 255, 255},
                                         {255, 230, 60, 255},
                                         {80, 220, 255, 255},
                                         {255, 120, 200, 255},
                                         {150, 255, 120, 255}};
            for (size_t i = 0; i < run.lives.size(); ++i) overlay.Path(run.lives[i], colours[i % 5]);
            for (const Mark& m : run.marks) overlay.Mark(m);
        }
        char line[256];
        if (taps.empty())
            std::snprintf(line, sizeof line, "level %d: %.0f x %.0f units", level, mapW, mapH);
        else
            std::snprintf(line, sizeof line,
                          "level %d: %s at frame %d (%.1f s), %d taps, %d keys, %d carrots, %d deaths", level,
                          run.completed ? "portal" : "no portal", run.frames, run.frames / 60.0, run.taps,
                          run.keys, run.carrots, run.deaths);
        render::TextRenderer::Style style;
        style.pixelSize = 16;
        style.bold = true;
        style.wrap = false;
        style.color = {20, 20, 30, 255};
        renderer.text().Draw(line, {9, 7, static_cast<float>(width), 30}, style);
        style.color = {255, 255, 255, 255};
        renderer.text().Draw(line, {8, 6, static_cast<float>(width), 30}, style);
        renderer.batch().Flush();
        SDL_RenderPresent(sdl);
        SDL_Surface* picture = surface;
        if (rows > 1) {
            const int strip = (width + rows - 1) / rows, gap = 6;
            picture = SDL_CreateRGBSurfaceWithFormat(0, strip, rows * height + (rows - 1) * gap, 32,
                                                     SDL_PIXELFORMAT_RGBA32);
            if (!picture) {
                std::fprintf(stderr, "levelmap: cannot make the strips (%s)\n", SDL_GetError());
                return 1;
            }
            SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 20, 20, 30, 255));
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            for (int i = 0; i < rows; ++i) {
                SDL_Rect from{i * strip, 0, std::min(strip, width - i * strip), height};
                SDL_Rect to{0, i * (height + gap), from.w, height};
                SDL_BlitSurface(surface, &from, picture, &to);
            }
        }
        const bool saved = IMG_SavePNG(picture, out.c_str()) == 0;
        if (picture != surface) SDL_FreeSurface(picture);
        if (!saved) {
            std::fprintf(stderr, "levelmap: cannot write %s (%s)\n", out.c_str(), IMG_GetError());
            return 1;
        }
        std::printf("%s: %s\n", out.c_str(), line);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
    return 0;
}
