#include "runtime/game.h"

#include <algorithm>
#include <cmath>

namespace quorl {

namespace {

std::array<EntityFactory, std::size_t(Kind::Count)>& factories() {
    static std::array<EntityFactory, std::size_t(Kind::Count)> table{};
    return table;
}

// A 64-bit mix (splitmix64) so neighbouring seeds give unrelated streams.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Rng::reseed(TimeSource& clock) {
    ++reseeds_;
    engine_.seed(fixed_ ? mix(base_ ^ mix(reseeds_)) : mix(clock.seed_ticks()));
}

int Rng::below(int n) {
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(engine_);
}

void Game::register_kind(Kind kind, EntityFactory factory) {
    factories()[std::size_t(kind)] = factory;
}

Game::Game(Platform& p, const ArtCatalog& a, TextMeasure& m, Settings s)
    : settings(std::move(s)), platform(p), art(a), measure(m) {
    register_all_kinds();
}

Game::~Game() = default;

std::unique_ptr<Entity> Game::make(Kind kind) {
    EntityFactory f = factories()[std::size_t(kind)];
    // A kind without behaviour of its own yet is a plain entity.
    return f ? f() : std::make_unique<Entity>(kind, kNoImage);
}

void Game::start(Screen first) { enter(first); }

void Game::enter(Screen s) {
    // Entities of the old screen end, those of the whole run carry on.
    for (auto& e : entities_)
        if (e && !e->lives_whole_run()) e->dead_ = true;
    sweep();
    screen_ = s;
    scroll_x = scroll_y = 0;
    place_screen(*this, s);
}

Entity* Game::create(Kind kind, double x, double y) { return adopt(make(kind), x, y); }

Entity* Game::adopt(std::unique_ptr<Entity> owned, double x, double y) {
    Entity* e = owned.get();
    e->game_ = this;
    e->id = next_id_++;
    e->x = e->xstart = x;
    e->y = e->ystart = y;
    entities_.push_back(std::move(owned));
    draw_order_dirty_ = true;
    e->on_create();
    return e;
}

Entity* Game::change_kind(Entity* old, Kind kind) {
    if (!old || old->dead_) return nullptr;
    std::unique_ptr<Entity> owned = make(kind);
    Entity* e = owned.get();
    e->game_ = this;
    e->id = old->id;
    e->x = old->x;
    e->y = old->y;
    e->xstart = old->xstart;
    e->ystart = old->ystart;
    e->depth = old->depth;
    for (auto& slot : entities_) {
        if (slot.get() == old) {
            // The old object may still be running the hook that asked for the
            // change; it is freed with the rest of the frame's dead.
            old->dead_ = true;
            graveyard_.push_back(std::move(slot));
            slot = std::move(owned);
            break;
        }
    }
    draw_order_dirty_ = true;
    e->on_create();
    return e;
}

void Game::destroy(Entity* e) {
    if (!e || e->dead_) return;
    e->dead_ = true;
    draw_order_dirty_ = true;
}

void Game::destroy_all(Kind kind) {
    for (auto& e : entities_)
        if (e && !e->dead_ && e->kind == kind) destroy(e.get());
}

Entity* Game::find(EntityId id) const {
    if (id == 0) return nullptr;
    for (const auto& e : entities_)
        if (e && !e->dead_ && e->id == id) return e.get();
    return nullptr;
}

Entity* Game::first(Kind kind) const {
    for (const auto& e : entities_)
        if (e && !e->dead_ && e->kind == kind) return e.get();
    return nullptr;
}

void Game::each(Kind kind, const std::function<void(Entity&)>& fn) {
    std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity* e = entities_[i].get();
        if (e && !e->dead_ && e->kind == kind) fn(*e);
    }
}

std::vector<Entity*> Game::live() const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (e && !e->dead_) out.push_back(e.get());
    return out;
}

void Game::sweep() {
    auto dead = [](const std::unique_ptr<Entity>& e) { return !e || e->dead_; };
    if (std::any_of(entities_.begin(), entities_.end(), dead)) {
        entities_.erase(std::remove_if(entities_.begin(), entities_.end(), dead),
                        entities_.end());
        draw_order_dirty_ = true;
    }
    graveyard_.clear();
}

// Runs a hook on every entity alive when the phase began; ones made during the
// phase wait for the next phase, ones destroyed during it run nothing more.
template <class Hook>
void Game::each_live(Hook hook, bool input_hook) {
    std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (input_hook && discarded_) return;
        Entity* e = entities_[i].get();
        if (e && !e->dead_) hook(*e);
    }
}

