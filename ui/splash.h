// Start-up on the Splash screen: the studio logo fades in and out, then the
// same entity becomes the start-up controller, which shows the game's logo,
// sets every start-up value and, 80 frames later, loads the saved progress.
#pragma once

#include "runtime/entity.h"

namespace quorl {

class beforeSplash final : public Entity {
public:
    static constexpr Kind kKind = Kind::beforeSplash;
    beforeSplash();
    void on_create() override;
    void on_step() override;
    void dump_fields(Json& out) const override;

    // 1 rising, 2 falling, 3 done.
    double change = 0;
};

class SplashCtl final : public Entity {
public:
    static constexpr Kind kKind = Kind::SplashCtl;
    SplashCtl();
    void on_create() override;
    void on_step() override;
    void on_alarm(int n) override;
};

void register_splash_kinds();

}  // namespace quorl
