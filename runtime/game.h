// The runtime: screens, entities and the frame that runs their hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/art_catalog.h"
#include "platform/input.h"
#include "runtime/entity.h"
#include "runtime/settings.h"

namespace quorl {

// The one random generator that every draw of the game comes from.
class Rng {
public:
    // With a fixed base, every reseed takes the next seed of a sequence made
    // from it, so a scripted run repeats exactly.
    void fix_seed(std::uint64_t base) { fixed_ = true, base_ = base; }
    void reseed(TimeSource& clock);
    int below(int n);  // uniform in 0 .. n - 1
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_{12345};
    bool fixed_ = false;
    std::uint64_t base_ = 0, reseeds_ = 0;
};

using EntityFactory = std::unique_ptr<Entity> (*)();

// The question banks this run plays, read and checked once (quiz/question_bank.h).
struct QuestionBanks;
// The questions of the last run and the players' reports waiting to be sent
// (quiz/question_report.h). Neither is saved progress: data.ini knows
// nothing of them.
struct RunRecord;
struct ReportQueue;

class Game {
public:
    Game(Platform& platform, const ArtCatalog& art, TextMeasure& measure,
         Settings settings = {});
    ~Game();

    GameState state;
    Settings settings;
    Platform& platform;
    const ArtCatalog& art;
    TextMeasure& measure;
    Rng rng;
    // Set when data.ini was there but could not be read: no save of this run
    // may replace it.
    bool save_blocked = false;
    // Set when a save could not be written and the player was told: later
    // failures of this run are only logged.
    bool save_failure_told = false;
    std::shared_ptr<QuestionBanks> banks;
    // A finished run whose rewards were settled and saved ahead of the house
    // ad, which comes before Results: whether it earned a star, for Results
    // to show. Nothing when Results settles the run itself.
    std::optional<bool> settled_run;
    std::shared_ptr<RunRecord> run_record;
    std::shared_ptr<ReportQueue> reports;

    // Enters the first screen. Separate from construction so tests can set up
    // the platform first.
    void start(Screen first = Screen::Splash);
    void run_frame(const InputFrame& input, Canvas& canvas);
    // The draw phases alone, with no input: for a screenshot between frames.
    void redraw(Canvas& canvas);
    // Hands queued replies of outside services to every entity (between frames).
    void deliver_replies();

    // Screens
    Screen screen() const { return screen_; }
    // The colour behind everything the active screen draws.
    Color background() const;
    void switch_to(Screen s) { pending_ = s; }
    std::uint64_t frame_number() const { return frames_; }
    double scroll_x = 0, scroll_y = 0;

    // Entities
    Entity* create(Kind kind, double x, double y);
    // Takes in an entity made elsewhere and runs its creation hook.
    Entity* adopt(std::unique_ptr<Entity> owned, double x, double y);
    template <class T>
    T* create(double x, double y) {
        return static_cast<T*>(create(T::kKind, x, y));
    }
    void destroy(Entity* e);
    void destroy(EntityId id) { destroy(find(id)); }
    void destroy_all(Kind kind);
    Entity* find(EntityId id) const;
    template <class T>
    T* find(EntityId id) const {
        Entity* e = find(id);
        return e && e->kind == T::kKind ? static_cast<T*>(e) : nullptr;
    }
    Entity* first(Kind kind) const;
    template <class T>
    T* first() const {
        return static_cast<T*>(first(T::kKind));
    }
    bool exists(Kind kind) const { return first(kind) != nullptr; }
    void each(Kind kind, const std::function<void(Entity&)>& fn);
    // The entity keeps its id and position and takes the new kind's image and
    // hooks; the new kind's creation hook runs at once.
    Entity* change_kind(Entity* e, Kind kind);
    // Live entities in creation order.
    std::vector<Entity*> live() const;

    // Input of this frame, in world units.
    double mouse_x() const { return mouse_x_; }
    double mouse_y() const { return mouse_y_; }
    bool pressed() const { return !discarded_ && input_.pressed; }
    bool released() const { return !discarded_ && input_.released; }
    bool down() const { return !discarded_ && input_.down; }
    // The device's Back key, or the keyboard's (Escape, Backspace).
    bool back_released() const { return !discarded_ && (input_.back || key() == Key::Back); }
    double wheel() const { return discarded_ ? 0 : input_.wheel; }
    // No further input hook runs this frame, and the tests above answer no.
    void discard_input() { discarded_ = true; }

    // The keyboard's key of this frame. The one gate of the keyboard: while a
    // dialog has it, what the player types is the dialog's and no key of the
    // game's acts.
    Key key() const { return discarded_ || dialog_has_keyboard() ? Key::None : input_.key; }
    bool dialog_has_keyboard() const;
    // The control the keyboard's focus is on (ui/focus.h); 0 for none.
    EntityId focus = 0;
    // A key's tap on `control`: a press and then a release at world point
    // (x, y), within this frame's key phase, that every touch rule reads as a
    // tap on `control` alone (runtime/controls.h), its claim taken as accepted.
    void key_tap(Entity& control, double x, double y);
    // The control a key is tapping, while it does.
    Entity* key_target() const { return find(key_target_); }

    static void register_kind(Kind kind, EntityFactory factory);
    template <class T>
    static void register_kind() {
        register_kind(T::kKind, [] { return std::unique_ptr<Entity>(new T()); });
    }

private:
    void enter(Screen s);
    template <class Hook>
    void each_live(Hook hook, bool input_hook);
    // An input hook on the entities under the pointer, or on all of them.
    void each_over(void (Entity::*hook)());
    void each_input(void (Entity::*hook)());
    void sweep();
    std::unique_ptr<Entity> make(Kind kind);
    void draw_phases(Canvas& canvas);

    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<std::unique_ptr<Entity>> graveyard_;
    Screen screen_ = Screen::Splash;
    std::optional<Screen> pending_;
    EntityId next_id_ = 1;
    std::uint64_t frames_ = 0;
    InputFrame input_;
    double mouse_x_ = 0, mouse_y_ = 0;
    bool discarded_ = false;
    EntityId key_target_ = 0;
    bool draw_order_dirty_ = true;
    std::vector<Entity*> draw_order_;
};

// Places a screen's entities; provided by the screens module.
void place_screen(Game& game, Screen s);
// Registers every kind's factory once.
void register_all_kinds();

}  // namespace quorl