void Game::run_frame(const InputFrame& input, Canvas& canvas) {
    ++frames_;
    input_ = input;
    discarded_ = false;
    mouse_x_ = input.x + scroll_x;
    mouse_y_ = input.y + scroll_y;

    // 1. Alarms
    each_live(
        [](Entity& e) {
            bool fired[2] = {false, false};
            for (int a = 0; a < 2; ++a)
                if (e.alarm[a] > 0 && --e.alarm[a] == 0) {
                    e.alarm[a] = -1;
                    fired[a] = true;
                }
            for (int a = 0; a < 2; ++a)
                if (fired[a] && !e.dead_) e.on_alarm(a);
        },
        false);
    // 2. Touch over entities
    if (pressed()) each_over(&Entity::on_press);
    if (released()) each_over(&Entity::on_release);
    // 3. Touch anywhere
    if (pressed()) each_input(&Entity::on_any_press);
    if (released()) each_input(&Entity::on_any_release);
    if (down()) each_input(&Entity::on_held);
    // 4. Back key
    if (back_released()) each_input(&Entity::on_back);
    // 4b. The keyboard's other keys
    if (Key k = key(); k != Key::None && k != Key::Back)
        each_live([k](Entity& e) { e.on_key(k); }, true);
    // 5. Step
    each_live([](Entity& e) { e.on_step(); }, false);
    // 6. Animation
    each_live(
        [](Entity& e) {
            if (e.image_speed == 0) return;
            e.image_index += e.image_speed;
            int n = e.frame_count();
            if (e.image_index >= n) {
                e.image_index = std::fmod(e.image_index, double(n));
                e.on_animation_end();
            }
        },
        false);
    // 7, 8. World and screen layers
    draw_phases(canvas);
    // 9. Screen switch
    sweep();
    if (pending_) {
        Screen next = *pending_;
        pending_.reset();
        enter(next);
    }
}

void Game::each_over(void (Entity::*hook)()) {
    each_live([&](Entity& e) { if (e.contains(mouse_x_, mouse_y_)) (e.*hook)(); }, true);
}

void Game::each_input(void (Entity::*hook)()) {
    each_live([hook](Entity& e) { (e.*hook)(); }, true);
}

bool Game::dialog_has_keyboard() const {
    return platform.dialogs && platform.dialogs->has_keyboard();
}

// The press and the release of a finger's tap, squeezed into this frame: each
// half runs the input hooks its own frame would (a press's hooks, then a
// release's), so the control and everything that follows touches (the menu's
// close, claims dropped elsewhere, the list's gestures) see a tap. The frame's
// own pointer input is put back afterwards.
void Game::key_tap(Entity& control, double x, double y) {
    const InputFrame frame_input = input_;
    const double frame_x = mouse_x_, frame_y = mouse_y_;
    const bool frame_discarded = discarded_;
    key_target_ = control.id;
    mouse_x_ = x, mouse_y_ = y;
    InputFrame tap;
    tap.x = x - scroll_x, tap.y = y - scroll_y;
    tap.pressed = tap.down = true;
    input_ = tap;
    discarded_ = false;
    each_over(&Entity::on_press);
    each_input(&Entity::on_any_press);
    tap.pressed = tap.down = false;
    tap.released = true;
    input_ = tap;
    discarded_ = false;
    // A claimed-tap control counts as claimed.
    if (Entity* e = find(key_target_)) e->set_click(1);
    each_over(&Entity::on_release);
    each_input(&Entity::on_any_release);
    // Whatever the release met, the key's claim ends with its tap.
    if (Entity* e = find(key_target_)) e->set_click(0);
    key_target_ = 0;
    input_ = frame_input;
    mouse_x_ = frame_x, mouse_y_ = frame_y;
    discarded_ = frame_discarded;
}

void Game::draw_phases(Canvas& canvas) {
    if (draw_order_dirty_) {
        draw_order_.clear();
        for (auto& e : entities_)
            if (e && !e->dead_) draw_order_.push_back(e.get());
        std::stable_sort(draw_order_.begin(), draw_order_.end(),
                         [](const Entity* a, const Entity* b) { return a->depth > b->depth; });
        draw_order_dirty_ = false;
    }
    // The order is rebuilt only here, so entities made by a draw hook join the
    // next frame's drawing.
    canvas.set_origin(scroll_x, scroll_y);
    for (Entity* e : draw_order_)
        if (!e->dead_ && e->visible && !e->screen_layer()) e->draw_world(canvas);
    canvas.set_origin(0, 0);
    for (Entity* e : draw_order_)
        if (!e->dead_ && e->visible && e->screen_layer()) e->draw_screen(canvas);
}

void Game::redraw(Canvas& canvas) {
    InputFrame saved = input_;
    bool saved_discard = discarded_;
    input_ = {};
    discarded_ = true;
    draw_phases(canvas);
    input_ = saved;
    discarded_ = saved_discard;
}

void Game::deliver_replies() {
    if (platform.social) platform.social->between_frames();
    if (!platform.replies || platform.replies->empty()) return;
    std::vector<Reply> batch;
    batch.swap(*platform.replies);
    for (const Reply& r : batch) each_live([&](Entity& e) { e.on_reply(r); }, false);
    sweep();
}

}  // namespace quorl
