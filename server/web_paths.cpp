// The studio web paths, at exactly the addresses the game builds: the share
// card, the invitation icon, the house ad and its target, the banners, and
// the category pages the ads lead to.
#include <fstream>
#include <sstream>

#include "server/http_reply.h"
#include "server/pages.h"
#include "server/service.h"
#include "server/text_rules.h"

namespace quorl::service {

namespace {

using httplib::Request;
using httplib::Response;

void send_png(Response& res, const Png& png, const char* cache) {
    res.set_header("Cache-Control", cache);
    res.set_content(*png, "image/png");
}

// The host the request was sent to, for targets on this host; the address it
// arrived at when the Host header is missing or odd.
std::string request_host(const Request& req) {
    std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.size() <= 255 &&
                 host.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-:[]") ==
                     std::string::npos;
    if (plain) return host;
    return req.local_addr + ":" + std::to_string(req.local_port);
}

std::string banner_unit(const Request& req) {
    std::string unit = req.get_param_value("unit");
    return valid_key(unit) ? unit : "default";
}

void share_image(Service& s, const Request& req, Response& res) {
    std::string text = req.get_param_value("text");
    if (!valid_utf8(text)) return send_error(res, 400, "bad_request", "The text is not valid UTF-8.");
    if (text.find_first_not_of(' ') == std::string::npos) text = "Quorl Quiz";
    send_png(res, s.pictures().share_card(text), "public, max-age=86400");
}

void plain_text(Response& res, const std::string& text) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(text, "text/plain; charset=utf-8");
}

void about(Service& s, const Request& req, Response& res) {
    const AboutPage* page = s.ads().about(req.matches[1]);
    if (!page) {
        res.status = 404;
        res.set_content(render_not_found(), "text/html; charset=utf-8");
        return;
    }
    res.set_content(render_about(page->title, page->text, play_page_served(s.options().play_dir)),
                    "text/html; charset=utf-8");
}

// Roboto for the pages, from Debian's fonts-roboto where it is installed.
void font(const std::string& file, const Request&, Response& res) {
    std::ifstream in("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + file, std::ios::binary);
    if (!in) return send_error(res, 404, "not_found", "That font is not installed here.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.set_header("Cache-Control", "public, max-age=604800");
    res.set_content(bytes.str(), "font/ttf");
}

}  // namespace

void install_web_paths(Router& server, Service& s) {
    server.Get("/apps/zmqt/image.php", [&s](const Request& req, Response& res) { share_image(s, req, res); });
    server.Get("/apps/zmqt/icon.png", [&s](const Request&, Response& res) {
        send_png(res, s.pictures().icon(), "public, max-age=86400");
    });
    server.Get("/brolt/ads/ad.png", [&s](const Request&, Response& res) {
        send_png(res, s.ads().house(s.now()).picture->get(), "no-cache");
    });
    server.Get("/brolt/get.php", [&s](const Request& req, Response& res) {
        plain_text(res, target_text(s.ads().house(s.now()), request_host(req)));
    });
    server.Get("/brolt/banner.png", [&s](const Request& req, Response& res) {
        send_png(res, s.ads().banner(banner_unit(req), s.now()).picture->get(), "no-cache");
    });
    server.Get("/brolt/banner.php", [&s](const Request& req, Response& res) {
        plain_text(res, target_text(s.ads().banner(banner_unit(req), s.now()), request_host(req)));
    });
    server.Get("/about/([a-z0-9-]+)", [&s](const Request& req, Response& res) { about(s, req, res); });
    server.Get("/assets/roboto-regular.ttf", [](const Request& q, Response& r) { font("Roboto-Regular.ttf", q, r); });
    server.Get("/assets/roboto-bold.ttf", [](const Request& q, Response& r) { font("Roboto-Bold.ttf", q, r); });
}

}  // namespace quorl::service
