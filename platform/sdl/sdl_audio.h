// Sound through SDL_mixer: the two music tracks stream from disk, effects are
// loaded once and kept.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "platform/sdl/sdl_canvas.h"
#include "platform/services.h"

namespace quorl {

class SdlAudio final : public Audio {
public:
    explicit SdlAudio(const ContentPaths& content);
    ~SdlAudio() override;
    void play(const std::string& sound, bool loop, int priority) override;
    void stop_all() override;
    bool is_playing(const std::string& sound) override;

private:
    bool is_music(const std::string& sound) const { return sound.rfind("music", 0) == 0; }
    std::string sound_file(const std::string& sound) const;
    const ContentPaths& content_;
    bool open_ = false;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::string playing_music_;
};

}  // namespace quorl
