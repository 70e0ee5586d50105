#include "platform/sdl/sdl_audio.h"

#include <cstdio>

namespace quorl {

SdlAudio::SdlAudio(const ContentPaths& content, bool open_now, const char* mixer_library)
    : content_(content), mixer_library_(mixer_library ? mixer_library : kMixerSoname) {
    if (open_now) open_device();
}

void SdlAudio::open_device_soon() {
#ifdef __EMSCRIPTEN__
    open_device();  // linked into the page: nothing to load
#else
    if (tried_ || loader_.joinable()) return;
    loader_ = std::thread([this] {
        mix_ = load_mixer(mixer_library_, load_error_);
        loaded_.store(true, std::memory_order_release);
    });
#endif
}

void SdlAudio::pump() {
    if (!tried_ && loader_.joinable() && loaded_.load(std::memory_order_acquire)) open_device();
}

void SdlAudio::open_device() {
    if (tried_) return;
    tried_ = true;
    if (loader_.joinable()) loader_.join();
    else mix_ = load_mixer(mixer_library_, load_error_);
    if (!mix_) std::fprintf(stderr, "%s; playing without sound\n", load_error_.c_str());
    else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        open_ = mix_->open_audio(32000, AUDIO_S16SYS, 2, 1024) == 0;
        if (open_) mix_->allocate_channels(8);
    }
    std::string music = std::move(waiting_music_);
    waiting_music_.clear();
    if (open_ && !music.empty()) play(music, waiting_loop_, 0);
}

SdlAudio::~SdlAudio() {
    if (loader_.joinable()) loader_.join();
    if (!open_) return;
    mix_->halt_music();
    mix_->halt_channel(-1);
    for (auto& [name, m] : music_) mix_->free_music(m);
    for (auto& [name, c] : chunks_) mix_->free_chunk(c);
    mix_->close_audio();
}

// The web build packs its music as OGG Vorbis; the desktop plays the WAV
// files the build renders.
std::string SdlAudio::sound_file(const std::string& sound) const {
    std::string ogg = content_.resolve("sound/" + sound + ".ogg");
    if (SDL_RWops* f = SDL_RWFromFile(ogg.c_str(), "rb")) {
        SDL_RWclose(f);
        return ogg;
    }
    return content_.resolve("sound/" + sound + ".wav");
}

void SdlAudio::play(const std::string& sound, bool loop, int priority) {
    (void)priority;  // SDL_mixer mixes every channel; nothing is ever pushed out
    if (!tried_ && is_music(sound)) waiting_music_ = sound, waiting_loop_ = loop;
    if (!open_) return;
    if (is_music(sound)) {
        auto it = music_.find(sound);
        if (it == music_.end()) it = music_.emplace(sound, mix_->load_mus(sound_file(sound).c_str())).first;
        if (!it->second) return;
        mix_->play_music(it->second, loop ? -1 : 1);
        playing_music_ = sound;
        return;
    }
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) it = chunks_.emplace(sound, mix_->load_wav_rw(SDL_RWFromFile(sound_file(sound).c_str(), "rb"), 1)).first;
    if (it->second) mix_->play_channel_timed(-1, it->second, loop ? -1 : 0, -1);
}

void SdlAudio::stop_all() {
    waiting_music_.clear();
    if (!open_) return;
    mix_->halt_music();
    mix_->halt_channel(-1);
    playing_music_.clear();
}

bool SdlAudio::is_playing(const std::string& sound) {
    if (!tried_) return is_music(sound) && waiting_music_ == sound;
    if (!open_) return false;
    if (is_music(sound)) return mix_->playing_music() && playing_music_ == sound;
    auto it = chunks_.find(sound);
    if (it == chunks_.end() || !it->second) return false;
    for (int ch = 0; ch < mix_->allocate_channels(-1); ++ch)
        if (mix_->playing(ch) && mix_->get_chunk(ch) == it->second) return true;
    return false;
}

}  // namespace quorl
