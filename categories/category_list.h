// The Categories screen: the list of categories with their star locks, best
// scores and medals, scrolled by flicks and drags.
#pragma once

#include <memory>

#include "online/social_login.h"
#include "runtime/controls.h"

namespace quorl {

struct CategoryInfo {
    const char* name;
    int index;  // slot in the lists of 50, and the icon's frame
    int stars_needed;
};
// In list order.
extern const CategoryInfo kCategories[7];

class CategoryFun final : public Entity {
public:
    static constexpr Kind kKind = Kind::CategoryFun;
    CategoryFun() : Entity(kKind, kNoImage) {}
    void on_create() override;
    void on_step() override;
    void on_any_press() override;
    void on_any_release() override;
    void on_held() override;
    void on_alarm(int n) override;
    // A drag, or a release that flicks the list, is a scroll and no tap.
    bool gesture_holds_touch() const override;
    void dump_fields(Json& out) const override;

    // The scroll origin the anchor (the controller's own y) asks for.
    double scroll_target() const;

    double yy = 0, height = 0;
    double swipe = 0, swipe_time = 0;
    double mouse_xx = 0, mouse_yy = 0;

    // Invitations: the login poll (its `loggedin`, on alarm 0) and the invite
    // result map, which lives for this visit of the screen.
    SocialLoginPoll login;
    std::shared_ptr<Json> map;
    // An unlock button was tapped: invite friends, logging in first.
    void invite();

private:
    void send_invite();
    // Each friend an invitation went to is a star, kept at once.
    void count_invited();

    double clamp_anchor(double v) const;
    // Scrolls the list so that a control of it shows whole.
    void show(const Entity& control);
    // Whether a release at (rx, ry) ends the current gesture as a flick.
    bool flick(double rx, double ry) const;

    // The current touch has scrolled the list (set by a drag or a flick).
    bool scrolled_ = false;
};

// Adds a row to the list: run for the list controller.
void fun_CategoryAdd(CategoryFun& list, const std::string& name, int index, int stars_needed);

class Category final : public Entity {
public:
    static constexpr Kind kKind = Kind::Category;
    Category();
    void on_create() override;
    void on_step() override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    std::string Quiz;
    int Icon = 0;
    double Locked = 0;
    EntityId unlock = 0;
    // The category's question bank failed its checks: the row offers nothing.
    bool damaged = false;
};

class CategoryPlay final : public ClaimedWorldButton {
public:
    static constexpr Kind kKind = Kind::CategoryPlay;
    CategoryPlay();
    void dump_fields(Json& out) const override;

    std::string Quiz;
    int QuizNo = 0;

protected:
    void act() override;
};

class CategoryUnlock final : public ClaimedWorldButton {
public:
    static constexpr Kind kKind = Kind::CategoryUnlock;
    CategoryUnlock();

protected:
    void act() override;
};

// The band under the list, where the banner ad sits: rows pass under it as
// they pass under the top bar, so the banner never covers one of their
// buttons. It shows the player's stars, which open the locked rows.
inline constexpr double kListFooterTop = 1200;  // its shadow; the band from 1210

class ListFooter final : public Entity {
public:
    static constexpr Kind kKind = Kind::ListFooter;
    ListFooter();
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
};

void register_category_kinds();

}  // namespace quorl
