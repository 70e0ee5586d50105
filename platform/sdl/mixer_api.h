// SDL_mixer, opened as the sound device opens rather than linked on the
// desktop: the decoders it brings (FluidSynth, JACK, libmodplug and theirs)
// would otherwise all be loaded before the game's first frame. SDL_mixer.h
// is still the source of the types; only the functions come through this
// table. The web build links SDL_mixer into its page, and its table holds
// the linked functions.
#pragma once

#include <SDL_mixer.h>

#include <optional>
#include <string>

namespace quorl {

inline constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

struct MixerApi {
    int (*open_audio)(int frequency, Uint16 format, int channels, int chunk_size);
    void (*close_audio)();
    int (*allocate_channels)(int count);
    Mix_Music* (*load_mus)(const char* file);
    Mix_Chunk* (*load_wav_rw)(SDL_RWops* src, int free_src);
    void (*free_music)(Mix_Music* music);
    void (*free_chunk)(Mix_Chunk* chunk);
    int (*play_music)(Mix_Music* music, int loops);
    int (*play_channel_timed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int (*halt_music)();
    int (*halt_channel)(int channel);
    int (*playing_music)();
    int (*playing)(int channel);
    Mix_Chunk* (*get_chunk)(int channel);
};

// Opens the library by its soname and finds every function; on failure,
// error reads "<soname> could not be loaded: <why>".
std::optional<MixerApi> load_mixer(const char* soname, std::string& error);

}  // namespace quorl
