// The game service and usage events of the web build: the studio service's
// API (docs/service-api.md) through the browser's fetch. Answers come back as
// the replies the desktop clients give, on the social channel.
#pragma once

#include <string>
#include <vector>

#include "platform/interfaces.h"
#include "platform/web/web_services.h"

namespace quorl {

class WebGameService final : public GameService, public Analytics {
public:
    // `api` is the service's origin, e.g. "http://127.0.0.1:8080".
    WebGameService(std::string api, std::string leaderboard, WebFetch& fetch, WebServices& page,
                   Storage& data, std::vector<Reply>& replies);

    // Checks a token kept from an earlier visit.
    void resume();

    bool signed_in() override { return !token_.empty() && accepted_; }
    bool available() override { return signed_in(); }
    void sign_in() override;
    void sign_out() override;
    void post_score(const std::string& leaderboard, double value) override;
    void show_leaderboards() override;
    void load_leaderboard(const std::string& leaderboard, int first, int last,
                          int filter) override;
    void load_picture(const std::string& player_id) override;
    int send_report(const Json& report) override;
    void event(const std::string& category, const std::string& label, double value) override;

private:
    using Done = WebFetch::Done;
    void call(const std::string& method, const std::string& path, const Json* body, Done done);
    void signed_in_as(const Json& player);
    std::string device_id();
    void forget_token();
    void reply(Json body) { replies_.push_back({Channel::Social, std::move(body)}); }

    std::string api_, leaderboard_;
    WebFetch& fetch_;
    WebServices& page_;
    Storage& data_;
    std::vector<Reply>& replies_;
    std::string token_;
    bool accepted_ = false;
    bool asking_ = false;
    int report_id_ = 0;
};

// Board names and player ids as the service spells them; anything else is
// never put into a path.
bool service_id_ok(const std::string& id);

}  // namespace quorl
