// libcurl, SDL_mixer and libnotify are opened when first needed rather than
// linked: each opens with every function the game calls, and one that is
// not there leaves the game offline, silent or without reminders, saying
// why, instead of failing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/content_paths.h"
#include "platform/desktop/curl_api.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/notify_api.h"
#include "platform/sdl/mixer_api.h"
#include "platform/sdl/sdl_audio.h"
#include "tests/net/wait.h"

namespace quorl::test {
namespace {

constexpr const char* kMissing = "libquorl-not-there.so.0";

// The tables hold function pointers only: a null one is a name the loader
// forgot to look up.
template <typename Api>
int null_entries(const Api& api) {
    void* entries[sizeof(Api) / sizeof(void*)];
    static_assert(sizeof(entries) == sizeof(Api));
    std::memcpy(entries, &api, sizeof(Api));
    int nulls = 0;
    for (void* e : entries) nulls += e == nullptr;
    return nulls;
}

struct Loader {
    const char* soname;
    // Opens `soname`; the number of functions not found, or -1 with error set.
    std::function<int(const char* soname, std::string& error)> open;
};

template <typename Api>
std::function<int(const char*, std::string&)> opener(std::optional<Api> (*load)(const char*, std::string&)) {
    return [load](const char* soname, std::string& error) {
        std::optional<Api> api = load(soname, error);
        return api ? null_entries(*api) : -1;
    };
}

const Loader kLoaders[] = {
    {kCurlSoname, opener<CurlApi>(&load_curl)},
    {kMixerSoname, opener<MixerApi>(&load_mixer)},
    {kNotifySoname, opener<NotifyApi>(&load_notify)},
};

TEST(LazyLibraries, EachOpensWithEveryFunctionFound) {
    for (const Loader& l : kLoaders) {
        std::string error;
        EXPECT_EQ(l.open(l.soname, error), 0) << l.soname << ": " << error;
        EXPECT_EQ(error, "") << l.soname;
    }
}

TEST(LazyLibraries, OneThatIsNotThereSaysWhich) {
    for (const Loader& l : kLoaders) {
        std::string error;
        EXPECT_EQ(l.open(kMissing, error), -1) << l.soname;
        EXPECT_EQ(error.rfind(std::string(kMissing) + " could not be loaded: ", 0), 0u) << error;
        EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    }
}

// Requests made before and after the network thread found libcurl missing
// both fail as when the network is down, with the reason.
TEST(LazyLibraries, WithoutLibcurlEveryRequestFailsWithTheReason) {
    Fetcher fetcher(160, kMissing);
    std::vector<FetchResult> got;
    for (int i = 0; i < 2; ++i) {
        FetchRequest r;
        r.url = "http://127.0.0.1:9/x";
        r.done = [&](FetchResult& res) { got.push_back(res); };
        fetcher.submit(std::move(r));
        // The first is likely queued before the thread has tried; the
        // second comes after it has.
        ASSERT_TRUE(pump_until(fetcher, [&] { return got.size() == std::size_t(i + 1); })) << i;
    }
    for (const FetchResult& res : got) {
        EXPECT_EQ(res.error, FetchError::Network);
        EXPECT_EQ(res.reason.rfind(std::string(kMissing) + " could not be loaded: ", 0), 0u) << res.reason;
    }
    EXPECT_EQ(fetcher.outstanding(), 0u);
}

// Music asked for before the device opens starts as it opens; without
// SDL_mixer nothing plays and nothing fails.
TEST(LazyLibraries, SoundOpensInTheBackgroundOrStaysSilent) {
    // No sound card here (the test's environment list does not reach
    // discovered tests whole, so the driver is named here too).
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ContentPaths paths = default_content_paths();
    for (const char* library : {kMixerSoname, kMissing}) {
        bool there = library == kMixerSoname;
        SdlAudio audio(paths, false, library);
        audio.play("music1", true, 0);
        audio.play("tap", false, 0);  // before the device: dropped
        EXPECT_TRUE(audio.is_playing("music1")) << "waiting to start";
        audio.open_device_soon();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Until an effect plays, or the music has stopped waiting without
        // starting.
        bool opened = false;
        while (!opened && audio.is_playing("music1") && std::chrono::steady_clock::now() < until) {
            audio.pump();
            audio.play("tap", false, 0);
            opened = audio.is_playing("tap");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(opened, there) << library;
        EXPECT_EQ(audio.is_playing("music1"), there) << library;
        audio.stop_all();
        EXPECT_FALSE(audio.is_playing("music1")) << library;
    }
}

TEST(LazyLibraries, WithoutLibnotifyRemindersAnswerAsWithNoService) {
    NotificationDesk desk = libnotify_desk(kMissing);
    std::string error;
    EXPECT_FALSE(desk.connect(error));
    EXPECT_EQ(error.rfind(std::string(kMissing) + " could not be loaded: ", 0), 0u) << error;
    error.clear();
    EXPECT_FALSE(desk.show("title", "message", error));
    EXPECT_EQ(error.rfind(std::string(kMissing) + " could not be loaded: ", 0), 0u) << error;
}

}  // namespace
}  // namespace quorl::test
