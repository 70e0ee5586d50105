// Advertising: the banner that comes and goes in the display's corner, and
// the studio's house ad, fetched once per run for online players and shown
// on the Ad screen with its countdown.
#pragma once

#include "runtime/controls.h"

namespace quorl {

class persistent;

// Made by the start-up controller on Splash. It lives for the whole run, as
// `persistent` does, so that its cycle runs on every screen: nothing for the
// first 5 frames, then the banner shown 1500 frames and hidden 1500, in turn.
class Banner final : public Entity {
public:
    static constexpr Kind kKind = Kind::Banner;
    Banner() : Entity(kKind, kNoImage) {}
    bool lives_whole_run() const override { return true; }
    void on_create() override;
    void on_alarm(int n) override;
    void on_reply(const Reply& r) override;
};

inline constexpr double kBannerFirst = 5, kBannerCycle = 1500;
inline constexpr int kBannerSizeType = 1;

// The house ad's fetch, in `persistent`'s step hook after the claim step:
// once per run, on the first frame off Splash with `online` 1.
void house_ad_step(persistent& p);
// `persistent`'s HTTP reply hook: the target query's answer.
void house_ad_reply(persistent& p, const Reply& r);

// The house ad is ready to be shown: its picture has arrived and its target
// is known. Before that the Ad screen shows the game's own card instead.
bool house_ad_ready(const Game& g);
// Whether the run that ends now goes by the house ad before Results: for an
// online player, one counted run in four, after three without (when the ad
// counter comes down to 0), and only when the ad is ready.
bool house_ad_due(const Game& g);

// On Ad: the house ad with its countdown. A claimed tap on the ad opens its
// target; the screen leaves for Results after 10 seconds at the latest.
class AdView final : public ClaimedButton {
public:
    static constexpr Kind kKind = Kind::AdView;
    AdView();
    void on_create() override;
    void on_alarm(int n) override;
    void on_step() override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    double seconds = 10;

protected:
    void act() override;

private:
    void draw_waiting(Canvas& c) const;
};

// Below the ad, in the screen layer: a claimed tap leaves for Results.
class CloseAd final : public ClaimedButton {
public:
    static constexpr Kind kKind = Kind::CloseAd;
    CloseAd();
    void on_create() override;
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;

protected:
    void act() override;
};

// "Closing in N seconds", with no singular.
std::string closing_text(double seconds);

void register_advertising_kinds();

}  // namespace quorl
