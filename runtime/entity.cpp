#include "runtime/entity.h"

#include <cmath>

#include "runtime/game.h"

namespace quorl {

Entity::Entity(Kind k, ImageId img) : kind(k), image(img) {}

GameState& Entity::gs() const { return game_->state; }

double Entity::width() const {
    return image == kNoImage ? 0 : game_->art[image].w * xscale;
}

double Entity::height() const {
    return image == kNoImage ? 0 : game_->art[image].h * yscale;
}

int Entity::frame_count() const { return image == kNoImage ? 1 : game_->art[image].frames; }

bool Entity::contains(double px, double py) const {
    return px >= x && px < x + width() && py >= y && py < y + height();
}

bool Entity::contains_strictly(double px, double py) const {
    return x < px && px < x + width() && y < py && py < y + height();
}

void Entity::hold_frame(int n) {
    image_index = n;
    image_speed = 0;
}

void Entity::set_alarm(int n, double frames) {
    long count = std::lround(frames);
    alarm[std::size_t(n)] = count > 0 ? int(count) : -1;
}

void Entity::draw_self(Canvas& c) const {
    if (image == kNoImage) return;
    c.draw_image(image, frame(), x, y, xscale, yscale, tint, alpha);
}

}  // namespace quorl
