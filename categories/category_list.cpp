#include "categories/category_list.h"

#include <algorithm>
#include <cmath>

#include "online/share_links.h"
#include "online/usage.h"
#include "platform/number_text.h"
#include "quiz/question_bank.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"
#include "ui/focus.h"

namespace quorl {

const CategoryInfo kCategories[7] = {
    {"Easter Special", 7, 0}, {"Football", 0, 0},           {"Food", 4, 0}, {"Nollywood", 2, 0},
    {"Politics & History", 3, 0}, {"Music", 1, 3}, {"Fashion", 5, 6},
};

namespace {

constexpr double kFirstRow = 110, kRowStep = 177, kBaseHeight = 287;
constexpr double kTopAnchor = 500, kBottomMargin = 750;
// Each frame the scroll origin closes this share of its distance to the anchor's.
constexpr double kFollow = 0.25;
// Design units one notch of a mouse wheel moves the anchor.
constexpr double kWheelStep = 48;
// A row the keyboard's focus goes to is scrolled clear of the top bar and the
// band under the list, with room for its ring.
constexpr double kTopBar = 96, kRingRoom = 16;

}  // namespace

void fun_CategoryAdd(CategoryFun& list, const std::string& name, int index, int stars_needed) {
    auto* row = list.game().create<Category>(0, list.yy);
    row->Quiz = name;
    row->Icon = index;
    row->Locked = stars_needed;
    row->damaged = find_bank(list.game(), name) == nullptr;
    list.height += kRowStep;
    list.yy += kRowStep;
}

void CategoryFun::on_create() {
    if (game().platform.social) game().platform.social->init();
    login.start(game());
    map = std::make_shared<Json>(Json::object());
    swipe = 0;
    swipe_time = 100;
    yy = kFirstRow;
    height = kBaseHeight;
    for (const CategoryInfo& c : kCategories) fun_CategoryAdd(*this, c.name, c.index, c.stars_needed);
    game().scroll_y = scroll_target();
}

double CategoryFun::clamp_anchor(double v) const {
    return std::clamp(v, kTopAnchor, std::max(kTopAnchor, height - kBottomMargin));
}

// How the view follows the anchor: the anchor's range maps onto the list's
// own scroll range, the highest anchor showing the top of the list and the
// lowest its end (the list's height, with room under the last row). So a
// finger moving down moves the rows down, as on a phone, and the list never
// shows space beyond its ends. The origin eases towards its target, which
// also keeps a drag (whose anchor is the finger's world point, itself moved by
// the origin) steady instead of see-sawing.
double CategoryFun::scroll_target() const {
    double low = kTopAnchor, high = std::max(kTopAnchor, height - kBottomMargin);
    double range = std::max(0.0, height - 1280);
    if (high <= low) return 0;
    return (high - std::clamp(y, low, high)) / (high - low) * range;
}

void CategoryFun::invite() {
    if (login.ready(*this, 0)) send_invite();
}

void CategoryFun::on_alarm(int n) {
    if (n == 0 && login.poll(*this, 0)) send_invite();
}

void CategoryFun::send_invite() {
    Game& g = game();
    if (g.platform.social) g.platform.social->invite(invite_args(g.settings), map);
}

// The client hands the outcome over whole, between frames. The stars are
// saved right away: a player who quits before the next run keeps them.
void CategoryFun::count_invited() {
    if (map->empty()) return;
    auto to = map->find("to");
    std::size_t invited = to != map->end() && to->is_array() ? to->size() : 0;
    *map = Json::object();
    if (invited == 0) return;
    gs().stars += double(invited);
    fun_save(game());
}

void CategoryFun::on_step() {
    Game& g = game();
    count_invited();
    if (swipe == 1) swipe_time -= 5;
    // The mark lasts as long as the touch, its release included.
    if (!g.down()) scrolled_ = false;
    if (g.wheel() != 0) y = clamp_anchor(y + g.wheel() * kWheelStep);
    if (Entity* row = focus_moved_to(g); row && !row->screen_layer()) show(*row);
    double target = scroll_target();
    double& s = g.scroll_y;
    s += (target - s) * kFollow;
    if (std::abs(target - s) < 0.5) s = target;
}

void CategoryFun::on_any_press() {
    swipe = 1;
    mouse_xx = game().mouse_x();
    mouse_yy = game().mouse_y();
}

void CategoryFun::on_held() {
    if (swipe_time < 0) {
        y = clamp_anchor(game().mouse_y());
        scrolled_ = true;
    }
}

// Moves the anchor so that the scroll origin it asks for shows the control
// whole: scroll_target turned round.
void CategoryFun::show(const Entity& control) {
    double low = kTopAnchor, high = std::max(kTopAnchor, height - kBottomMargin);
    double range = std::max(0.0, height - 1280);
    if (high <= low || range <= 0) return;
    double s = scroll_target();
    s = std::min(s, control.y - kTopBar - kRingRoom);
    s = std::max(s, control.y + control.height() - kListFooterTop + kRingRoom);
    s = std::clamp(s, 0.0, range);
    y = high - s / range * (high - low);
}

bool CategoryFun::flick(double rx, double ry) const {
    return swipe_time > 0 && std::abs(rx - mouse_xx) < 250 && std::abs(ry - mouse_yy) > 50;
}

// Asked before this controller's own any-release hook has run, the flick is
// judged from the gesture as it stands; once it has run, the mark answers.
bool CategoryFun::gesture_holds_touch() const {
    const Game& g = game();
    return scrolled_ || (swipe == 1 && g.released() && flick(g.mouse_x(), g.mouse_y()));
}

void CategoryFun::on_any_release() {
    double rx = game().mouse_x(), ry = game().mouse_y();
    if (flick(rx, ry)) {
        double dy = ry - mouse_yy;
        // A quick short flick moves less than a slow one, and may move back.
        y = clamp_anchor(y + 1.5 * dy + (dy > 0 ? -swipe_time : swipe_time));
        scrolled_ = true;
    }
    swipe = 0;
    swipe_time = 80;
}

void CategoryFun::dump_fields(Json& out) const {
    out["yy"] = yy;
    out["height"] = height;
    out["swipe"] = swipe;
    out["swipe_time"] = swipe_time;
    out["mouse_xx"] = mouse_xx;
    out["mouse_yy"] = mouse_yy;
    out["loggedin"] = login.loggedin;
    out["map"] = *map;
}

Category::Category() : Entity(kKind, art_ids().category_row) { depth = 5; }

void Category::on_create() {
    hold_frame(0);
    unlock = game().create(Kind::CategoryUnlock, x, y)->id;
}

void Category::on_step() {
    if (damaged) {
        hold_frame(0);
        game().destroy(unlock);
        unlock = 0;
        return;
    }
    double stars = gs().stars;
    if (stars < Locked) {
        hold_frame(Locked - stars >= 10 ? 1 : 0);
        return;
    }
    if (frame() == 2) return;
    hold_frame(2);
    game().destroy(unlock);
    unlock = 0;
    auto* play = game().create<CategoryPlay>(x, y);
    play->Quiz = Quiz;
    play->QuizNo = Icon;
}

void Category::draw_world(Canvas& c) {
    draw_self(c);
    const GameState& s = gs();
    if (frame() == 2)
        c.draw_text(x + 260, y + 80, Quiz, {Font::Bold, 34, rgb(0x0099CC), Align::Left, true, 200, 42});
    else if (damaged)
        c.draw_text(x + 260, y + 80, Quiz + "#is not available", {Font::Bold, 34, rgb(0x87ACBA), Align::Left, true, 420, 42});
    else
        c.draw_text(x + 260, y + 80, "You need " + number_text(Locked - s.stars) + "#to unlock",
                    {Font::Bold, 34, rgb(0x87ACBA), Align::Left, true, 300, 42});
    c.draw_image(art_ids().category_icons, Icon, x, y);
    std::size_t slot = std::size_t(std::clamp(Icon, 0, kCategorySlots - 1));
    if (s.CategoryScore[slot] > 0) {
        c.draw_text(x + 620, y + 120, number_text(s.CategoryScore[slot]),
                    {Font::Regular, 24, rgb(0x87ACBA), Align::Right});
        int medal = std::clamp(int(s.CategoryMedal[slot]) - 1, 0, 4);
        if (s.CategoryMedal[slot] >= 1) c.draw_image(art_ids().category_medals, medal, x, y);
    }
}

void Category::dump_fields(Json& out) const {
    out["Quiz"] = Quiz;
    out["Icon"] = Icon;
    out["Locked"] = Locked;
    out["unlock"] = unlock;
    out["damaged"] = damaged;
}

CategoryPlay::CategoryPlay() : ClaimedWorldButton(kKind, art_ids().category_play) {}

void CategoryPlay::act() {
    UsageEvent(game(), Quiz);
    GameState& s = gs();
    s.points = 0;
    s.quiz = Quiz;
    s.quizno = QuizNo;
    game().switch_to(Screen::Difficulty);
}

void CategoryPlay::dump_fields(Json& out) const {
    ClaimedButton::dump_fields(out);
    out["Quiz"] = Quiz;
    out["QuizNo"] = QuizNo;
}

CategoryUnlock::CategoryUnlock() : ClaimedWorldButton(kKind, art_ids().category_unlock) {}

// In guest play the button only shows its pressed look; unlocking by
// invitation needs online play.
void CategoryUnlock::act() {
    if (gs().online != 1) return;
    UsageEvent(game(), "Unlock Quiz");
    if (auto* list = game().first<CategoryFun>()) list->invite();
}

ListFooter::ListFooter() : Entity(kKind, art_ids().list_footer) { depth = 10; }

void ListFooter::draw_screen(Canvas& c) {
    // Its bounds follow the scroll origin, as the top bar's do, so that it
    // shields the rows under it from touches.
    y = game().scroll_y + ystart;
    c.draw_image(image, 0, xstart, ystart);
    const double stars = gs().stars;
    c.draw_text(32, ystart + 45, "Your stars: " + number_text(stars),
                {Font::Bold, 26, rgb(0x87ACBA), Align::Left, true});
}

void register_category_kinds() {
    Game::register_kind<CategoryFun>();
    Game::register_kind<Category>();
    Game::register_kind<CategoryPlay>();
    Game::register_kind<CategoryUnlock>();
    Game::register_kind<ListFooter>();
}

}  // namespace quorl
