#include "platform/sdl/sdl_audio.h"

namespace quorl {

SdlAudio::SdlAudio(const ContentPaths& content, bool open_now) : content_(content) {
    if (open_now) open_device();
}

void SdlAudio::open_device() {
    if (tried_) return;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        open_ = Mix_OpenAudio(32000, AUDIO_S16SYS, 2, 1024) == 0;
        if (open_) Mix_AllocateChannels(8);
    }
    std::string music = std::move(waiting_music_);
    waiting_music_.clear();
    if (open_ && !music.empty()) play(music, waiting_loop_, 0);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, m] : music_) Mix_FreeMusic(m);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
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
        if (it == music_.end()) it = music_.emplace(sound, Mix_LoadMUS(sound_file(sound).c_str())).first;
        if (!it->second) return;
        Mix_PlayMusic(it->second, loop ? -1 : 1);
        playing_music_ = sound;
        return;
    }
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) it = chunks_.emplace(sound, Mix_LoadWAV(sound_file(sound).c_str())).first;
    if (it->second) Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
}

void SdlAudio::stop_all() {
    waiting_music_.clear();
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    playing_music_.clear();
}

bool SdlAudio::is_playing(const std::string& sound) {
    if (!tried_) return is_music(sound) && waiting_music_ == sound;
    if (!open_) return false;
    if (is_music(sound)) return Mix_PlayingMusic() && playing_music_ == sound;
    auto it = chunks_.find(sound);
    if (it == chunks_.end() || !it->second) return false;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) return true;
    return false;
}

}  // namespace quorl
