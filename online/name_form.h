// The name form on the Profile screen: the player's name, gender and age, and
// "Continue", which keeps the name and goes on to Main. The menu's "Profile"
// entry opens it during online play.
#pragma once

#include <vector>

#include "runtime/controls.h"

namespace quorl {

// The form's own look: the control, its label above it and its value inside.
void draw_form_control(Canvas& c, const Entity& control, const std::string& label,
                       const std::string& value, const std::string& hint = "");

// A text field: a release over it opens the text input, whose reply fills it.
class TxtName final : public Entity {
public:
    static constexpr Kind kKind = Kind::TxtName;
    TxtName();
    void on_create() override;
    void on_release() override;
    void on_reply(const Reply& r) override;
    bool takes_touch() const override { return true; }
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    std::string text, input;
    // The open text input's request id; 0 for none.
    int request = 0;
};

// An option selector: the arrow zones at its two ends step back and forth
// through its options, wrapping round.
class OptionSelector : public Entity {
public:
    OptionSelector(Kind kind, std::string label, std::vector<std::string> options);
    void on_create() override;
    void on_release() override;
    bool takes_touch() const override { return true; }
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // Width of each arrow zone, in units from the selector's ends.
    static constexpr double kZone = 70;
    std::string text, input;
    int index = 1;  // of the current option, from 1

private:
    std::string label_;
    std::vector<std::string> options_;
};

class SelGender final : public OptionSelector {
public:
    static constexpr Kind kKind = Kind::SelGender;
    SelGender();
};

class SelAge final : public OptionSelector {
public:
    static constexpr Kind kKind = Kind::SelAge;
    SelAge();
};

// Keeps the name and goes on to Main. During online play, when the game
// service answers renames, it first waits for the service: a name it
// refuses is not kept, and its reason is shown.
class BtnContinue final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnContinue;
    BtnContinue();
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // The name sent to the service, while its answer is awaited; empty otherwise.
    std::string renaming;

protected:
    void act() override;
};

// The game service's answer to a rename ("renamed", on the social channel),
// whenever it comes: to the form waiting on Profile, or later, to a rename
// that went while the service could not be reached. The name the service
// keeps is the game's; a refusal says why.
void take_renamed(Game& g, const Reply& r);

// The menu's entry for the form.
class BtnProfile final : public MenuEntry {
public:
    static constexpr Kind kKind = Kind::BtnProfile;
    BtnProfile() : MenuEntry(kKind, "Profile") {}

protected:
    void act() override;
};

inline constexpr const char* kNamePrompt = "Please Enter Your Name";
inline constexpr const char* kRealNameMessage = "Please Enter Your Real Name";
inline constexpr const char* kRenameLaterMessage =
    "The game service could not be reached. Your new name is kept here and will be sent when it is back.";

void register_name_form_kinds();

}  // namespace quorl
