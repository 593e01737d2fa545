/*
 * Plays the engine's sounds through SDL_mixer, keeping one mixer channel per source id and one
 * converted sample buffer per clip name. Play gets the clip from ClipFor, which synthesizes and
 * converts it on first use, and the channel from ChannelFor; Stop, SetVolume and IsPlaying then
 * look that channel up, and Release hands it back for reuse. open_ guards the playback calls, so
 * before Open and after Close they do nothing.
 */
#include "render/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>
#if QUICKHOP_HAS_ALSA
#include <cstdarg>
#include <cstdio>

#include <alsa/asoundlib.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace render {

namespace {

#if QUICKHOP_HAS_ALSA
// ALSA writes its own lines to stderr when SDL probes a machine without a sound card ("cannot find
// card '0'", "Unknown PCM default"); SDL then reports the failure, and the game says it once in
// its log. ALSA's lines go to the debug log too, instead of the player's terminal.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = std::string("ALSA: ") + text;
    if (err) message += std::string(" (") + snd_strerror(err) + ")";
    message += std::string(" [") + (file ? file : "?") + ":" + std::to_string(line) + " " +
               (function ? function : "?") + "]";
    engine::Log::Info(message);
}
#endif

void QuietSystemAudioErrors() {
#if QUICKHOP_HAS_ALSA
    snd_lib_error_set_handler(&AlsaToLog);
#endif
}

}  // namespace

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(bool mute) {
    if (open_) return true;
    if (mute) {
        engine::Log::Info("sound is muted (--mute)");
        return false;
    }
    // The handler must be in place before SDL probes the sound system in the next call.
    QuietSystemAudioErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(engine::Synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log::Info(std::string("no sound device, the game runs silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&frequency_, &format_, &channelsOut_);
    allocated_ = Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

void AudioOutput::Close() {
    if (!open_) return;
    // Order matters: channels stop before their chunks are freed, and chunks go before clips_
    // drops the buffers they point into.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_)
        if (clip->chunk) Mix_FreeChunk(clip->chunk);
    clips_.clear();
    channels_.clear();
    freeChannels_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

AudioOutput::Clip* AudioOutput::ClipFor(const std::string& name) {
    if (!open_ || name.empty()) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    // A name that failed once is refused without another attempt, which also keeps its warning
    // from repeating on each Play.
    if (failed_.count(name)) return nullptr;
    std::string error;
    bool loop = false;
    std::vector<int16_t> samples = engine::Synth::RenderNamed(name, error, &loop);
    if (samples.empty()) {
        engine::Log::Warning("cannot make the sound '" + name +
                             "': " + (error.empty() ? "silent recipe" : error));
        failed_.insert(name);
        return nullptr;
    }
    // Convert mono 16-bit at the synth's rate to whatever the device opened with.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, engine::Synth::kSampleRate, format_,
                          static_cast<uint8_t>(channelsOut_), frequency_) < 0) {
        engine::Log::Warning("cannot convert the sound '" + name + "': " + SDL_GetError());
        failed_.insert(name);
        return nullptr;
    }
    auto clip = std::make_unique<Clip>();
    size_t bytes = samples.size() * sizeof(int16_t);
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, so the buffer must have room for the largest step, len_mult times the
    // source size. Going from mono to stereo at the same rate and format, 1000 samples are 2000
    // bytes and end up as 4000.
    clip->data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(clip->data.data(), samples.data(), bytes);
    cvt.buf = clip->data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        engine::Log::Warning("cannot convert the sound '" + name + "': " + SDL_GetError());
        failed_.insert(name);
        return nullptr;
    }
    // Cut the spare room off before the chunk is made: the chunk keeps a pointer into data, so the
    // vector must not be resized afterwards.
    clip->data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    clip->chunk = Mix_QuickLoad_RAW(clip->data.data(), static_cast<uint32_t>(clip->data.size()));
    clip->loop = loop;
    if (!clip->chunk) {
        failed_.insert(name);
        return nullptr;
    }
    // Clips sit behind unique_ptr, so pointers given out stay valid when the map rehashes.
    return clips_.emplace(name, std::move(clip)).first->second.get();
}

void AudioOutput::Preload(const std::string& name) {
    ClipFor(name);
}

int AudioOutput::ChannelFor(uint32_t source) {
    if (auto it = channels_.find(source); it != channels_.end()) return it->second;
    int ch;
    // Used and free channels together are numbered 0 to n-1 without gaps, so with none free the
    // count of used ones is the next new number. With sources on 0 to 15, a 17th gets 16 and the
    // pool grows from 16 to 32.
    if (!freeChannels_.empty()) {
        ch = freeChannels_.back();
        freeChannels_.pop_back();
    } else {
        ch = static_cast<int>(channels_.size());
        if (ch >= allocated_) allocated_ = Mix_AllocateChannels(std::max(16, allocated_ * 2));
        if (ch >= allocated_) return -1;
    }
    channels_[source] = ch;
    return ch;
}

void AudioOutput::PreloadScene(const engine::Scene& scene) {
    if (!open_) return;
    for (const auto& obj : scene.objects())
        for (const auto& c : obj->components())
            if (auto* src = dynamic_cast<const engine::AudioSource*>(c.get()); src && src->clip)
                ClipFor(src->clip->name);
}

void AudioOutput::Play(uint32_t source, const engine::AudioClip& clipRef, float volume, bool loop) {
    Clip* clip = ClipFor(clipRef.name);
    if (!clip) return;
    int ch = ChannelFor(source);
    if (ch < 0) return;
    // Halt first, so the new volume does not reach the tail of this source's previous sound.
    Mix_HaltChannel(ch);
    // A volume of 0.5 becomes 64 of the mixer's 128; values outside 0 to 1 are clamped.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(ch, clip->chunk, loop ? -1 : 0);
}

void AudioOutput::Stop(uint32_t source) {
    if (!open_) return;
    if (auto it = channels_.find(source); it != channels_.end()) Mix_HaltChannel(it->second);
}

void AudioOutput::SetVolume(uint32_t source, float volume) {
    if (!open_) return;
    if (auto it = channels_.find(source); it != channels_.end())
        Mix_Volume(it->second,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool AudioOutput::IsPlaying(uint32_t source) const {
    if (!open_) return false;
    auto it = channels_.find(source);
    // The mixer counts a paused channel as playing too.
    return it != channels_.end() && Mix_Playing(it->second) != 0;
}

void AudioOutput::Release(uint32_t source) {
    if (!open_) return;
    auto it = channels_.find(source);
    if (it == channels_.end()) return;
    // Without the halt the sound would run on with no source able to reach it. Erasing the entry
    // makes a second Release return early, so a channel cannot be listed as free twice.
    Mix_HaltChannel(it->second);
    freeChannels_.push_back(it->second);
    channels_.erase(it);
}

void AudioOutput::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace render
