#include "platform/sdl/mixer_api.h"

#ifndef __EMSCRIPTEN__
#include "platform/lazy_library.h"
#endif

namespace quorl {

#ifdef __EMSCRIPTEN__

std::optional<MixerApi> load_mixer(const char*, std::string&) {
    return MixerApi{&Mix_OpenAudio,   &Mix_CloseAudio,   &Mix_AllocateChannels, &Mix_LoadMUS,
                    &Mix_LoadWAV_RW,  &Mix_FreeMusic,    &Mix_FreeChunk,        &Mix_PlayMusic,
                    &Mix_PlayChannelTimed, &Mix_HaltMusic, &Mix_HaltChannel,    &Mix_PlayingMusic,
                    &Mix_Playing,     &Mix_GetChunk};
}

#else

std::optional<MixerApi> load_mixer(const char* soname, std::string& error) {
    LazyLibrary lib(soname);
    MixerApi api{};
    lib.find(api.open_audio, "Mix_OpenAudio");
    lib.find(api.close_audio, "Mix_CloseAudio");
    lib.find(api.allocate_channels, "Mix_AllocateChannels");
    lib.find(api.load_mus, "Mix_LoadMUS");
    lib.find(api.load_wav_rw, "Mix_LoadWAV_RW");
    lib.find(api.free_music, "Mix_FreeMusic");
    lib.find(api.free_chunk, "Mix_FreeChunk");
    lib.find(api.play_music, "Mix_PlayMusic");
    lib.find(api.play_channel_timed, "Mix_PlayChannelTimed");
    lib.find(api.halt_music, "Mix_HaltMusic");
    lib.find(api.halt_channel, "Mix_HaltChannel");
    lib.find(api.playing_music, "Mix_PlayingMusic");
    lib.find(api.playing, "Mix_Playing");
    lib.find(api.get_chunk, "Mix_GetChunk");
    if (!lib.ok()) {
        error = lib.error();
        return std::nullopt;
    }
    return api;
}

#endif

}  // namespace quorl
