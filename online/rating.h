// The rating prompt on the Rate screen.
#pragma once

#include "runtime/controls.h"

namespace quorl {

class RateApp final : public Entity {
public:
    static constexpr Kind kKind = Kind::RateApp;
    RateApp();
    void draw_world(Canvas& c) override;
};

class Later final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::Later;
    Later();

protected:
    void act() override;
};

class BtnRate final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnRate;
    BtnRate();

protected:
    void act() override;
};

void register_rating_kinds();

}  // namespace quorl
