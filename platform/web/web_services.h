// The page's own services: the saved folder in IndexedDB, links in a new tab,
// HTTP through the browser's fetch, the dialogs as the page's own form, and
// the debug log on the browser's console.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_storage.h"
#include "platform/interfaces.h"

namespace quorl {

// One fetch in flight per id; the page answers through quorl_web_fetch_done.
class WebFetch {
public:
    using Done = std::function<void(int status, const std::string& body)>;
    struct Request {
        std::string method = "GET", url, body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    // Starts the request; `done` runs between frames with the status (0 when
    // no answer came) and the body.
    void start(const Request& request, Done done);
    void finish(int id, int status, const std::string& body);

private:
    int next_id_ = 0;
    std::map<int, Done> waiting_;
};

// data.ini lives in /data, an IndexedDB folder; every write is followed by a
// sync, so closing the tab right after a save loses nothing.
class SyncedStorage final : public Storage {
public:
    explicit SyncedStorage(std::string dir) : files_(std::move(dir)) {}
    FileRead read_file(const std::string& name, std::size_t max_bytes) override {
        return files_.read_file(name, max_bytes);
    }
    bool write_atomic(const std::string& name, const std::string& bytes) override;
    int remove_stale_temporaries(const std::string& name) {
        return files_.remove_stale_temporaries(name);
    }

private:
    FileStorage files_;
};

class WebServices final : public Log, public Browser, public Http, public Dialogs {
public:
    WebServices(WebFetch& fetch, std::vector<Reply>& replies) : fetch_(fetch), replies_(replies) {}

    void line(const std::string& text) override;
    // Through the link gate, in a new tab that cannot reach back to the game.
    void open(const std::string& url) override;
    int get(const std::string& url) override;
    static constexpr std::size_t kMaxHttpBody = 64 * 1024;
    int text_input(const std::string& prompt, const std::string& initial) override;
    void message(const std::string& text) override;
    // The page's field has the keyboard while a text input is open.
    bool has_keyboard() const override { return typing_ > 0; }

    // The page's form answered request `id`.
    void dialog_done(int id, bool ok, const std::string& text);
    // A text input whose answer goes to `done` instead of the game.
    int ask(const std::string& prompt, const std::string& initial,
            std::function<void(bool ok, const std::string& text)> done);

private:
    WebFetch& fetch_;
    std::vector<Reply>& replies_;
    int next_request_ = 0;
    int typing_ = 0;  // the text input open on the page, or 0
    std::map<int, std::function<void(bool, const std::string&)>> asks_;
};

// Banner ads and pictures from links have no counterpart in the browser
// build yet, and it says so plainly rather than pretending: every banner
// added answers as one that could not load (the game logs "Banner failed to
// load!"), and no picture ever arrives, so the house ad is not shown here.
class WebAds final : public Ads, public Pictures {
public:
    explicit WebAds(std::vector<Reply>& replies) : replies_(replies) {}
    void start(const std::string&) override {}
    void add_banner(const std::string&, int) override {
        replies_.push_back({Channel::Social, {{"type", "banner_load"}, {"loaded", false}}});
    }
    void move_banner(double, double) override {}
    void remove_banner() override {}
    std::pair<double, double> banner_size() override { return {0, 0}; }
    ImageId load(const std::string&) override { return next_++; }
    std::optional<std::pair<int, int>> loaded_size(ImageId) override { return std::nullopt; }

private:
    std::vector<Reply>& replies_;
    ImageId next_ = kFirstPictureId;
};

}  // namespace quorl
