#include "platform/web/web_services.h"

#include <emscripten.h>

#include "platform/desktop/link_gate.h"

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
    if (auto why = refuse_link(url)) {
        quorl_js_log(("Link refused (" + *why + "): " + loggable_link(url)).c_str());
        return;
    }
    quorl_js_open(url.c_str());
}

// The replies the desktop's HTTP client gives: status 0 and the body on
// success, else the HTTP status (-1 when none came), no body and why.
int WebServices::get(const std::string& url) {
    int id = ++next_request_;
    auto answer = [this, id](int status, std::string error) {
        replies_.push_back({Channel::Http, {{"id", id}, {"status", status ? status : -1},
                                            {"body", ""}, {"error", std::move(error)}}});
    };
    if (auto why = refuse_link(url)) {
        answer(-1, *why);
        return id;
    }
    fetch_.start({"GET", url, "", {}}, [this, id, answer](int status, const std::string& body) {
        if (status == 0) return answer(-1, "no answer came");
        if (status < 200 || status > 299) return answer(status, "the answer was HTTP " + std::to_string(status));
        if (body.size() > kMaxHttpBody) return answer(-1, "the answer is too large");
        replies_.push_back({Channel::Http, {{"id", id}, {"status", 0}, {"body", body}}});
    });
    return id;
}

int WebServices::text_input(const std::string& prompt, const std::string& initial) {
    int id = ++next_request_;
    typing_ = id;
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
    if (id == typing_) typing_ = 0;
    if (auto it = asks_.find(id); it != asks_.end()) {
        auto done = std::move(it->second);
        asks_.erase(it);
        done(ok, text);
        return;
    }
    replies_.push_back({Channel::Dialog, {{"id", id}, {"status", ok}, {"text", text}}});
}

}  // namespace quorl
