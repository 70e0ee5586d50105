// Stand-ins for every outside service. They answer only as a script tells them
// (see `set`) and write down each request they get, so a test can read back
// exactly what the game asked of the world.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

class ScriptedServices final : public Audio,
                               public TimeSource,
                               public Log,
                               public Browser,
                               public Analytics,
                               public GameService,
                               public Social,
                               public Ads,
                               public Notifications,
                               public Dialogs,
                               public Http,
                               public Pictures,
                               public Display {
public:
    ScriptedServices();

    // Wires every service of `p` but storage to this object.
    void attach(Platform& p);

    // `service NAME KEY VALUE` of the driver; false for an unknown one.
    bool set(const std::string& service, const std::string& key, const std::string& value);
    Json take_calls();
    const Json& calls() const { return calls_; }
    // When false, requests are answered but not written down (the desktop).
    bool recording = true;
    // Debug log lines are also echoed here when set (the desktop's stderr).
    std::FILE* log_echo = nullptr;

    // Audio
    void play(const std::string& sound, bool loop, int priority) override;
    void stop_all() override;
    bool is_playing(const std::string& sound) override;
    // TimeSource
    DateTime now() override;
    std::uint64_t seed_ticks() override;
    // Log
    void line(const std::string& text) override;
    // Browser
    void open(const std::string& url) override;
    // Analytics
    void event(const std::string& category, const std::string& label, double value) override;
    // GameService
    bool signed_in() override;
    bool available() override;
    void sign_in() override;
    void sign_out() override;
    void post_score(const std::string& leaderboard, double value) override;
    void show_leaderboards() override;
    void load_leaderboard(const std::string& leaderboard, int first, int last,
                          int filter) override;
    void load_picture(const std::string& player_id) override;
    bool rename(const std::string& name) override;
    int send_report(const Json& report) override;
    // Social
    void init() override;
    std::string status() override;
    void login(const std::vector<std::string>& permissions) override;
    void feed(const Json& keys) override;
    void invite(const Json& args, const std::shared_ptr<Json>& result) override;
    void between_frames() override;
    // Ads
    void start(const std::string& app_id) override;
    void add_banner(const std::string& unit_id, int size_type) override;
    void move_banner(double x, double y) override;
    void remove_banner() override;
    std::pair<double, double> banner_size() override;
    // Notifications
    void schedule(DateTime at, const std::string& title, const std::string& message,
                  const std::string& data) override;
    // Dialogs
    int text_input(const std::string& prompt, const std::string& initial) override;
    int text_line(const std::string& prompt, const std::string& initial, std::size_t max_chars) override;
    void message(const std::string& text) override;
    bool has_keyboard() const override { return dialog_keyboard_; }
    // Http
    int get(const std::string& url) override;
    bool saves_pictures() const override { return true; }
    int save_picture(const std::string& url, const std::string& name) override;
    // Pictures: none arrives until the script says they all have.
    ImageId load(const std::string& url) override;
    std::optional<std::pair<int, int>> loaded_size(ImageId handle) override;
    // Display
    std::pair<int, int> size() override;
    bool windows_desktop() override { return false; }
    void set_window_size(int w, int h) override;
    void toggle_full_screen() override;

    std::vector<Reply> replies;

private:
    void record(Json call);
    int next_request_id();

    Json calls_ = Json::array();
    bool signed_in_ = false;
    // `service game renames 1`: a rename waits for the script's "renamed" reply.
    bool renames_ = false;
    bool available_ = true;
    // `service game reports ok|refuse|fail|wait`: how each report sent is
    // answered; "wait" leaves the answer to the script's `reply` lines.
    std::string report_answer_ = "wait";
    std::string social_status_;
    // `service facebook invite-recipients N`: the next invite's outcome, or -1.
    int invite_recipients_ = -1;
    std::vector<std::pair<std::weak_ptr<Json>, int>> invite_outcomes_;
    std::optional<DateTime> clock_now_;
    double clock_offset_ = 0;
    int display_w_ = 1080, display_h_ = 1920;
    // A dialog being typed into, as the script says (`service dialog keyboard`).
    bool dialog_keyboard_ = false;
    bool pictures_loaded_ = false;
    ImageId next_picture_ = kFirstPictureId;
    std::set<std::string> looping_;
    std::map<std::string, bool> forced_playing_;
    int request_id_ = 0;
    std::uint64_t ticks_ = 0;
};

// Parses "2026-12-23T10:00:00" (local time) into a DateTime.
std::optional<DateTime> parse_iso_local(const std::string& text);
// The real local time now.
DateTime local_now();

}  // namespace quorl
