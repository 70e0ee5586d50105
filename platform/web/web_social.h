// The browser build's social client: the network's own web dialogs, each in
// a new tab through the link gate. The page cannot take a redirect back the
// way the desktop's loopback listener does, so the network's dialogs log the
// player in themselves (the status reads "AUTHORISED", and login asks for
// nothing), and an invitation's recipients are not read back: in the browser
// invitations earn no stars.
#pragma once

#include <string>

#include "platform/desktop/social_dialogs.h"
#include "platform/interfaces.h"

namespace quorl {

class WebSocial final : public Social {
public:
    // `page` is the game page's own address, where a dialog sends its tab
    // when the player is done.
    WebSocial(SocialOptions options, Browser& browser, std::string page)
        : options_(std::move(options)), browser_(browser), page_(std::move(page)) {}

    void init() override {}
    std::string status() override { return "AUTHORISED"; }
    void login(const std::vector<std::string>&) override {}
    void feed(const Json& keys) override { browser_.open(feed_dialog_link(options_, keys, page_)); }
    void invite(const Json& args, const std::shared_ptr<Json>&) override {
        browser_.open(invite_dialog_link(options_, args, page_));
    }

private:
    SocialOptions options_;
    Browser& browser_;
    std::string page_;
};

}  // namespace quorl
