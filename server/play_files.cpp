// The web build of the game, served at /play/ from a folder, and the handlers
// every path shares: JSON errors, and the one page origin allowed to call
// the API from elsewhere.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/http_reply.h"
#include "server/service.h"

namespace quorl::service {

namespace {

using httplib::Request;
using httplib::Response;
namespace fs = std::filesystem;

const char* content_type(const std::string& ext) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
        {".data", "application/octet-stream"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"}, {".png", "image/png"},
        {".svg", "image/svg+xml"}, {".ico", "image/x-icon"}, {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"}, {".ogg", "audio/ogg"}, {".wav", "audio/wav"},
    };
    for (auto [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

// The file under root that a request path names, refusing any path that
// climbs out of it.
std::optional<fs::path> resolve(const fs::path& root, const std::string& rel) {
    if (rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos) return std::nullopt;
    fs::path p = fs::path(rel).lexically_normal();
    if (p.is_absolute() || (!p.empty() && *p.begin() == "..")) return std::nullopt;
    fs::path full = root / p;
    std::error_code ec;
    if (fs::is_directory(full, ec)) full /= "index.html";
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec) return std::nullopt;
    auto rel_to_root = real.lexically_relative(root);
    if (rel_to_root.empty() || *rel_to_root.begin() == "..") return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

void serve(const fs::path& root, const Request& req, Response& res) {
    auto file = resolve(root, req.matches[1]);
    if (!file) return send_error(res, 404, "not_found", "There is no such file.");
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0) return send_error(res, 404, "not_found", "There is no such file.");
    // The web build's files keep their names from one build to the next, so
    // the browser asks again each time and gets 304 while they are unchanged.
    std::ostringstream tag;
    tag << '"' << std::hex << st.st_size << '-' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << '"';
    res.set_header("ETag", tag.str());
    res.set_header("Cache-Control", "no-cache");
    // Cross-origin isolation, which a threaded WebAssembly build needs.
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    if (req.get_header_value("If-None-Match") == tag.str()) {
        res.status = 304;
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    res.set_content(bytes.str(), content_type(file->extension().string()));
}

}  // namespace

bool play_page_served(const std::string& play_dir) {
    if (play_dir.empty()) return false;
    std::error_code ec;
    fs::path root = fs::canonical(play_dir, ec);
    return !ec && resolve(root, "").has_value();
}

void install_play_files(Router& server, const std::string& play_dir) {
    if (play_dir.empty()) return;
    std::error_code ec;
    fs::path root = fs::canonical(play_dir, ec);
    if (ec) throw std::runtime_error("cannot serve " + play_dir + ": " + ec.message());
    server.Get("/play", [](const Request&, Response& res) { res.set_redirect("/play/"); });
    server.Get("/play/(.*)", [root](const Request& req, Response& res) { serve(root, req, res); });
}

void install_common_handlers(Router& server, const Options& o) {
    Router::HandlerWithResponse on_error = [](const Request&, Response& res) {
        if (!res.body.empty() || res.status < 400) return Router::HandlerResponse::Unhandled;
        const char* code = code_for_status(res.status);
        send_error(res, res.status, code,
                   res.status == 413 || res.status == 414 || res.status == 431 ? "The request is too large."
                   : res.status == 404 ? "There is nothing at this address."
                                       : "The request could not be served.");
        return Router::HandlerResponse::Handled;
    };
    server.set_error_handler(on_error);
    server.set_exception_handler([](const Request& req, Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const StoreUnavailable& e) {
            std::fprintf(stderr, "quorl-service: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            send_error(res, 503, "unavailable", "The service cannot reach its records; nothing was changed. Try again in a moment.");
            res.set_header("Retry-After", "5");
            return;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "quorl-service: %s %s: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
        send_error(res, 500, "internal", "The service failed; nothing was changed.");
    });
    std::string origin = o.allow_origin;
    server.set_pre_routing_handler([origin](const Request& req, Response& res) {
        if (origin.empty() || req.get_header_value("Origin") != origin) return Router::HandlerResponse::Unhandled;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
        if (req.method != "OPTIONS") return Router::HandlerResponse::Unhandled;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
        return Router::HandlerResponse::Handled;
    });
}

}  // namespace quorl::service
