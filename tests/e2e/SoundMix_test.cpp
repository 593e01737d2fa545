// The game's sound as a player hears it: every level's recorded run is replayed with a recording
// audio backend, and what each source played is mixed offline from the synthesized clips the way
// the mixer sums its channels (each clip times its source's volume). The mix keeps headroom: no
// sample reaches full scale, however the effects land on the music. And the end of a level is
// never silent: the jingle follows the portal at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/synth/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/player/PlayerController.h"

namespace {

constexpr int kRate = engine::Synth::kSampleRate;

struct Mix {
    std::vector<float> samples;  ///< full scale is 1
    double portalTime = -1;      ///< game seconds at which the rabbit reached the portal
    std::string error;
};

const std::vector<int16_t>& Clip(const std::string& name, std::string& error) {
    static std::map<std::string, std::vector<int16_t>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::string why;
        it = cache.emplace(name, engine::Synth::RenderNamed(name, why)).first;
        if (it->second.empty()) error = "cannot make the clip " + name + ": " + why;
    }
    return it->second;
}

// The level file of a level beyond the build list (content/levels/levelN.json); empty for a level
// of the list.
std::string LevelFileOf(int level) {
    for (const levelbot::KnownLevel& l : levelbot::LevelSession::KnownLevels())
        if (l.level == level) return l.file;
    return "";
}

// Plays level `level` from its recorded run until `after` seconds past the portal and mixes what
// the sources played over that time.
Mix MixOfRecordedRun(int level, double after) {
    Mix mix;
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(
        std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" + std::to_string(level) + ".taps", &error);
    if (!error.empty()) {
        mix.error = error;
        return mix;
    }
    const std::string file = LevelFileOf(level);
    engine::RecordingAudioBackend backend;
    {
        levelbot::LevelSession s(level, file);
        if (!s.loaded()) {
            mix.error = s.error();
            return mix;
        }
        s.engine().GetSystem<engine::AudioSystem>().SetBackend(&backend);
        for (int f : taps) s.TapAt(f);
        while (s.frame() < 60 * 240) {
            s.Frame();
            game::PlayerController* p = s.player();
            if (mix.portalTime < 0 && p && p->lvlCompleted) mix.portalTime = engine::Time::time();
            if (mix.portalTime >= 0 && engine::Time::time() > mix.portalTime + after) break;
        }
        s.engine().GetSystem<engine::AudioSystem>().SetBackend(nullptr);
    }
    if (mix.portalTime < 0) {
        mix.error = "the recorded run never reaches the portal";
        return mix;
    }
    const double end = mix.portalTime + after;
    mix.samples.assign(static_cast<size_t>(end * kRate) + 1, 0.0f);

    // Each source plays one clip at a time: from its Play until the next Play, Stop or Release of
    // the same source, or the clip's end (looping clips repeat).
    const auto& records = backend.records();
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (r.kind != engine::RecordingAudioBackend::Record::Kind::Play) continue;
        const std::vector<int16_t>& clip = Clip(r.clip, mix.error);
        if (clip.empty()) return mix;
        double until = end;
        float volume = r.volume;
        std::vector<std::pair<double, float>> volumeChanges;
        for (size_t j = i + 1; j < records.size(); ++j) {
            if (records[j].source != r.source) continue;
            if (records[j].kind == engine::RecordingAudioBackend::Record::Kind::Volume) {
                volumeChanges.push_back({records[j].time, records[j].volume});
                continue;
            }
            until = records[j].time;
            break;
        }
        const size_t first = static_cast<size_t>(r.time * kRate);
        const size_t last = std::min(mix.samples.size(), static_cast<size_t>(until * kRate));
        size_t change = 0;
        for (size_t k = first; k < last; ++k) {
            const size_t at = k - first;
            if (!r.loop && at >= clip.size()) break;
            while (change < volumeChanges.size() &&
                   volumeChanges[change].first * kRate <= static_cast<double>(k))
                volume = volumeChanges[change++].second;
            // The mixer sets a channel's volume in 128 steps.
            const float channel = std::round(std::clamp(volume, 0.0f, 1.0f) * 128.0f) / 128.0f;
            mix.samples[k] += static_cast<float>(clip[at % clip.size()]) / 32768.0f * channel;
        }
    }
    return mix;
}

class SoundMix : public ::testing::TestWithParam<int> {};

TEST_P(SoundMix, TheRecordedRunNeverReachesFullScale) {
    const Mix mix = MixOfRecordedRun(GetParam(), 4.0);
    ASSERT_TRUE(mix.error.empty()) << mix.error;
    size_t loudest = 0;
    for (size_t k = 0; k < mix.samples.size(); ++k)
        if (std::abs(mix.samples[k]) > std::abs(mix.samples[loudest])) loudest = k;
    const float peak = std::abs(mix.samples[loudest]);
    // Full scale clips; a little below it leaves room for the mixer's rounding and resampling.
    EXPECT_LT(peak, 0.9f) << "level " << GetParam() << ": peak " << peak << " at "
                          << static_cast<double>(loudest) / kRate << " s";
    EXPECT_GT(peak, 0.3f) << "the mix is nearly silent";
}

TEST_P(SoundMix, TheJingleFollowsThePortalWithoutSilence) {
    // Up to the end-of-level panel's key chimes, which start 1.7 s after the portal.
    const Mix mix = MixOfRecordedRun(GetParam(), 1.7);
    ASSERT_TRUE(mix.error.empty()) << mix.error;
    // The longest stretch after the portal in which nothing is heard (below -40 dB).
    const size_t from = static_cast<size_t>(mix.portalTime * kRate);
    size_t quiet = 0, longest = 0;
    for (size_t k = from; k < mix.samples.size(); ++k) {
        quiet = std::abs(mix.samples[k]) < 0.01f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(static_cast<double>(longest) / kRate, 0.25)
        << "level " << GetParam() << ": silent for " << static_cast<double>(longest) / kRate
        << " s after the portal";
}

// The levels of the build list, then the level files beyond it, that have a recorded run.
std::vector<int> LevelsWithRuns() {
    std::vector<int> levels;
    for (const levelbot::KnownLevel& l : levelbot::LevelSession::KnownLevels())
        if (std::filesystem::exists(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" +
                                    std::to_string(l.level) + ".taps"))
            levels.push_back(l.level);
    return levels;
}

INSTANTIATE_TEST_SUITE_P(BuildList, SoundMix, ::testing::ValuesIn(LevelsWithRuns()),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

}  // namespace
