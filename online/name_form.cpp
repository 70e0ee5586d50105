#include "online/name_form.h"

#include <cmath>

#include "online/player_name.h"
#include "online/reply_fields.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

namespace {

constexpr Color kFormBlue = rgb(0x0099CC);
constexpr Color kHintGrey = rgb(0x9BB7C2);
constexpr int kFormSize = 30;
// Room the field's pencil keeps at its right end.
constexpr double kFieldEnd = 80;

bool confirmed(const Json& body) {
    auto it = body.find("status");
    if (it == body.end()) return false;
    return it->is_boolean() ? it->get<bool>() : it->is_number() && it->get<double>() != 0;
}

}  // namespace

// A value too wide for its box (a long name in wide letters) is drawn
// smaller rather than run over the box's end.
void draw_form_control(Canvas& c, const Entity& e, const std::string& label, const std::string& value,
                       const std::string& hint) {
    e.draw_self(c);
    c.draw_text(e.x + 20, e.y - 60, label, {Font::Regular, kFormSize, kFormBlue, Align::Left});
    const std::string& shown = value.empty() ? hint : value;
    double room = e.width() - 40 - kFieldEnd;
    double wide = e.game().measure.text_width(shown, Font::Regular, kFormSize);
    int size = wide > room ? std::max(16, int(std::floor(kFormSize * room / wide))) : kFormSize;
    double y = e.y + 20 + (kFormSize - size) * 0.6;
    c.draw_text(e.x + 40, y, shown, {Font::Regular, size, value.empty() ? kHintGrey : kFormBlue, Align::Left});
}

TxtName::TxtName() : Entity(kKind, art_ids().form_field) {}

// The Profile form starts from the name the player has.
void TxtName::on_create() {
    hold_frame(0);
    text = "Name";
    input = game().screen() == Screen::Profile ? gs().name : "";
    request = 0;
}

void TxtName::on_release() {
    if (touch_is_for(*this)) request = game().platform.dialogs->text_input(kNamePrompt, input);
}

// Only the answer to this field's own open input, confirmed and not empty.
void TxtName::on_reply(const Reply& r) {
    if (r.channel != Channel::Dialog || request == 0 || !r.body.is_object()) return;
    auto id = r.body.find("id");
    if (id == r.body.end() || !id->is_number() || id->get<double>() != request) return;
    request = 0;
    auto typed = r.body.find("text");
    if (!confirmed(r.body) || typed == r.body.end() || !typed->is_string()) return;
    std::string name = kept_name(typed->get<std::string>());
    if (!name.empty()) input = name;
}

void TxtName::draw_world(Canvas& c) { draw_form_control(c, *this, text, input, "Tap to type your name"); }

void TxtName::dump_fields(Json& out) const {
    out["text"] = text;
    out["input"] = input;
    out["request"] = request;
}

OptionSelector::OptionSelector(Kind kind, std::string label, std::vector<std::string> options)
    : Entity(kind, art_ids().form_selector), label_(std::move(label)), options_(std::move(options)) {}

void OptionSelector::on_create() {
    hold_frame(0);
    text = label_;
    index = 1;
    input = options_[0];
}

// Strictly inside a zone: a release on its inner edge steps nothing.
void OptionSelector::on_release() {
    if (!touch_is_for(*this)) return;
    double mx = game().mouse_x();
    int n = int(options_.size());
    if (mx > x && mx < x + kZone)
        index = index == 1 ? n : index - 1;
    else if (mx > x + width() - kZone && mx < x + width())
        index = index == n ? 1 : index + 1;
    else
        return;
    input = options_[std::size_t(index - 1)];
}

void OptionSelector::draw_world(Canvas& c) { draw_form_control(c, *this, text, input); }

void OptionSelector::dump_fields(Json& out) const {
    out["text"] = text;
    out["input"] = input;
    out["index"] = index;
}

SelGender::SelGender() : OptionSelector(kKind, "Gender", {"Male", "Female"}) {}

SelAge::SelAge()
    : OptionSelector(kKind, "Age", {"13-19", "20-24", "25-29", "30-34", "35-39", "40-44", "45+"}) {}

BtnContinue::BtnContinue() : PlainButton(kKind, art_ids().button_large, "Continue", LabelStyle::Large) {}

// A name of one character is refused; mode and online stay as they are.
// Online, the game service learns the new name too, and when it answers
// renames the name is kept only once it has.
void BtnContinue::act() {
    Game& g = game();
    if (!renaming.empty()) return;
    TxtName* field = g.first<TxtName>();
    if (!field || name_chars(field->input) <= 1) {
        g.platform.dialogs->message(kRealNameMessage);
        return;
    }
    if (gs().online == 1 && g.platform.game->rename(field->input)) {
        renaming = field->input;
        return;
    }
    gs().name = field->input;
    fun_save(g);
    g.switch_to(Screen::Main);
}

// While the service has the name, the button says so.
void BtnContinue::draw_world(Canvas& c) {
    if (renaming.empty()) return PlainButton::draw_world(c);
    draw_self(c);
    draw_label(c, *this, "Sending" + std::string(std::size_t(game().frame_number() / 20 % 4), '.'),
               LabelStyle::Large);
}

void BtnContinue::dump_fields(Json& out) const {
    PlainButton::dump_fields(out);
    out["renaming"] = renaming;
}

namespace {

// The name as the game keeps it; saved when it changed, and always when the
// form is accepted.
void keep_name(Game& g, const std::string& name, bool accepted = false) {
    std::string kept = kept_name(name);
    bool changed = !kept.empty() && kept != g.state.name;
    if (changed) g.state.name = kept;
    if (changed || accepted) fun_save(g);
}

}  // namespace

void take_renamed(Game& g, const Reply& r) {
    if (r.channel != Channel::Social || text_field(r.body, "type") != "renamed") return;
    BtnContinue* form = g.first<BtnContinue>();
    bool waited = form && !form->renaming.empty();
    if (waited) form->renaming.clear();
    std::string name = text_field(r.body, "name");
    if (flag_field(r.body, "ok")) {
        keep_name(g, name, waited);
        if (waited) g.switch_to(Screen::Main);
        return;
    }
    // Not reached: the typed name is kept here, and goes when the service is back.
    if (flag_field(r.body, "pending")) {
        if (!waited) return;
        keep_name(g, name, true);
        g.platform.dialogs->message(kRenameLaterMessage);
        g.switch_to(Screen::Main);
        return;
    }
    keep_name(g, name);
    std::string why = text_field(r.body, "error");
    g.platform.dialogs->message(why.empty() ? "The game service did not take that name." : why);
    if (TxtName* field = g.first<TxtName>(); field && waited) field->input = g.state.name;
}

void BtnProfile::act() { game().switch_to(Screen::Profile); }

void register_name_form_kinds() {
    Game::register_kind<TxtName>();
    Game::register_kind<SelGender>();
    Game::register_kind<SelAge>();
    Game::register_kind<BtnContinue>();
    Game::register_kind<BtnProfile>();
}

}  // namespace quorl
