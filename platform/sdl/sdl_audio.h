// Sound through SDL_mixer: the two music tracks stream from disk, effects are
// loaded once and kept. The device may open later than the game's first
// frame (the desktop opens it once its first picture is up): until then the
// music asked for is kept and starts as the device opens, and effects,
// which would be over by then, are dropped.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "platform/sdl/sdl_canvas.h"
#include "platform/services.h"

namespace quorl {

class SdlAudio final : public Audio {
public:
    explicit SdlAudio(const ContentPaths& content, bool open_now = true);
    ~SdlAudio() override;
    // Opens the device (once) and starts the music the game is playing.
    void open_device();
    void play(const std::string& sound, bool loop, int priority) override;
    void stop_all() override;
    bool is_playing(const std::string& sound) override;

private:
    bool is_music(const std::string& sound) const { return sound.rfind("music", 0) == 0; }
    std::string sound_file(const std::string& sound) const;
    const ContentPaths& content_;
    bool tried_ = false, open_ = false;
    // Before the device opens: the music that should be playing, if any.
    std::string waiting_music_;
    bool waiting_loop_ = false;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::string playing_music_;
};

}  // namespace quorl
