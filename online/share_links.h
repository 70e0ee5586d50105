// What a share says and where it goes: the share image, the feed post, the
// tweet and the share page, for a finished run or as a generic invitation.
#pragma once

#include <string>

#include "platform/interfaces.h"
#include "runtime/settings.h"

namespace quorl {

// A finished run as the share texts tell it; none for the generic texts.
struct SharedRun {
    double points = 0;
    std::string quiz;      // the category name
    std::string ranktext;  // the rank title
};

// The host that links for another person name: the public studio host, else
// the studio web host when others can reach it; empty when neither is
// (the game's own service on 127.0.0.1).
std::string shared_studio_host(const Settings& s);

// The studio's picture of a score ("I scored 22.50pts on Football quiz!") or
// of the game's title; empty when there is no shared studio host.
std::string share_image_link(const Settings& s, const SharedRun* run);
// The same picture of a run from the studio web host, whoever can reach it:
// what the player saves on their own computer to attach to a post.
std::string own_card_link(const Settings& s, const SharedRun& run);
// The five keys of the feed dialog; with no share image, the four without
// "picture".
Json feed_keys(const Settings& s, const SharedRun* run);
// The tweet compose page with its status.
std::string tweet_link(const Settings& s, const SharedRun* run);
// The third network's share page: the share image's link encoded once more
// for a run, the sponsor's product site otherwise (and when there is no
// share image).
std::string share_page_link(const Settings& s, const SharedRun* run);

// The invitation that unlocks categories: {"title", "message", "icon", "data"},
// without "icon" when there is no shared studio host.
Json invite_args(const Settings& s);

}  // namespace quorl
