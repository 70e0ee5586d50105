// The Results screen: the rewards of a finished run, settled once on entry,
// and the summary with its medal.
#pragma once

#include "runtime/controls.h"

namespace quorl {

struct MedalTier {
    int tier;
    double from;  // points from which this tier holds
    const char* toptext;
    const char* ranktext;
};
const MedalTier& medal_tier(double points);

// Settles a finished run's rewards into GameState and saves; true when the
// run earned a star.
bool settle_run(Game& g);

class FunResults final : public Entity {
public:
    static constexpr Kind kKind = Kind::FunResults;
    FunResults() : Entity(kKind, kNoImage) {}
    void on_create() override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;
    // Back closes the answers' overlay first (quiz/review.h).
    void on_back() override;

    double Right = 0;
    std::string toptext, ranktext;
    int tier = 1;
    ImageId medal = kNoImage;
};

class Medal final : public Entity {
public:
    static constexpr Kind kKind = Kind::Medal;
    Medal() : Entity(kKind, kNoImage) {}
    void on_create() override;
    void on_step() override;
    void on_animation_end() override;
    void on_alarm(int n) override;

private:
    bool grown_ = false;
};

class BigStar final : public Entity {
public:
    static constexpr Kind kKind = Kind::BigStar;
    BigStar();
    void on_animation_end() override;
};

class BtnResultLeader final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnResultLeader;
    BtnResultLeader();
    void on_create() override;

protected:
    void act() override;
};

class BtnPlayAgain final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnPlayAgain;
    BtnPlayAgain();

protected:
    void act() override;
};

void register_results_kinds();

}  // namespace quorl
