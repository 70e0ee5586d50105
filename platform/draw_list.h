// A frame's drawing kept as data: every Canvas call with all of its
// arguments, in order, packed into one byte buffer. Two lists are equal
// exactly when they would draw the same calls, which is how the desktop
// knows a frame's picture is the one already on screen; a list replays onto
// any other Canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace quorl {

class DrawList final : public Canvas {
public:
    // Starts a new frame's list on the given background, which the shell
    // paints itself (the Canvas has no call for it).
    void clear(Color background);
    Color background() const { return background_; }

    void set_origin(double x, double y) override;
    void draw_image(ImageId image, int frame, double x, double y, double xscale, double yscale,
                    Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color color, double alpha) override;
    void fill_round_rect(double x1, double y1, double x2, double y2, double radius, Color color,
                         double alpha) override;
    void draw_text(double x, double y, std::string_view text, const TextStyle& style,
                   double alpha) override;

    // A place in the list, between two calls: the shell draws its own layer
    // (the banner) there when replaying.
    std::size_t mark() const { return bytes_.size(); }
    std::size_t calls() const { return calls_; }
    // Replays the calls from one mark to another onto `canvas`.
    void replay(Canvas& canvas, std::size_t from = 0, std::size_t to = SIZE_MAX) const;

    std::uint64_t hash() const;
    bool operator==(const DrawList& other) const;

private:
    enum class Op : std::uint8_t { Background, Origin, Image, Rect, RoundRect, Text };
    struct Call {
        Op op = Op::Origin;
        ImageId image = kNoImage;
        int frame = 0;
        double v[6] = {};
        Color color;
        double alpha = 1;
        TextStyle style;
        std::string_view text;
    };
    template <class T>
    void put(const T& value);
    void put_text(std::string_view text);
    void begin(Op op);
    void call(const Call& c, Canvas& canvas) const;
    template <class F>
    void for_each_call(F f, std::size_t from, std::size_t to) const;

    std::vector<unsigned char> bytes_;
    std::size_t calls_ = 0;
    Color background_;
};

}  // namespace quorl
