// The top bar with the active screen's title, and the entity that lives for
// the whole run and settles tap claims.
#pragma once

#include "runtime/entity.h"

namespace quorl {

class persistent final : public Entity {
public:
    static constexpr Kind kKind = Kind::persistent;
    persistent() : Entity(kKind, kNoImage) {}
    bool lives_whole_run() const override { return true; }
    void on_create() override;
    void on_step() override;
    void on_any_release() override;
    void on_reply(const Reply& r) override;
    void dump_fields(Json& out) const override;

    double ads = 0;
    // The house ad's target query, until its reply comes.
    std::optional<double> ad_request;

private:
    // The control whose accepted claim came from the press still held.
    EntityId press_claim_ = 0;
};

class Topbar final : public Entity {
public:
    static constexpr Kind kKind = Kind::Topbar;
    Topbar();
    void on_create() override;
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
    void dump_fields(Json& out) const override { out["text"] = text; }

    std::string text;
};

// The title of the active screen, by the screen table.
void fun_Topbar(Topbar& bar);
std::string screen_title(const GameState& s, Screen screen);

void register_topbar_kinds();

}  // namespace quorl

namespace quorl {

// The welcome panel of the Mode screen.
class ModeTitle final : public Entity {
public:
    static constexpr Kind kKind = Kind::ModeTitle;
    ModeTitle();
    void draw_world(Canvas& c) override;
};

}  // namespace quorl
