#include "platform/web/web_services.h"

#include <emscripten.h>

#include "platform/link_gate.h"

// Written in library_quorl.js.
extern "C" {
void quorl_js_fetch(int id, const char* method, const char* url, const char* headers,
                    const char* body);
void quorl_js_open(const char* url);
void quorl_js_dialog(int id, const char* prompt, const char* initial);
void quorl_js_message(const char* text);
void quorl_js_persist();
void quorl_js_log(const char* text);
}

namespace quorl {

void WebFetch::start(const Request& r, Done done) {
    int id = ++next_id_;
    waiting_[id] = std::move(done);
    Json headers = Json::object();
    for (const auto& [k, v] : r.headers) headers[k] = v;
    quorl_js_fetch(id, r.method.c_str(), r.url.c_str(), headers.dump(-1, ' ', false, Json::error_handler_t::replace).c_str(), r.body.c_str());
}

void WebFetch::finish(int id, int status, const std::string& body) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    Done done = std::move(it->second);
    waiting_.erase(it);
    done(status, body);
}

bool SyncedStorage::write_atomic(const std::string& name, const std::string& bytes) {
    bool ok = files_.write_atomic(name, bytes);
    if (ok) quorl_js_persist();
    return ok;
}

void WebServices::line(const std::string& text) { quorl_js_log(text.c_str()); }

void WebServices::open(const std::string& url) {
    if (link_allowed(url)) quorl_js_open(url.c_str());
    else quorl_js_log(("Link refused: " + url.substr(0, 200)).c_str());
}

int WebServices::get(const std::string& url) {
    int id = ++next_request_;
    fetch_.start({"GET", url, "", {}}, [this, id](int status, const std::string& body) {
        replies_.push_back({Channel::Http, {{"id", id}, {"status", status}, {"body", body}}});
    });
    return id;
}

int WebServices::text_input(const std::string& prompt, const std::string& initial) {
    int id = ++next_request_;
    quorl_js_dialog(id, prompt.c_str(), initial.c_str());
    return id;
}

int WebServices::ask(const std::string& prompt, const std::string& initial,
                     std::function<void(bool ok, const std::string& text)> done) {
    int id = text_input(prompt, initial);
    asks_[id] = std::move(done);
    return id;
}

void WebServices::message(const std::string& text) { quorl_js_message(text.c_str()); }

void WebServices::dialog_done(int id, bool ok, const std::string& text) {
    if (auto it = asks_.find(id); it != asks_.end()) {
        auto done = std::move(it->second);
        asks_.erase(it);
        done(ok, text);
        return;
    }
    replies_.push_back({Channel::Dialog, {{"id", id}, {"status", ok}, {"text", text}}});
}

}  // namespace quorl
