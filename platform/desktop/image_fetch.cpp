#include "platform/desktop/image_fetch.h"

#include <cstdint>

namespace quorl {

namespace {

std::uint32_t be32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

std::uint32_t be16(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 8 | u(1);
}

ImageCheck refused(std::string why) { return {std::nullopt, std::move(why)}; }

ImageCheck sized(ImageFormat format, std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0) return refused("the picture claims no size");
    if (w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide) ||
        long(w) * long(h) > kMaxImagePixels)
        return refused("the picture claims " + std::to_string(w) + " x " + std::to_string(h) +
                       ", larger than we decode");
    return {ImageHeader{format, int(w), int(h)}, {}};
}

// The signature, then IHDR as the first chunk, as every valid PNG has it.
ImageCheck check_png(std::string_view b) {
    if (b.size() < 24 || be32(b, 8) != 13 || b.substr(12, 4) != "IHDR")
        return refused("the PNG has no header chunk");
    return sized(ImageFormat::Png, be32(b, 16), be32(b, 20));
}

bool is_frame_marker(unsigned char m) {
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments up to the first frame header, which holds the size.
ImageCheck check_jpeg(std::string_view b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return refused("the JPEG's markers are broken");
        auto marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
        std::uint32_t length = be16(b, i + 2);
        if (length < 2) return refused("the JPEG's markers are broken");
        if (is_frame_marker(marker)) {
            if (i + 9 > b.size()) break;
            return sized(ImageFormat::Jpeg, be16(b, i + 7), be16(b, i + 5));
        }
        i += 2 + length;
    }
    return refused("the JPEG has no frame header");
}

}  // namespace

ImageCheck check_image_header(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, 8) == kPng) return check_png(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return check_jpeg(bytes);
    return refused("the answer is not a PNG or JPEG picture");
}

FetchRequest image_request(std::string url, ImageDecoder decode,
                           std::function<void(FetchResult&)> done) {
    FetchRequest r;
    r.url = std::move(url);
    r.limits.max_bytes = kMaxImageBytes;
    r.limits.total_timeout_ms = 20000;
    r.finish = [decode = std::move(decode)](FetchResult& result) {
        if (!result.ok()) return;
        ImageCheck check = check_image_header(result.body);
        if (!check.header) {
            result.error = FetchError::BadContent;
            result.reason = check.why;
        } else if (!decode || !decode(result.body, *check.header)) {
            result.error = FetchError::BadContent;
            result.reason = "the picture could not be decoded";
        }
        std::string().swap(result.body);
    };
    r.done = std::move(done);
    return r;
}

}  // namespace quorl
