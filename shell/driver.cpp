#include "shell/driver.h"

#include <cmath>
#include <sstream>

#include "platform/headless/scripted_services.h"
#include "runtime/save_file.h"

namespace quorl {

Driver::Driver(Shell& shell, std::FILE* out, std::FILE* err)
    : shell_(shell), out_(out), err_(err) {}

void Driver::print(const Json& j) {
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void Driver::frames(int n) {
    for (int i = 0; i < n; ++i) {
        InputFrame in;
        in.down = down_;
        bool transition = false;
        // Moves apply at once; a press, release or Back key takes a frame each.
        while (!pending_.empty() && !transition) {
            Pending p = pending_.front();
            pending_.erase(pending_.begin());
            if (p.type != Pending::Wheel && p.type != Pending::KeyPress) px_ = p.x, py_ = p.y;
            switch (p.type) {
                case Pending::Wheel: in.wheel += p.y, transition = true; break;
                case Pending::Move: break;
                case Pending::Press:
                    in.pressed = true, in.down = down_ = true, transition = true;
                    break;
                case Pending::Release:
                    in.released = true, in.down = down_ = false, transition = true;
                    break;
                case Pending::Back: in.back = true, transition = true; break;
                case Pending::KeyPress: in.key = p.key, transition = true; break;
            }
        }
        in.x = px_, in.y = py_;
        shell_.frame(in);
    }
}

Json Driver::entity_json(const Entity& e, const Game& g) {
    Json j;
    j["id"] = e.id;
    j["kind"] = std::string(kind_name(e.kind));
    j["x"] = e.x;
    j["y"] = e.y;
    j["w"] = e.width();
    j["h"] = e.height();
    j["layer"] = e.screen_layer() ? "screen" : "world";
    j["frame"] = e.image_index;
    j["speed"] = e.image_speed;
    j["visible"] = e.visible;
    j["alpha"] = e.alpha;
    Json alarms = Json::array();
    for (int a : e.alarm) alarms.push_back(a > 0 ? Json(a) : Json(nullptr));
    j["alarm"] = alarms;
    Json fields = Json::object();
    e.dump_fields(fields);
    j["fields"] = fields;
    if (g.focus == e.id) j["focus"] = true;
    return j;
}

namespace {

bool number_arg(std::istringstream& in, double& v) { return bool(in >> v) && std::isfinite(v); }

std::string rest_of(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    std::size_t start = rest.find_first_not_of(" \t");
    return start == std::string::npos ? "" : rest.substr(start);
}

}  // namespace

bool Driver::line(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#') return true;
    Game& g = shell_.game();
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    auto xy = [&](double& x, double& y) { return number_arg(in, x) && number_arg(in, y); };

    if (cmd == "frames") {
        int n;
        if (!(in >> n) || n < 0) return fail("frames needs a count of 0 or more");
        frames(n);
    } else if (cmd == "live") {
        int n;
        if (!(in >> n) || n < 0) return fail("live needs a count of 0 or more");
        for (int i = 0; i < n; ++i)
            if (!shell_.live_frame()) frames(1);
    } else if (cmd == "until-screen") {
        std::string name;
        long max = 10000;
        if (!(in >> name)) return fail("until-screen needs a screen name");
        auto target = screen_from_name(name);
        if (!target) return fail("unknown screen " + name);
        if (long m; in >> m) {
            if (m < 0) return fail("bad frame limit");
            max = m;
        }
        for (long i = 0; g.screen() != *target; ++i) {
            if (i >= max) return fail("screen " + name + " not reached in " + std::to_string(max) + " frames");
            frames(1);
        }
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
        double x, y;
        if (!xy(x, y)) return fail(cmd + " needs X Y");
        pending_.push_back({cmd == "press" ? Pending::Press : cmd == "move" ? Pending::Move : Pending::Release, x, y});
    } else if (cmd == "tap" || cmd == "tap-kind") {
        double x, y;
        if (cmd == "tap") {
            if (!xy(x, y)) return fail("tap needs X Y");
        } else {
            std::string kind_text;
            int nth = 1;
            if (!(in >> kind_text)) return fail("tap-kind needs a kind");
            if (int n; in >> n) {
                if (n < 1) return fail("tap-kind needs N of 1 or more");
                nth = n;
            }
            auto kind = kind_from_name(kind_text);
            if (!kind) return fail("unknown kind " + kind_text);
            const Entity* found = nullptr;
            int seen = 0;
            for (const Entity* e : g.live())
                if (e->kind == *kind && ++seen == nth) found = e;
            if (!found) return fail("no live " + kind_text + " number " + std::to_string(nth));
            x = found->x + found->width() / 2 - g.scroll_x;
            y = found->y + found->height() / 2 - g.scroll_y;
        }
        pending_.push_back({Pending::Press, x, y});
        frames(2);
        pending_.push_back({Pending::Release, x, y});
        frames(1);
    } else if (cmd == "back") {
        pending_.push_back({Pending::Back, px_, py_});
    } else if (cmd == "wheel") {
        double notches;
        if (!number_arg(in, notches)) return fail("wheel needs a count of notches");
        pending_.push_back({Pending::Wheel, 0, notches});
    } else if (cmd == "key") {
        std::string name = rest_of(in);
        if (name.empty()) return fail("key needs a key name");
        // A key the game does not use goes by unseen, as it would in a window.
        if (Key key = key_from_name(name); key != Key::None)
            pending_.push_back({Pending::KeyPress, px_, py_, key});
    } else if (cmd == "service") {
        std::string service, key;
        if (!(in >> service >> key)) return fail("service needs NAME KEY VALUE");
        std::string value = rest_of(in);
        ScriptedServices* s = shell_.services();
        if (!s) return fail("no scripted services in this shell");
        if (!s->set(service, key, value)) return fail("bad service line: " + service + " " + key);
    } else if (cmd == "reply") {
        std::string channel_text;
        if (!(in >> channel_text)) return fail("reply needs CHANNEL JSON");
        auto channel = channel_from_name(channel_text);
        if (!channel) return fail("unknown reply channel " + channel_text);
        Json body = Json::parse(rest_of(in), nullptr, false);
        if (body.is_discarded()) return fail("reply JSON does not parse");
        if (!g.platform.replies) return fail("no reply queue");
        g.platform.replies->push_back({*channel, std::move(body)});
    } else if (cmd == "dump") {
        std::string what;
        in >> what;
        if (what == "state") {
            Json j = state_json(g.state);
            j["screen"] = std::string(screen_name(g.screen()));
            j["frame"] = g.frame_number();
            j["scroll"] = {g.scroll_x, g.scroll_y};
            j["save_blocked"] = g.save_blocked;
            print(j);
        } else if (what == "entities") {
            Json all = Json::array();
            for (const Entity* e : g.live()) all.push_back(entity_json(*e, g));
            print(all);
        } else if (what == "calls") {
            ScriptedServices* s = shell_.services();
            print(s ? s->take_calls() : Json::array());
        } else {
            return fail("dump needs state, entities or calls");
        }
    } else if (cmd == "screenshot") {
        std::string path = rest_of(in);
        if (path.empty()) return fail("screenshot needs a file");
        if (!shell_.screenshot(path)) return fail("could not write " + path);
    } else if (cmd == "window") {
        double w, h;
        auto side = [&](double& v) { return number_arg(in, v) && v >= 1 && v <= 16384; };
        if (!side(w) || !side(h)) return fail("window needs W H, each from 1 to 16384");
        if (!shell_.resize_window(int(w), int(h))) return fail("no window to resize here");
    } else if (cmd == "save-file") {
        auto bytes = g.platform.storage ? g.platform.storage->read(kSaveFile) : std::nullopt;
        print(bytes ? Json(*bytes) : Json(nullptr));
    } else {
        return fail("unknown command " + cmd);
    }
    return true;
}

bool Driver::run(std::istream& in) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string error;
        if (!line(text, error)) {
            std::fprintf(err_, "script line %d: %s\n", number, error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace quorl
