// The Difficulty screen: three choices and the start button.
#pragma once

#include "runtime/controls.h"

namespace quorl {

// Draws a title panel: a pale rounded box around a centred text.
void fun_RoundRect2(Game& game, Canvas& c, double y, const std::string& text);

class DifficultyChoice final : public Entity {
public:
    DifficultyChoice(Kind kind, std::string label);
    void on_create() override;
    void on_step() override;
    bool takes_touch() const override { return true; }
    bool takes_focus() const override { return true; }
    void on_release() override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override { out["text"] = text; }

    std::string text;

private:
    std::string label_;
};

class BtnStart final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnStart;
    BtnStart();

protected:
    void act() override;
};

class FunDifficulty final : public Entity {
public:
    static constexpr Kind kKind = Kind::FunDifficulty;
    FunDifficulty() : Entity(kKind, kNoImage) {}
    void draw_world(Canvas& c) override;
};

void register_difficulty_kinds();

}  // namespace quorl
