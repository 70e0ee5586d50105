#include "platform/desktop/desktop_net.h"

#include "platform/desktop/service_requests.h"

namespace quorl {

DesktopNet::DesktopNet(DesktopNetOptions o, Log& log, std::vector<Reply>& replies)
    : fetcher_(160, nullptr, o.own),
      browser_(log, std::move(o.open_link)),
      http_(fetcher_, replies, o.data_dir.empty() ? "" : pictures_folder(o.data_dir)),
      // The game's own service has a new port at each start: its sign-in
      // is kept under a name of its own.
      game_(fetcher_, replies, browser_, log,
            {o.studio_host, o.leaderboard, o.data_dir, o.own.origin.empty() ? "" : kOwnServiceKey, std::move(o.tell),
             o.decode_picture}),
      analytics_(fetcher_, log, o.studio_host, [this] { return game_.token(); }),
      pictures_(fetcher_, log, o.decode_picture, std::move(o.picture_kept)),
      ads_(fetcher_, browser_, log, replies, {o.studio_host, o.decode_picture, std::move(o.forget_picture)},
           o.window ? std::move(o.window) : DesktopAds::Metrics([] { return WindowMetrics{}; })),
      social_(std::move(o.social), fetcher_, browser_, log) {
    if (!o.studio_authorities.empty()) fetcher_.trust(studio_link(o.studio_host, ""), o.studio_authorities);
}

void DesktopNet::attach(Platform& p) {
    p.http = &http_;
    p.analytics = &analytics_;
    p.game = &game_;
    p.browser = &browser_;
    p.pictures = &pictures_;
    p.ads = &ads_;
    p.social = &social_;
}

}  // namespace quorl
