#include "platform/draw_list.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace quorl {

template <class T>
void DrawList::put(const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
}

// A colour goes in as its three channels, never with a struct's padding.
template <>
void DrawList::put<Color>(const Color& c) {
    bytes_.push_back(c.r);
    bytes_.push_back(c.g);
    bytes_.push_back(c.b);
}

void DrawList::put_text(std::string_view text) {
    put(std::uint32_t(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void DrawList::begin(Op op) {
    bytes_.push_back(std::uint8_t(op));
    ++calls_;
}

void DrawList::clear(Color background) {
    bytes_.clear();
    calls_ = 0;
    background_ = background;
    begin(Op::Background);
    put(background);
}

void DrawList::set_origin(double x, double y) {
    begin(Op::Origin);
    put(x), put(y);
}

// A call drawn at no opacity draws nothing on any canvas, so it is no part of
// the picture: something fading on an invisible layer changes nothing.
void DrawList::draw_image(ImageId image, int frame, double x, double y, double xscale, double yscale,
                          Color tint, double alpha) {
    if (alpha <= 0) return;
    begin(Op::Image);
    put(image), put(frame), put(x), put(y), put(xscale), put(yscale), put(tint), put(alpha);
}

void DrawList::fill_rect(double x1, double y1, double x2, double y2, Color color, double alpha) {
    if (alpha <= 0) return;
    begin(Op::Rect);
    put(x1), put(y1), put(x2), put(y2), put(color), put(alpha);
}

void DrawList::fill_round_rect(double x1, double y1, double x2, double y2, double radius, Color color,
                               double alpha) {
    if (alpha <= 0) return;
    begin(Op::RoundRect);
    put(x1), put(y1), put(x2), put(y2), put(radius), put(color), put(alpha);
}

void DrawList::draw_text(double x, double y, std::string_view text, const TextStyle& s, double alpha) {
    if (alpha <= 0 || text.empty()) return;
    begin(Op::Text);
    put(x), put(y);
    put(std::uint8_t(s.font)), put(s.size), put(s.color), put(std::uint8_t(s.align)),
        put(std::uint8_t(s.middle)), put(s.wrap), put(s.sep);
    put(alpha);
    put_text(text);
}

namespace {

struct Reader {
    const unsigned char* p;
    template <class T>
    T get() {
        T v;
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        return v;
    }
    Color color() {
        Color c{p[0], p[1], p[2]};
        p += 3;
        return c;
    }
};

}  // namespace

template <class F>
void DrawList::for_each_call(F f, std::size_t from, std::size_t to) const {
    if (to > bytes_.size()) to = bytes_.size();
    Reader r{bytes_.data() + from};
    const unsigned char* end = bytes_.data() + to;
    while (r.p < end) {
        Call c;
        c.op = Op(r.get<std::uint8_t>());
        switch (c.op) {
            case Op::Background: c.color = r.color(); break;
            case Op::Origin:
                c.v[0] = r.get<double>(), c.v[1] = r.get<double>();
                break;
            case Op::Image:
                c.image = r.get<ImageId>(), c.frame = r.get<int>();
                for (int i = 0; i < 4; ++i) c.v[i] = r.get<double>();
                c.color = r.color(), c.alpha = r.get<double>();
                break;
            case Op::Rect:
            case Op::RoundRect:
                for (int i = 0; i < (c.op == Op::Rect ? 4 : 5); ++i) c.v[i] = r.get<double>();
                c.color = r.color(), c.alpha = r.get<double>();
                break;
            case Op::Text: {
                c.v[0] = r.get<double>(), c.v[1] = r.get<double>();
                c.style.font = Font(r.get<std::uint8_t>());
                c.style.size = r.get<int>();
                c.style.color = r.color();
                c.style.align = Align(r.get<std::uint8_t>());
                c.style.middle = r.get<std::uint8_t>() != 0;
                c.style.wrap = r.get<double>(), c.style.sep = r.get<double>();
                c.alpha = r.get<double>();
                auto n = r.get<std::uint32_t>();
                c.text = std::string_view(reinterpret_cast<const char*>(r.p), n);
                r.p += n;
                break;
            }
        }
        f(c);
    }
}

void DrawList::call(const Call& c, Canvas& canvas) const {
    switch (c.op) {
        case Op::Background: break;
        case Op::Origin: canvas.set_origin(c.v[0], c.v[1]); break;
        case Op::Image:
            canvas.draw_image(c.image, c.frame, c.v[0], c.v[1], c.v[2], c.v[3], c.color, c.alpha);
            break;
        case Op::Rect: canvas.fill_rect(c.v[0], c.v[1], c.v[2], c.v[3], c.color, c.alpha); break;
        case Op::RoundRect:
            canvas.fill_round_rect(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.color, c.alpha);
            break;
        case Op::Text: canvas.draw_text(c.v[0], c.v[1], c.text, c.style, c.alpha); break;
    }
}

void DrawList::replay(Canvas& canvas, std::size_t from, std::size_t to) const {
    for_each_call([&](const Call& c) { call(c, canvas); }, from, to);
}

std::uint64_t DrawList::hash() const {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

bool DrawList::operator==(const DrawList& other) const {
    if (bytes_.size() != other.bytes_.size()) return false;
    return bytes_.empty() || std::memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

}  // namespace quorl
