// Sound through SDL_mixer: the two music tracks stream from disk, effects are
// loaded once and kept. The device may open later than the game's first
// frame (the desktop opens it once its first picture is up): until then the
// music asked for is kept and starts as the device opens, and effects,
// which would be over by then, are dropped. SDL_mixer itself is opened
// just before the device, on a thread of its own when the desktop asks (it
// takes longer than a frame has); if it cannot be, the game plays silent.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/mixer_api.h"

#include "platform/interfaces.h"
#include "platform/sdl/sdl_canvas.h"

namespace quorl {

class SdlAudio final : public Audio {
public:
    // `mixer_library` names the library to open instead of SDL_mixer's
    // soname (tests give one that is not there).
    explicit SdlAudio(const ContentPaths& content, bool open_now = true, const char* mixer_library = nullptr);
    ~SdlAudio() override;
    // Opens the device (once) and starts the music the game is playing.
    void open_device();
    // Opens SDL_mixer on a thread of its own; pump() then opens the device
    // on the frame the library is ready.
    void open_device_soon();
    void pump();
    void play(const std::string& sound, bool loop, int priority) override;
    void stop_all() override;
    bool is_playing(const std::string& sound) override;

private:
    bool is_music(const std::string& sound) const { return sound.rfind("music", 0) == 0; }
    std::string sound_file(const std::string& sound) const;
    const ContentPaths& content_;
    const char* mixer_library_;
    std::optional<MixerApi> mix_;  // written by loader_ until it has ended
    std::string load_error_;
    std::thread loader_;
    std::atomic<bool> loaded_{false};
    bool tried_ = false, open_ = false;
    // Before the device opens: the music that should be playing, if any.
    std::string waiting_music_;
    bool waiting_loop_ = false;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::string playing_music_;
};

}  // namespace quorl
