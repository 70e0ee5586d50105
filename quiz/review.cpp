#include "quiz/review.h"

#include <algorithm>

#include "quiz/question_report.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

// Over everything of the world layer, as the share overlay stands.
constexpr int kCardDepth = -900, kButtonDepth = -902;

constexpr Kind kOverlay[] = {Kind::ReviewPrev, Kind::ReviewNext, Kind::ReviewReport, Kind::ReviewReason,
                             Kind::ReviewClose, Kind::ReviewCard};

constexpr double kLeftX = 104, kRightX = 404, kMidX = 254, kRow1 = 760, kRow2 = 870, kRow3 = 980;
constexpr const char* kPrompt = "Anything to add? (optional)";

constexpr Color kGrey = rgb(0x808080), kBlue = rgb(0x0099CC), kGreen = rgb(0x669900), kRed = rgb(0xCC3333),
                kOrange = rgb(0xFF8800);

const RunRecord* run_of(const Game& g) { return g.run_record.get(); }

int asked_count(const Game& g) {
    const RunRecord* r = run_of(g);
    return r ? int(r->asked.size()) : 0;
}

AskedQuestion* question_at(Game& g, int n) {
    if (!g.run_record || n < 1 || n > asked_count(g)) return nullptr;
    return &g.run_record->asked[std::size_t(n) - 1];
}

bool confirmed(const Json& body) {
    auto it = body.find("status");
    if (it == body.end()) return false;
    return it->is_boolean() ? it->get<bool>() : it->is_number() && it->get<double>() != 0;
}

// An answer on one line of the card: smaller when the card's width asks for it.
void draw_answer(Canvas& c, Game& g, double y, const std::string& text, Color colour) {
    constexpr double kRoom = 620;
    int size = 30;
    double w = g.measure.text_width(text, Font::Bold, size);
    if (w > kRoom) size = std::max(18, int(size * kRoom / w));
    c.draw_text(384, y + (30 - size) / 2.0, text, {Font::Bold, size, colour, Align::Center});
}

void place(Entity* e, double x, double y, bool shown) {
    if (!e) return;
    e->x = x, e->y = y;
    e->visible = shown;
}

}  // namespace

bool in_review(Kind k) {
    for (Kind o : kOverlay)
        if (o == k) return true;
    return false;
}

bool review_open(Game& g) { return g.exists(Kind::ReviewCard); }

void open_review(Game& g) {
    if (review_open(g) || asked_count(g) == 0) return;
    auto* card = g.create<ReviewCard>(0, 0);
    g.create(Kind::ReviewPrev, kLeftX, kRow1);
    g.create(Kind::ReviewNext, kRightX, kRow1);
    g.create(Kind::ReviewReport, kLeftX, kRow2);
    for (int r = 0; r < 4; ++r) {
        auto* b = g.create<ReviewReason>(r % 2 ? kRightX : kLeftX, r < 2 ? kRow1 : kRow2);
        b->Reason = r;
        b->text = kReportReasons[r].label;
    }
    g.create(Kind::ReviewClose, kRightX, kRow2);
    card->show(1);
}

void close_review(Game& g) {
    for (Kind k : kOverlay) g.destroy_all(k);
}

BtnAnswers::BtnAnswers() : PlainButton(kKind, art_ids().button_small, "Review Answers", LabelStyle::Small) {}

// Guests and online players alike; a Results with no run behind it has nothing to show.
void BtnAnswers::on_create() {
    PlainButton::on_create();
    visible = asked_count(game()) > 0;
}

void BtnAnswers::act() {
    if (!visible) return;
    hold_frame(0);
    open_review(game());
    game().discard_input();
}

ReviewCard::ReviewCard() : Entity(kKind, art_ids().notice_shade) { depth = kCardDepth; }

void ReviewCard::show(int question) {
    int n = asked_count(game());
    if (n == 0) return;
    Question = ((question - 1) % n + n) % n + 1;
    choose(false);
}

void ReviewCard::choose(bool now_choosing) {
    Game& g = game();
    choosing = now_choosing;
    if (!choosing) request = 0, reason = -1;
    const AskedQuestion* q = question_at(g, Question);
    bool reportable = q && q->reported.empty();
    place(g.first(Kind::ReviewPrev), kLeftX, kRow1, !choosing);
    place(g.first(Kind::ReviewNext), kRightX, kRow1, !choosing);
    place(g.first(Kind::ReviewReport), kLeftX, kRow2, !choosing && reportable);
    g.each(Kind::ReviewReason, [&](Entity& e) { e.visible = choosing && request == 0; });
    if (auto* close = static_cast<ReviewClose*>(g.first(Kind::ReviewClose))) {
        place(close, choosing ? kMidX : kRightX, choosing ? kRow3 : kRow2, true);
        close->text = choosing ? "Cancel" : "Close";
    }
}

