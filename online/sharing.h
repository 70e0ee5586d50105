// Sharing: the "Share" button and its overlay (the shade, its card and the
// three network buttons). On Results each network shares the finished run
// and closes the overlay; elsewhere (Main's social tab) they share a generic
// invitation to play and close nothing.
#pragma once

#include "online/social_login.h"
#include "runtime/controls.h"

namespace quorl {

// A plain button labelled "Share" on Results, the share badge of the social
// tab on Main. Hidden and inert in guest play.
class BtnShare final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnShare;
    BtnShare();
    void on_create() override;
    void draw_world(Canvas& c) override;

protected:
    void act() override;
};

// The whole screen, dimmed under the card; a release over it closes the
// overlay, and so does one on the card's close mark, where the keyboard taps
// it. A release on the rest of the card is a near miss of a network button
// and closes nothing.
class Shade final : public Entity {
public:
    static constexpr Kind kKind = Kind::Shade;
    Shade();
    bool takes_touch() const override { return true; }
    bool takes_focus() const override { return true; }
    void on_release() override;
    void draw_world(Canvas& c) override;

    // The close mark's place, on the screen, at the card's top right corner.
    static constexpr double kCloseX = 568, kCloseY = 410, kCloseSize = 64;

private:
    bool over_close_mark() const;
};

// The overlay's card, with its words and the shade's close mark; no
// behaviour of its own.
class ShadeSocial final : public Entity {
public:
    static constexpr Kind kKind = Kind::ShadeSocial;
    ShadeSocial();
    void on_create() override;
    void draw_world(Canvas& c) override;

    static constexpr double kCardX = 154, kCardY = 430;
};

// The three network buttons: release-only, with no pressed look.
class NetworkButton : public Entity {
public:
    NetworkButton(Kind kind, ImageId image, const char* caption);
    void on_create() override { hold_frame(0); }
    bool takes_touch() const override { return true; }
    bool takes_focus() const override { return true; }
    void on_release() override;
    void draw_world(Canvas& c) override;

protected:
    virtual void share() = 0;
    // On Results, after sharing: the whole overlay goes.
    void close_on_results();

private:
    const char* caption_;
};

class Facebook final : public NetworkButton {
public:
    static constexpr Kind kKind = Kind::Facebook;
    Facebook();
    void on_create() override;
    void on_alarm(int n) override;
    void dump_fields(Json& out) const override { out["loggedin"] = login_.loggedin; }

protected:
    void share() override;

private:
    void post();
    SocialLoginPoll login_;
};

class Twitter final : public NetworkButton {
public:
    static constexpr Kind kKind = Kind::Twitter;
    Twitter();

protected:
    void share() override;
};

// Shares to the third network's share page.
class Instagram final : public NetworkButton {
public:
    static constexpr Kind kKind = Kind::Instagram;
    Instagram();

protected:
    void share() override;
};

// With no studio host others can reach (only the game's own service), a
// share carries no picture; on Results this button, under the card, keeps
// the picture of the run as a PNG file on the player's computer instead, to
// attach to a post, and says where it went.
class SaveCard final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::SaveCard;
    SaveCard();
    void on_create() override;
    void on_reply(const Reply& r) override;
    void dump_fields(Json& out) const override;

    // Whether the overlay of this screen has it.
    static bool wanted(Game& g);
    static constexpr double kX = 254, kY = 750;
    // The save's request id, until its reply; 0 for none.
    int request = 0;

protected:
    void act() override;
};

// Opens the overlay unless one is open already.
void open_share_overlay(Game& g);
void close_share_overlay(Game& g);

void register_sharing_kinds();

}  // namespace quorl
