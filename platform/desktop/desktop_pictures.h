// Pictures loaded from a link on the desktop: fetched within the fetcher's
// bounds, checked by their header and decoded off the frame thread, and kept
// by the SDL layer under the handle's key until drawn.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/desktop/image_fetch.h"
#include "platform/interfaces.h"

namespace quorl {

class DesktopPictures final : public Pictures {
public:
    // `kept` tells whether the decoded picture is still kept (a store with a
    // budget may have let it go).
    using Kept = std::function<bool(const std::string& key)>;
    DesktopPictures(Fetcher& fetcher, Log& log, KeyedImageDecoder decode, Kept kept)
        : fetcher_(fetcher), log_(log), decode_(std::move(decode)), kept_(std::move(kept)) {}

    ImageId load(const std::string& url) override;
    std::optional<std::pair<int, int>> loaded_size(ImageId handle) override;

    // The name a handle's picture is kept under.
    static std::string key(ImageId handle) { return "picture:" + std::to_string(handle); }

private:
    Fetcher& fetcher_;
    Log& log_;
    KeyedImageDecoder decode_;
    Kept kept_;
    ImageId next_ = kFirstPictureId;
    std::map<ImageId, std::pair<int, int>> loaded_;
};

}  // namespace quorl
