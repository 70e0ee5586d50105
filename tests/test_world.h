// A whole game on stand-in services, for tests that step frames by hand.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/content_paths.h"
#include "platform/draw_list.h"
#include "platform/headless/scripted_services.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl::test {

class MemoryStorage final : public Storage {
public:
    FileRead read_file(const std::string& name, std::size_t max_bytes) override {
        if (unreadable.count(name)) return {FileRead::Status::Unreadable, {}, "test"};
        auto it = files.find(name);
        if (it == files.end()) return {};
        if (it->second.size() > max_bytes) return {FileRead::Status::Unreadable, {}, "too large"};
        return {FileRead::Status::Read, it->second, {}};
    }
    bool write_atomic(const std::string& name, const std::string& bytes) override {
        if (fail_writes) return false;
        files[name] = bytes;
        return true;
    }
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;
    bool fail_writes = false;
};

// Measures every character as half the font size wide.
class FixedMeasure final : public TextMeasure {
public:
    double text_width(std::string_view line, Font, int size) override {
        return double(line.size()) * size * 0.5;
    }
    double line_height(Font, int size) override { return size * 1.2; }
};

// An entity whose hooks are whatever the test gives it.
class Probe final : public Entity {
public:
    explicit Probe(ImageId image = kNoImage, Kind kind = Kind::InfoPage) : Entity(kind, image) {}
    std::function<void(Probe&)> create, step, press, release, any_press, any_release, held,
        back, anim_end, draw, draw_scr;
    std::function<void(Probe&, int)> alarm_hook;
    std::function<void(Probe&, const Reply&)> reply_hook;
    bool screen = false;
    double click = 0;

    void on_create() override { if (create) create(*this); }
    void on_step() override { if (step) step(*this); }
    void on_alarm(int n) override { if (alarm_hook) alarm_hook(*this, n); }
    void on_press() override { if (press) press(*this); }
    void on_release() override { if (release) release(*this); }
    void on_any_press() override { if (any_press) any_press(*this); }
    void on_any_release() override { if (any_release) any_release(*this); }
    void on_held() override { if (held) held(*this); }
    void on_back() override { if (back) back(*this); }
    void on_animation_end() override { if (anim_end) anim_end(*this); }
    void draw_world(Canvas& c) override { if (draw) draw(*this); else draw_self(c); }
    bool screen_layer() const override { return screen; }
    void draw_screen(Canvas&) override { if (draw_scr) draw_scr(*this); }
    void set_click(double v) override { click = v; }
    // With an image it stands for a control, and takes touches as one does.
    bool takes_touch() const override { return screen || image != kNoImage; }
    void on_reply(const Reply& r) override { if (reply_hook) reply_hook(*this, r); }
};

struct TestWorld {
    ScriptedServices services;
    MemoryStorage storage;
    // The shipped question banks; a test may point the platform elsewhere.
    ContentPaths paths = default_content_paths();
    ContentStorage content{paths};
    FixedMeasure measure;
    Platform platform;
    NullCanvas canvas;
    // When set, each frame draws into it afresh: it holds the last frame.
    DrawList* record = nullptr;
    Game game{wire(), game_art(), measure};

    Platform& wire() {
        services.attach(platform);
        platform.storage = &storage;
        platform.content = &content;
        services.set("clock", "now", "2026-12-23T10:00:00");
        return platform;
    }

    // A frame with the pointer where the last one left it.
    void frame() {
        InputFrame in;
        in.x = x_, in.y = y_;
        frame(in);
    }
    void frame(InputFrame in) {
        in.down = in.down || held_;
        x_ = in.x, y_ = in.y;
        if (record) {
            record->clear(game.background());
            game.run_frame(in, *record);
        } else {
            game.run_frame(in, canvas);
        }
        game.deliver_replies();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(double x, double y) {
        held_ = true;
        InputFrame in{x, y, true, false, true, false};
        frame(in);
    }
    void release(double x, double y) {
        held_ = false;
        InputFrame in{x, y, false, true, false, false};
        frame(in);
    }
    void back() {
        InputFrame in;
        in.back = true;
        frame(in);
    }
    // A frame in which the keyboard gives `k`, the pointer staying put.
    void key(Key k) {
        InputFrame in;
        in.x = x_, in.y = y_;
        in.key = k;
        frame(in);
    }
    Probe* probe(double x = 0, double y = 0, ImageId image = kNoImage) {
        return static_cast<Probe*>(game.adopt(std::make_unique<Probe>(image), x, y));
    }
    // Enters a screen straight away, as the end of a frame would.
    void enter(Screen s) {
        game.switch_to(s);
        frame();
    }

private:
    bool held_ = false;
    double x_ = 0, y_ = 0;
};

}  // namespace quorl::test
