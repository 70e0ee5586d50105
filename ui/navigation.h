// Moving between screens: the back arrow with the Back key, and the
// drop-down menu with its entries.
#pragma once

#include <vector>

#include "runtime/controls.h"

namespace quorl {

// The back target of a screen, if it has a back arrow.
std::optional<Screen> back_target(Screen s);

class BtnTopBack final : public Entity {
public:
    static constexpr Kind kKind = Kind::BtnTopBack;
    BtnTopBack();
    void on_create() override;
    void on_press() override {
        if (touch_is_for(*this)) hold_frame(1);
    }
    void on_any_release() override {
        if (frame() != 0) hold_frame(0);
    }
    void on_release() override;
    void on_back() override;
    bool takes_focus() const override { return true; }
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
};

class BtnMenu final : public Entity {
public:
    static constexpr Kind kKind = Kind::BtnMenu;
    BtnMenu();
    void on_create() override { hold_frame(0); }
    void on_press() override { hold_frame(0); }
    void on_any_release() override;
    void on_back() override;
    bool takes_focus() const override { return true; }
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // The entries this button made while the menu is open.
    std::vector<EntityId> entries;
};

// Opens the menu on a release inside the button, closes it on any release.
void fun_Drop(BtnMenu& menu);
// Ends the entries the opening made.
void close_menu(BtnMenu& menu);

class BtnHome final : public MenuEntry {
public:
    static constexpr Kind kKind = Kind::BtnHome;
    BtnHome() : MenuEntry(kKind, "Home") {}

protected:
    void act() override;
};

class BtnMute final : public MenuEntry {
public:
    static constexpr Kind kKind = Kind::BtnMute;
    BtnMute() : MenuEntry(kKind, "Music") {}

protected:
    void act() override;
    std::string label() const override;
};

class BtnLogout final : public MenuEntry {
public:
    static constexpr Kind kKind = Kind::BtnLogout;
    BtnLogout() : MenuEntry(kKind, "Logout") {}

protected:
    void act() override;
};

void register_navigation_kinds();

}  // namespace quorl
