// On Results, the run's questions one at a time: what the player answered
// and the right answer, and a report of a question that seems wrong. The
// "Review Answers" button opens the overlay: a card over a dimmed screen with
// "Previous", "Next", "Report" and "Close"; "Report" shows the four reasons
// and "Cancel" in their place, and a reason asks for an optional line of
// text in the platform's text input before the report goes.
#pragma once

#include "runtime/controls.h"

namespace quorl {

class BtnAnswers final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnAnswers;
    BtnAnswers();
    void on_create() override;

protected:
    void act() override;
};

// The overlay's controller: the dimmed screen (which takes every touch that
// misses the card's buttons) and the card.
class ReviewCard final : public Entity {
public:
    static constexpr Kind kKind = Kind::ReviewCard;
    ReviewCard();
    bool takes_touch() const override { return true; }
    void on_reply(const Reply& r) override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // Shows question `question` (1 to the run's count, wrapping round).
    void show(int question);
    // The reasons in place of the question's buttons, or back.
    void choose(bool choosing);
    // A reason chosen: asks for the player's line.
    void reason_chosen(int reason);
    // Back: from the reasons to the question, from the question out.
    void back();

    int Question = 1;
    bool choosing = false;
    int request = 0;  // the open text input's id
    int reason = -1;  // the reason waiting for the player's line

    static constexpr double kCardTop = 130, kCardBottom = 1090;
};

class ReviewButton : public PlainButton {
public:
    ReviewButton(Kind kind, const char* label);

protected:
    // The card, once this button's touch is spent (see review.cpp).
    ReviewCard* card();
};

class ReviewPrev final : public ReviewButton {
public:
    static constexpr Kind kKind = Kind::ReviewPrev;
    ReviewPrev() : ReviewButton(kKind, "Previous") {}

protected:
    void act() override;
};

class ReviewNext final : public ReviewButton {
public:
    static constexpr Kind kKind = Kind::ReviewNext;
    ReviewNext() : ReviewButton(kKind, "Next") {}

protected:
    void act() override;
};

class ReviewReport final : public ReviewButton {
public:
    static constexpr Kind kKind = Kind::ReviewReport;
    ReviewReport() : ReviewButton(kKind, "Report") {}

protected:
    void act() override;
};

// One of the four reasons; `Reason` indexes kReportReasons.
class ReviewReason final : public ReviewButton {
public:
    static constexpr Kind kKind = Kind::ReviewReason;
    ReviewReason() : ReviewButton(kKind, "") {}
    void dump_fields(Json& out) const override;

    int Reason = 0;

protected:
    void act() override;
};

// "Close" under the question, "Cancel" under the reasons.
class ReviewClose final : public ReviewButton {
public:
    static constexpr Kind kKind = Kind::ReviewClose;
    ReviewClose() : ReviewButton(kKind, "Close") {}

protected:
    void act() override;
};

bool review_open(Game& g);
void open_review(Game& g);
void close_review(Game& g);
// Whether the kind is one of the overlay's, for the focus ring.
bool in_review(Kind kind);

void register_review_kinds();

}  // namespace quorl
