// What a fetched picture claims to be, read from its first bytes, so that no
// decoder ever sees a file that is not a PNG or JPEG of a size we can hold.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/http_fetch.h"

namespace quorl {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0, height = 0;
};

// Wide enough for any banner, card or ad we draw; 16 MB once decoded at most.
inline constexpr int kMaxImageSide = 4096;
inline constexpr long kMaxImagePixels = 2048L * 2048L;

struct ImageCheck {
    std::optional<ImageHeader> header;
    std::string why;  // set when header is not
};

ImageCheck check_image_header(std::string_view bytes);

// Decodes bytes whose header passed the check; runs on the network thread, so
// it must not touch anything the frame thread owns without a lock.
using ImageDecoder = std::function<bool(std::string_view bytes, const ImageHeader& header)>;

// The same, told the name the picture is kept under.
using KeyedImageDecoder =
    std::function<bool(const std::string& key, std::string_view bytes, const ImageHeader& header)>;

inline constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;

// A fetch of a picture: the answer is checked, then decoded, off the frame
// thread; done sees an ok result only when the decoder took it. The bytes are
// not kept.
FetchRequest image_request(std::string url, ImageDecoder decode,
                           std::function<void(FetchResult&)> done);

}  // namespace quorl