void ReviewCard::reason_chosen(int r) {
    Game& g = game();
    if (!choosing || request != 0 || r < 0 || r > 3) return;
    reason = r;
    request = g.platform.dialogs->text_line(kPrompt, "", kReportTextChars);
    choose(true);
}

void ReviewCard::back() {
    if (choosing) choose(false);
    else close_review(game());
}

// Only the answer to this card's own open input. Confirmed, the report goes
// with the line typed (which may be empty); cancelled, nothing is reported.
void ReviewCard::on_reply(const Reply& r) {
    if (r.channel != Channel::Dialog || request == 0 || !r.body.is_object()) return;
    auto id = r.body.find("id");
    if (id == r.body.end() || !id->is_number() || id->get<double>() != request) return;
    Game& g = game();
    AskedQuestion* q = question_at(g, Question);
    if (confirmed(r.body) && q && reason >= 0 && g.run_record) {
        auto typed = r.body.find("text");
        std::string line = typed != r.body.end() && typed->is_string() ? report_line(typed->get<std::string>()) : "";
        q->reported = kReportReasons[reason].code;
        report_question(g, report_json(g.run_record->bank, *q, q->reported, line));
    }
    choose(false);
}

void ReviewCard::draw_world(Canvas& c) {
    Game& g = game();
    draw_veil(c, x, y);
    c.fill_round_rect(44, kCardTop, 724, kCardBottom, 30, kWhite);
    const AskedQuestion* q = question_at(g, Question);
    if (!q) return;
    c.draw_text(384, kCardTop + 30, "Question " + std::to_string(Question) + " of " + std::to_string(asked_count(g)),
                {Font::Bold, 34, kBlue, Align::Center});
    c.draw_text(384, kCardTop + 80, g.run_record->bank, {Font::Regular, 24, kGrey, Align::Center});
    c.draw_text(384, kCardTop + 130, q->question, {Font::Light, 30, rgb(0x000000), Align::Center, false, 600, 42});
    c.draw_text(384, 500, "Your answer", {Font::Regular, 24, kGrey, Align::Center});
    if (!q->answered) draw_answer(c, g, 532, "Time ran out", kOrange);
    else draw_answer(c, g, 532, q->given, q->given == q->correct ? kGreen : kRed);
    c.draw_text(384, 590, "Right answer", {Font::Regular, 24, kGrey, Align::Center});
    draw_answer(c, g, 622, q->correct, kBlue);
    std::string status;
    Color colour = kGrey;
    if (choosing) {
        status = request != 0 ? "Add a note, or leave it empty" : "What is wrong with this question?";
        colour = kBlue;
    } else if (!q->reported.empty()) {
        for (const ReportReason& r : kReportReasons)
            if (q->reported == r.code) status = std::string("Reported: ") + r.label + ". Thank you!";
        colour = kGreen;
    } else {
        status = "Something wrong here? Report it.";
    }
    c.draw_text(384, 690, status, {Font::Regular, 26, colour, Align::Center});
}

void ReviewCard::dump_fields(Json& out) const {
    out["Question"] = Question;
    out["choosing"] = choosing;
    out["request"] = request;
    if (const AskedQuestion* q = question_at(game(), Question)) {
        out["entry"] = q->entry;
        out["question"] = q->question;
        out["given"] = q->answered ? Json(q->given) : Json();
        out["correct"] = q->correct;
        out["reported"] = q->reported;
    }
}

ReviewButton::ReviewButton(Kind kind, const char* label)
    : PlainButton(kind, art_ids().button_small, label, LabelStyle::Small) {
    depth = kButtonDepth;
}

// Every button of the card changes which buttons show, so the touch that
// acted goes no further this frame: a button shown in its place under the
// finger must not take the same release.
ReviewCard* ReviewButton::card() {
    hold_frame(0);  // the any-release hooks do not run after this
    game().discard_input();
    return game().first<ReviewCard>();
}

void ReviewPrev::act() {
    if (ReviewCard* c = card()) c->show(c->Question - 1);
}

void ReviewNext::act() {
    if (ReviewCard* c = card()) c->show(c->Question + 1);
}

void ReviewReport::act() {
    if (ReviewCard* c = card(); c && visible) c->choose(true);
}

void ReviewReason::act() {
    if (ReviewCard* c = card(); c && visible) c->reason_chosen(Reason);
}

void ReviewReason::dump_fields(Json& out) const {
    PlainButton::dump_fields(out);
    out["Reason"] = Reason;
}

void ReviewClose::act() {
    if (ReviewCard* c = card()) c->back();
}

void register_review_kinds() {
    Game::register_kind<BtnAnswers>();
    Game::register_kind<ReviewCard>();
    Game::register_kind<ReviewPrev>();
    Game::register_kind<ReviewNext>();
    Game::register_kind<ReviewReport>();
    Game::register_kind<ReviewReason>();
    Game::register_kind<ReviewClose>();
}

}  // namespace quorl
