#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/services/SoundManager.h"

namespace boss_test {

using engine::GameObject;
using engine::Vec2;
using level_test::kFrame;
using level_test::LevelFixture;

/// Declares every parameter the bosses set, so tests read back what the code fired.
inline const engine::AnimatorController* BossAnimations() {
    static std::unique_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(
            R"({"parameters": [{"name": "Shot", "type": "bool"}, {"name": "Death", "type": "trigger"},
                               {"name": "Hide", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                               {"name": "GetAngry", "type": "trigger"}, {"name": "GetCalm", "type": "trigger"},
                               {"name": "Fear", "type": "trigger"}, {"name": "Explosion", "type": "trigger"},
                               {"name": "ExplosionExit", "type": "trigger"}, {"name": "Exit", "type": "trigger"},
                               {"name": "State", "type": "bool"}],
                "states": [{"name": "Idle"}], "entry": "Idle", "transitions": []})",
            "Bosses", "Bosses.json", error);
        if (!c) throw std::runtime_error("boss controller: " + error);
        return c;
    }();
    return controller.get();
}

inline engine::Animator* AddAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = BossAnimations();
    return a;
}

/// The sound manager's cutscene and music sources with the scenes' clips, heard through a
/// recording backend that outlives the fixture's engine. Build before `Activate`.
struct SceneSounds {
    engine::AudioClip fuse, swoosh, explosion, music;
    game::SoundManager* manager = nullptr;

    void Build(LevelFixture& f, engine::RecordingAudioBackend& backend) {
        f.engine->GetSystem<engine::AudioSystem>().SetBackend(&backend);
        fuse.name = "fuse";
        swoosh.name = "swoosh";
        explosion.name = "explosion";
        music.name = "music";
        music.length = 60;
        for (engine::AudioClip* c : {&fuse, &swoosh, &explosion}) c->length = 5;
        GameObject* host = f.building->CreateGameObject("SoundManager");
        manager = host->AddComponent<game::SoundManager>();
        manager->cutsceneSource = f.building->CreateGameObject("cutsceneSource", &host->transform())
                                      ->AddComponent<engine::AudioSource>();
        manager->musicSource = f.building->CreateGameObject("musicSource", &host->transform())
                                   ->AddComponent<engine::AudioSource>();
        manager->fuse = &fuse;
        manager->swoosh = &swoosh;
        manager->explosion = &explosion;
        manager->music = &music;
    }

    /// Every request so far as "time source what": "2.50 cutscene stop", "1.30 music volume 0.40",
    /// "1.00 cutscene play fuse", with times in seconds from `from`.
    std::vector<std::string> Log(const engine::RecordingAudioBackend& backend, double from) const {
        using Kind = engine::RecordingAudioBackend::Record::Kind;
        std::vector<std::string> out;
        for (const auto& r : backend.records()) {
            if (r.time + 1e-6 < from || r.kind == Kind::Release) continue;
            const char* source = r.source == manager->cutsceneSource->id() ? "cutscene"
                                 : r.source == manager->musicSource->id()  ? "music"
                                                                           : "other";
            char line[96];
            if (r.kind == Kind::Play)
                std::snprintf(line, sizeof line, "%.2f %s play %s", r.time - from, source, r.clip.c_str());
            else if (r.kind == Kind::Stop)
                std::snprintf(line, sizeof line, "%.2f %s stop", r.time - from, source);
            else
                std::snprintf(line, sizeof line, "%.2f %s volume %.2f", r.time - from, source, r.volume);
            out.push_back(line);
        }
        return out;
    }
};

/// Watches named conditions frame by frame and notes the game time (from `start`) at which each
/// first held: the order and timing of a scripted scene.
class Timeline {
public:
    void Watch(std::string name, std::function<bool()> holds) {
        probes_.push_back({std::move(name), std::move(holds)});
    }
    void Start() { start_ = engine::Time::timeAsDouble(); }
    /// Call after every frame.
    void Sample() {
        for (auto& p : probes_)
            if (!first_.count(p.name) && p.holds()) first_[p.name] = engine::Time::timeAsDouble() - start_;
    }
    /// Seconds from the start to the first frame where `name` held, or -1.
    double At(const std::string& name) const {
        auto it = first_.find(name);
        return it == first_.end() ? -1 : it->second;
    }
    /// Runs `seconds` of frames, sampling after each.
    void Run(LevelFixture& f, float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            f.Frame();
            Sample();
        }
    }

private:
    struct Probe {
        std::string name;
        std::function<bool()> holds;
    };
    std::vector<Probe> probes_;
    std::map<std::string, double> first_;
    double start_ = 0;
};

/// The camera's half-height expressed as a zoom (half-height × aspect ÷ 16/9).
inline float Zoom(const LevelFixture& f) {
    const auto* c = f.cameraObj->GetComponent<engine::Camera>();
    return c->orthographicSize * c->aspect() / (16.0f / 9.0f);
}

}  // namespace boss_test
